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
    try {
        FHandle = Native::CreateGLArea(parent, FLayout.Bounds, [this] { Paint(); });
    } catch (const Native::ERefused& refused) {
        throw CreationFailure("the drawing area " + Name(), refused.Reason());
    }
    if (const std::optional<TContextFailure> failed = FHandle->CreateContext(RequestedPixelFormat()))
        throw EAdvisedError(
            ContextFailureText(failed->Step), Native::ContextFailureAdvice(failed->Step), failed->Reason);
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
