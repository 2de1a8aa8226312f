#pragma once

#include "platform/layout.h"

struct TPoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Where a window's frame goes on the screen, given the frame at its designed
// place and the part of the screen that windows may use (the screen without
// its panels). A frame that lies within that area stays where it is.
// Otherwise it is moved, never resized, so that as much of it as possible
// is in the area: along each side, a frame that does not fit the area
// begins where the area begins (its top-left corner is what stays in view),
// and one that fits is moved just far enough to lie within it.
TPoint PlaceFrame(const TBounds& frame, const TBounds& available);
