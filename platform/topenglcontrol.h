#pragma once

#include "platform/layout.h"
#include "platform/native.h"
#include "platform/tcomponent.h"

#include <memory>

// The OpenGL drawing area: a native, double-buffered window of its own inside
// the form, with one OpenGL context (RGBA 8/8/8, no alpha, 16 depth bits, no
// stencil or accumulation buffer).
//
// The context is created with the area's window and is not current until the
// window system first asks the area to paint. Every paint makes the context
// current and draws nothing: the program draws only when it chooses to and
// then presents its frame with SwapBuffers(). The first time the context is
// bound, its viewport is set to the area's full size in device pixels, as a
// window system does for a new context; the program never sets it. It is
// set again only when a paint finds the area's size in device pixels changed
// (moved to a screen of another scale): the area's size in the form's pixels
// never changes, and a tick never sets it.
class TOpenGLControl : public TComponent {
public:
    explicit TOpenGLControl(const TComponentLayout& layout);
    ~TOpenGLControl() override;

    const TComponentLayout& Layout() const { return FLayout; }

    // Creates the area's native window in its form's window, and its context.
    // Throws EAdvisedError when the window system will not make the window,
    // or naming the step that failed ("LOpenGLCreateContext
    // ChoosePixelFormat failed", ...), with what the user can do about it;
    // both with the system's reason where it gave one.
    void CreateHandle(Native::Window& parent);
    Native::GLArea* Handle() const { return FHandle.get(); }

    // Presents the back buffer. Does nothing while the area cannot be seen
    // (its window minimised, say) or before it has a context.
    void SwapBuffers();

private:
    // What the area does when the window system asks it to paint.
    void Paint();

    TComponentLayout FLayout;
    std::unique_ptr<Native::GLArea> FHandle;
    bool FHasContext = false;
    bool FViewportSet = false;
    Native::TSize FViewportSize;
};
