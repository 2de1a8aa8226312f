#include "bench/form_layout.h"

#include "bench/probe_basics.h"
#include "mainwindow/unit1.h"

namespace {

TBounds BoundsOf(TComponentKind kind)
{
    const TComponentLayout* component = ComponentOfKind(Unit1Layout, kind);
    if (component == nullptr)
        Fail("the form's layout has no such control");
    return component->Bounds;
}

} // namespace

ProbeLayout FormLayout()
{
    return {std::string(Unit1Layout.Caption), BoundsOf(TComponentKind::OpenGLControl),
        BoundsOf(TComponentKind::Button)};
}
