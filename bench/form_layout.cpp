#include "bench/form_layout.h"

#include "bench/probe_basics.h"
#include "mainwindow/unit1.h"

namespace {

TBounds BoundsOf(TComponentKind kind)
{
    for (const TComponentLayout& component : Unit1Layout.Components)
        if (component.Kind == kind)
            return component.Bounds;
    Fail("the form's layout has no such control");
}

} // namespace

ProbeLayout FormLayout()
{
    return {std::string(Unit1Layout.Caption), BoundsOf(TComponentKind::OpenGLControl),
        BoundsOf(TComponentKind::Button)};
}
