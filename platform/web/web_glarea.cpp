#include "platform/web/web_native.h"

#include <array>
#include <cstddef>
#include <string>
#include <utility>

namespace {

// What a canvas's WebGL context offers, in the terms of a pixel format:
// always a window surface, double-buffered (the browser shows a frame once
// the program hands its event loop back), with 8 bits for each of red,
// green and blue, no alpha or stencil, and a depth buffer of at least the 16
// bits WebGL promises.
TPixelFormat Offered()
{
    TPixelFormat format;
    format.DrawToWindow = true;
    format.OpenGL = true;
    format.DoubleBuffer = true;
    format.RGBA = true;
    format.RedBits = format.GreenBits = format.BlueBits = 8;
    format.ColourBits = 24;
    format.AlphaBits = 0;
    format.DepthBits = 16;
    format.StencilBits = 0;
    return format;
}

// The browser's own reason for refusing canvas its context, where it gave
// one.
std::string Refusal(WebHandle canvas)
{
    std::array<char, 1024> text {};
    const int length = pyramid_canvas_refusal(canvas, text.data(), static_cast<int>(text.size()));
    return {text.data(), static_cast<std::size_t>(length)};
}

} // namespace

WebGLArea::WebGLArea(WebFormWindow& parent, const TBounds& bounds, const Native::TAccessible& accessible,
    std::function<void()> paint)
    : FParent(parent)
    , FCanvas(pyramid_canvas_create(parent.Handle(), this, accessible.Name.data(), Length(accessible.Name),
          accessible.Description.data(), Length(accessible.Description), accessible.Language.data(),
          Length(accessible.Language), bounds.Left, bounds.Top, bounds.Width, bounds.Height))
    , FPaint(std::move(paint))
{
    FParent.AddArea(this);
    pyramid_canvas_keep_context(FCanvas, &FRestoration);
}

WebGLArea::~WebGLArea()
{
    FParent.RemoveArea(this);
    DestroyContext();
    pyramid_element_remove(FCanvas);
}

void WebGLArea::DestroyContext()
{
    if (FContext != nullptr && WebOpenGL::CurrentContext() == FContext.get())
        WebOpenGL::MakeCurrent(nullptr);
    FContext.reset();
}

// Whatever was made in a lost context is gone with it, the page's program
// and buffer that draw the triangles among them. The context is made again
// through the same steps as at the start, and made current as a paint makes
// it: the next tick draws the pose it has come to, which went on advancing
// while the context was lost. Should the browser not give a context after
// all, the frames' calls are ignored, as while it was lost.
void WebGLArea::ContextRestored()
{
    DestroyContext();
    TPixelFormat offered;
    if (ChoosePixelFormat(FRequested, offered) || CreateContext())
        return;
    Paint();
}

// A canvas has one kind of WebGL context to give; only the browser's making
// it can fail, for a reason the browser may give.
std::optional<TContextFailure> WebGLArea::ChoosePixelFormat(
    const TPixelFormat& requested, TPixelFormat& offered)
{
    FRequested = requested;
    offered = Offered();
    return std::nullopt;
}

std::optional<TContextFailure> WebGLArea::CreateContext()
{
    FContext = WebOpenGL::CreateContext(FCanvas);
    if (FContext == nullptr)
        return TContextFailure {TContextStep::CreateContext, Refusal(FCanvas)};
    return std::nullopt;
}

bool WebGLArea::MakeCurrent()
{
    if (FContext == nullptr)
        return false;
    WebOpenGL::MakeCurrent(FContext.get());
    return true;
}

TSize WebGLArea::DeviceSize() const
{
    std::array<int, 2> size {};
    pyramid_canvas_device_size(FCanvas, size.data());
    return {size[0], size[1]};
}

// The form is the page's only content: shown, it can be seen, while the
// browser shows the page.
bool WebGLArea::CanPresent() const
{
    return FParent.Visible();
}

// The browser shows what was drawn once the program hands its event loop
// back, and only while the page can be seen: there is nothing to do here.
void WebGLArea::SwapBuffers()
{
}

void WebGLArea::SetDescription(const std::string& description)
{
    pyramid_canvas_describe(FCanvas, description.data(), Length(description));
}

void WebGLArea::Paint() const
{
    FPaint();
}

std::unique_ptr<Native::GLArea> Native::CreateGLArea(
    Window& parent, const TBounds& bounds, const TAccessible& accessible, std::function<void()> paint)
{
    return std::make_unique<WebGLArea>(
        static_cast<WebFormWindow&>(parent), bounds, accessible, std::move(paint));
}
