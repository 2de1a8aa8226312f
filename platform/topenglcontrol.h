#pragma once

#include "platform/gl_binding.h"
#include "platform/layout.h"
#include "platform/tcontrol.h"

#include <optional>

namespace Native {
class GLArea;
}

// The OpenGL drawing area: a native, double-buffered window of its own inside
// the form, with one OpenGL context (RGBA 8/8/8, no alpha, 16 depth bits, no
// stencil or accumulation buffer).
//
// The context is created with the area's window and is not current until the
// window system first asks the area to paint. Every paint makes the context
// current and draws nothing: the program draws only when it chooses to and
// then presents its frame with SwapBuffers(). The context is the program's
// only one and is never released, so it stays current from the first paint
// on; that paint comes when the form is first shown, before its button can
// be pressed. A tick of the program's timer draws into whatever context is
// current, and that is this one.
//
// The first time the context is bound, its viewport is set to the area's full
// size in device pixels, as a window system does for a new context; the
// program never sets it. It is set again only when the area's size in
// device pixels has changed (moved to a screen of another scale, or the
// screen's scale changed): at the paint that finds it so, or, where none
// came, at the end of the first frame drawn for the old size, which is not
// presented. The area's size in the form's pixels never changes, and a tick
// that finds the size as it was sets nothing.
//
// While the area cannot be seen (its form minimised or hidden), a frame
// would be drawn for no one, and the window system would keep it: what the
// program draws then is drawn to nothing (TGLMuted), from the moment the
// area is known not to be seen, at a paint or at a frame's end. The
// program's pose goes on turning, and its timer ticks as before. The first
// paint once the area can be seen again (a window system paints a window
// restored) ends it, so the next tick draws the pose reached.
class TOpenGLControl : public TControl {
public:
    // The layout's entries for drawing areas.
    static constexpr TComponentKind LayoutKind = TComponentKind::OpenGLControl;

    explicit TOpenGLControl(const TComponentLayout& layout);

    Native::GLArea* Handle() const;

    // Presents the back buffer. Does nothing before the area has a context,
    // or while a frame presented could not be seen (its window minimised,
    // say). The first frame with a context starts the animation: from then
    // on the area's description is the layout's AnimatedDescription, and
    // screen readers are told so, and say it, wherever the focus is.
    void SwapBuffers();

protected:
    // Makes the area's window. Its context follows once the window exists:
    // when that fails, an EAdvisedError names the step that failed
    // ("LOpenGLCreateContext ChoosePixelFormat failed", ...) with what the
    // user can do about it and the system's reason where it gave one; the
    // area then keeps its window, without a context.
    std::unique_ptr<Native::Control> CreateNative(
        Native::Window& parent, const TComponentLayout& layout) override;
    void HandleCreated() override;

private:
    // What the area does when the window system asks it to paint, or tells
    // it that it can no longer be seen.
    void Paint();
    // The area cannot be seen: nothing is drawn until it can.
    void StopDrawing();
    // The area can be seen, with its context current: frames are drawn
    // again, on a viewport of the area's size.
    void DrawAgain();

    bool FHasContext = false;
    bool FAnimated = false;
    std::optional<TSize> FViewportSize; // once the viewport has been set
    std::optional<TGLMuted> FMuted; // while the area cannot be seen
};
