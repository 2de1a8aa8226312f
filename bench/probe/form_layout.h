#pragma once

#include "platform/layout.h"

#include <string>

// What the probe takes from the form's layout: the caption that names its
// window, and where the drawing area and the button sit in its client area.
struct ProbeLayout {
    std::string caption;
    TBounds area;
    TBounds button;
};

ProbeLayout FormLayout();
