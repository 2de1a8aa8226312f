#include "platform/web/web_native.h"

#include <array>
#include <cstddef>
#include <string>
#include <utility>

namespace {

// What the EGL config offers, in the terms of a pixel format. A page's
// canvas is always a window surface, double-buffered (the browser shows a
// frame once the program hands its event loop back), in RGBA.
TPixelFormat Offered(EGLDisplay display, EGLConfig config)
{
    const auto attribute = [&](EGLint name) {
        EGLint value = -1;
        return eglGetConfigAttrib(display, config, name, &value) == EGL_TRUE ? value : -1;
    };
    TPixelFormat format;
    format.DrawToWindow = true;
    format.OpenGL = true;
    format.DoubleBuffer = true;
    format.RGBA = true;
    format.RedBits = attribute(EGL_RED_SIZE);
    format.GreenBits = attribute(EGL_GREEN_SIZE);
    format.BlueBits = attribute(EGL_BLUE_SIZE);
    if (format.RedBits >= 0 && format.GreenBits >= 0 && format.BlueBits >= 0)
        format.ColourBits = format.RedBits + format.GreenBits + format.BlueBits;
    format.AlphaBits = attribute(EGL_ALPHA_SIZE);
    format.DepthBits = attribute(EGL_DEPTH_SIZE);
    format.StencilBits = attribute(EGL_STENCIL_SIZE);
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
    pyramid_canvas_take_egl(FCanvas, &FRestoration);
}

WebGLArea::~WebGLArea()
{
    FParent.RemoveArea(this);
    DestroyContext();
    pyramid_element_remove(FCanvas);
}

void WebGLArea::DestroyContext()
{
    if (FContext != EGL_NO_CONTEXT) {
        eglMakeCurrent(FDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(FDisplay, FContext);
        FContext = EGL_NO_CONTEXT;
    }
    if (FSurface != EGL_NO_SURFACE) {
        eglDestroySurface(FDisplay, FSurface);
        FSurface = EGL_NO_SURFACE;
    }
}

// Whatever was made in a lost context is gone with it, the objects of
// Emscripten's OpenGL emulation among them (it makes them as its context
// is created). The context is made again through the same steps as at the
// start, and made current as a paint makes it: the next tick draws the pose
// it has come to, which went on advancing while the context was lost. Should
// the browser not give a context after all, the frames' calls are ignored,
// as while it was lost.
void WebGLArea::ContextRestored()
{
    DestroyContext();
    TPixelFormat offered;
    if (ChoosePixelFormat(FRequested, offered) || CreateContext())
        return;
    Paint();
}

// Emscripten's OpenGL emulation draws only into a context made through its
// EGL (or its GLUT or SDL), which makes one surface and one context on the
// canvas it is given: a page holds one drawing area.
//
// Of the steps, only the browser's WebGL context can be refused for a reason
// the browser gives; the others are Emscripten's EGL's, which give none.
std::optional<TContextFailure> WebGLArea::ChoosePixelFormat(
    const TPixelFormat& requested, TPixelFormat& offered)
{
    FRequested = requested;
    FDisplay = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (FDisplay == EGL_NO_DISPLAY || eglInitialize(FDisplay, nullptr, nullptr) != EGL_TRUE)
        return TContextFailure {TContextStep::GetDC, {}};

    const std::array<EGLint, 13> attributes {EGL_RED_SIZE, requested.RedBits, EGL_GREEN_SIZE,
        requested.GreenBits, EGL_BLUE_SIZE, requested.BlueBits, EGL_ALPHA_SIZE, requested.AlphaBits,
        EGL_DEPTH_SIZE, requested.DepthBits, EGL_STENCIL_SIZE, requested.StencilBits, EGL_NONE};
    EGLint configs = 0;
    if (eglChooseConfig(FDisplay, attributes.data(), &FConfig, 1, &configs) != EGL_TRUE || configs < 1)
        return TContextFailure {TContextStep::ChoosePixelFormat, {}};
    offered = Offered(FDisplay, FConfig);
    return std::nullopt;
}

std::optional<TContextFailure> WebGLArea::CreateContext()
{
    FSurface = eglCreateWindowSurface(FDisplay, FConfig, 0, nullptr);
    if (FSurface == EGL_NO_SURFACE)
        return TContextFailure {TContextStep::SetPixelFormat, {}};

    // The emulation runs on WebGL 1, which is OpenGL ES 2.
    const std::array<EGLint, 3> version {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    FContext = eglCreateContext(FDisplay, FConfig, EGL_NO_CONTEXT, version.data());
    if (FContext == EGL_NO_CONTEXT)
        return TContextFailure {TContextStep::CreateContext, Refusal(FCanvas)};
    return std::nullopt;
}

bool WebGLArea::MakeCurrent()
{
    return FContext != EGL_NO_CONTEXT && eglMakeCurrent(FDisplay, FSurface, FSurface, FContext) == EGL_TRUE;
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
// back, and only while the page can be seen.
void WebGLArea::SwapBuffers()
{
    eglSwapBuffers(FDisplay, FSurface);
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
