/*
 * Builds the probe's view of the form from Unit1Layout's caption and bounds.
 */
#include "bench/probe/form_layout.h"

#include "mainwindow/unit1.h"

ProbeLayout FormLayout()
{
    return {std::string(Unit1Layout.Caption), BoundsOf(Unit1Layout, TComponentKind::OpenGLControl),
        BoundsOf(Unit1Layout, TComponentKind::Button)};
}
