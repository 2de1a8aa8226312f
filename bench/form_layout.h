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

// The layout's first component of kind, or null. The tests look their
// controls up with it too.
inline const TComponentLayout* ComponentOfKind(const TFormLayout& layout, TComponentKind kind)
{
    for (const TComponentLayout& component : layout.Components)
        if (component.Kind == kind)
            return &component;
    return nullptr;
}
