#pragma once

#include <span>
#include <string_view>

// A form's layout description: the window and the components it holds, as
// the form reads them when it is built. Texts are UTF-8.

// A rectangle in logical pixels, those of a screen at 100 % (a back-end
// scales them to its screen's device pixels): for a form, Left and Top place
// its window frame on the screen and Width and Height are the size of its
// client area; for a control, Left and Top count from the top-left corner of
// the form's client area.
struct TBounds {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

// A size in pixels: a client area's in logical pixels, a drawing area's in
// device pixels.
struct TSize {
    int Width = 0;
    int Height = 0;
    friend bool operator==(const TSize&, const TSize&) = default;
};

enum class TComponentKind {
    OpenGLControl,
    Button,
    Timer, // not visual: no bounds
};

struct TComponentLayout {
    TComponentKind Kind = TComponentKind::Timer;
    std::string_view Name {};
    TBounds Bounds {};
    std::string_view Caption {}; // a button's text
    bool TabStop = false; // reached with the Tab key
    // What a screen reader says of the control: its name, where it has no
    // caption to be named by, and what it shows; for a drawing area, what it
    // shows once the program draws into it, if that is something else.
    std::string_view AccessibleName {};
    std::string_view AccessibleDescription {};
    std::string_view AnimatedDescription {};
    // The language of the control's texts, as a BCP 47 tag ("ru"); empty
    // where it is the form's.
    std::string_view Language {};
};

struct TFormLayout {
    std::string_view Name;
    std::string_view Caption;
    TBounds Bounds;
    std::span<const TComponentLayout> Components;
    // The language of the form's texts, as a BCP 47 tag ("en").
    std::string_view Language {};
};

// The bounds of the layout's first component of kind: where a form built
// from it puts that control. Empty bounds where the layout has none.
constexpr TBounds BoundsOf(const TFormLayout& layout, TComponentKind kind)
{
    for (const TComponentLayout& component : layout.Components)
        if (component.Kind == kind)
            return component.Bounds;
    return {};
}
