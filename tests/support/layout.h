#pragma once

// Where the form's layout puts the window and its controls, for tests that
// look for them on the screen or in a picture. Taken from the layout the form
// is built from (Unit1Layout), so that the layout's numbers are written in
// the tests only where they are what a test pins.

#include "mainwindow/unit1.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <stdexcept>
#include <string_view>

namespace Designed {

inline QRect ToRect(const TBounds& bounds)
{
    return {bounds.Left, bounds.Top, bounds.Width, bounds.Height};
}

inline QRect BoundsOf(TComponentKind kind)
{
    return ToRect(::BoundsOf(Unit1Layout, kind));
}

// The layout's first component of kind.
inline const TComponentLayout& Component(TComponentKind kind)
{
    for (const TComponentLayout& component : Unit1Layout.Components)
        if (component.Kind == kind)
            return component;
    throw std::logic_error("the layout has no such component");
}

// The drawing area in the client area. Its size is the viewport's too,
// whatever the window's size.
inline QRect Area()
{
    return BoundsOf(TComponentKind::OpenGLControl);
}

// The button in the client area.
inline QRect Button()
{
    return BoundsOf(TComponentKind::Button);
}

// The window's client area.
inline QSize ClientSize()
{
    return {Unit1Layout.Bounds.Width, Unit1Layout.Bounds.Height};
}

// Where the window's frame is placed on a screen it fits on.
inline QPoint FramePosition()
{
    return {Unit1Layout.Bounds.Left, Unit1Layout.Bounds.Top};
}

// One of the layout's texts (UTF-8).
inline QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline QString Caption()
{
    return Text(Unit1Layout.Caption);
}

} // namespace Designed
