#include "platform/topenglcontrol.h"

#include "platform/gl_binding.h"
#include "platform/native.h"

#include <optional>

TOpenGLControl::TOpenGLControl(const TComponentLayout& layout)
    : TComponent(layout.Name)
    , FLayout(layout)
{
}

TOpenGLControl::~TOpenGLControl() = default;

void TOpenGLControl::CreateHandle(Native::Window& parent)
{
    if (FHandle)
        return;
    FHandle = Native::CreateGLArea(parent, FLayout.Bounds, [this] { Paint(); });
    if (const std::optional<TContextStep> failed = FHandle->CreateContext(RequestedPixelFormat()))
        throw EAdvisedError(ContextFailureText(*failed), Native::ContextFailureAdvice(*failed));
    FHasContext = true;
}

void TOpenGLControl::Paint()
{
    if (!FHasContext || !FHandle->MakeCurrent())
        return;
    const Native::TSize size = FHandle->DeviceSize();
    if (!FViewportSet || size != FViewportSize) {
        GL.glViewport(0, 0, size.Width, size.Height);
        FViewportSet = true;
        FViewportSize = size;
    }
}

void TOpenGLControl::SwapBuffers()
{
    if (FHasContext)
        FHandle->SwapBuffers();
}
