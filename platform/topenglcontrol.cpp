#include "platform/topenglcontrol.h"

#include "platform/gl_binding.h"
#include "platform/native.h"
#include "platform/pixel_format.h"

#include <optional>
#include <string>

namespace {

// What the user is told beneath a failed step: what went wrong, in the words
// of the system that offers pixel formats and makes contexts, then what can
// be done about it there.
std::string ContextFailureAdvice(TContextStep step)
{
    const std::string system = Native::GraphicsSystemName();
    std::string what;
    switch (step) {
    case TContextStep::GetDC:
        what = system + " gave the drawing area nothing to draw on.";
        break;
    case TContextStep::ChoosePixelFormat:
        what = system + " offers no pixel format the picture can be drawn in: " + GoodEnoughPixelFormatText()
            + ".";
        break;
    case TContextStep::SetPixelFormat:
        what = system + " would not give the drawing area the pixel format it offered.";
        break;
    case TContextStep::CreateContext:
        what = system + " would not create the OpenGL context.";
        break;
    }
    return what + " " + Native::ContextFailureRemedy(step);
}

} // namespace

TOpenGLControl::TOpenGLControl(const TComponentLayout& layout)
    : TControl(layout, "the drawing area", Native::TAccessibleRole::Picture)
{
}

Native::GLArea* TOpenGLControl::Handle() const
{
    return static_cast<Native::GLArea*>(NativeHandle());
}

std::unique_ptr<Native::Control> TOpenGLControl::CreateNative(
    Native::Window& parent, const TComponentLayout& layout)
{
    return Native::CreateGLArea(parent, layout.Bounds, Accessible(), [this] { Paint(); });
}

void TOpenGLControl::HandleCreated()
{
    Native::GLArea& area = *Handle();
    TPixelFormat offered;
    std::optional<TContextFailure> failed = area.ChoosePixelFormat(RequestedPixelFormat(), offered);
    // A format offered but not good enough: the system refused nothing, so
    // it gave no reason.
    if (!failed && !PixelFormatGoodEnough(offered))
        failed = TContextFailure {TContextStep::ChoosePixelFormat, {}};
    if (!failed)
        failed = area.CreateContext();
    if (failed)
        throw EAdvisedError(
            ContextFailureText(failed->Step), ContextFailureAdvice(failed->Step), failed->Reason);
    FHasContext = true;
}

void TOpenGLControl::Paint()
{
    if (!FHasContext)
        return;
    if (!Handle()->CanPresent()) {
        StopDrawing();
        return;
    }
    if (Handle()->MakeCurrent())
        DrawAgain();
}

void TOpenGLControl::StopDrawing()
{
    if (!FMuted)
        FMuted.emplace();
}

void TOpenGLControl::DrawAgain()
{
    FMuted.reset();
    const TSize size = Handle()->DeviceSize();
    if (FViewportSize != size) {
        GL.glViewport(0, 0, size.Width, size.Height);
        FViewportSize = size;
    }
}

void TOpenGLControl::SwapBuffers()
{
    if (!FHasContext)
        return;
    // The first frame the program draws starts the animation, which goes on
    // whether or not its frames can be seen: screen readers are told once.
    if (!FAnimated) {
        FAnimated = true;
        if (!Layout().AnimatedDescription.empty())
            Handle()->SetDescription(std::string(Layout().AnimatedDescription));
    }
    if (!Handle()->CanPresent()) {
        // The frame just drawn stays unseen, and the next are not drawn.
        StopDrawing();
        return;
    }
    // Seen again with no paint to say so: this frame was drawn to nothing,
    // so it is not presented; the next is drawn.
    if (FMuted) {
        DrawAgain();
        return;
    }
    // The area's scale changed with no paint to say so (or before the
    // window system had the new scale at the paint): this frame was drawn
    // on the viewport of the old size, so it is not presented; the next is
    // drawn on one of the new.
    if (FViewportSize && Handle()->DeviceSize() != *FViewportSize) {
        DrawAgain();
        return;
    }
    Handle()->SwapBuffers();
}
