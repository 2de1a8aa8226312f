#include "platform/topenglcontrol.h"

#include "platform/gl_binding.h"

#include <QExposeEvent>
#include <QOpenGLContext>
#include <QResizeEvent>
#include <QSurfaceFormat>
#include <QWindow>

#include <cmath>
#include <stdexcept>

class TOpenGLControl::SurfaceWindow : public QWindow {
public:
    explicit SurfaceWindow(TOpenGLControl& owner)
        : FOwner(owner)
    {
        setSurfaceType(QSurface::OpenGLSurface);
        setFormat(RequestedFormat());
    }

protected:
    void exposeEvent(QExposeEvent*) override
    {
        if (isExposed())
            FOwner.Paint();
    }

private:
    TOpenGLControl& FOwner;
};

TOpenGLControl::TOpenGLControl(QWidget* parent)
    : QWidget(parent)
    , FSurface(new SurfaceWindow(*this))
    , FContainer(QWidget::createWindowContainer(FSurface, this))
{
    FContainer->setFocusPolicy(Qt::NoFocus);
}

// The container owns the surface window and deletes it with itself.
TOpenGLControl::~TOpenGLControl() = default;

QSurfaceFormat TOpenGLControl::RequestedFormat()
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(1, 1);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setAlphaBufferSize(0);
    format.setDepthBufferSize(16);
    format.setStencilBufferSize(0);
    return format;
}

QWindow* TOpenGLControl::Surface() const
{
    return FSurface;
}

bool TOpenGLControl::PixelFormatMatches(const QSurfaceFormat& offered)
{
    // A size of -1 means the window system did not say; only what it says is
    // missing counts against the format. Fewer colour bits than asked for
    // (a 16-bit screen) still make the picture.
    const auto lacks = [](int bits) { return bits == 0; };
    const QSurfaceFormat::RenderableType renderable = offered.renderableType();
    return (renderable == QSurfaceFormat::DefaultRenderableType || renderable == QSurfaceFormat::OpenGL)
        && offered.swapBehavior() != QSurfaceFormat::SingleBuffer && !lacks(offered.redBufferSize())
        && !lacks(offered.greenBufferSize()) && !lacks(offered.blueBufferSize())
        && !lacks(offered.depthBufferSize());
}

void TOpenGLControl::CreateHandle()
{
    if (FContext)
        return;
    // The window system picks the pixel format of the area's window while it
    // creates the window; there is no separate step for getting a device
    // context or setting the format on it.
    FSurface->create();
    if (FSurface->handle() == nullptr || !PixelFormatMatches(FSurface->format()))
        throw std::runtime_error("LOpenGLCreateContext ChoosePixelFormat failed");
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(FSurface->requestedFormat());
    context->setScreen(FSurface->screen());
    if (!context->create())
        throw std::runtime_error("LOpenGLCreateContext wglCreateContext failed");
    FContext = std::move(context);
}

void TOpenGLControl::Paint()
{
    if (!FContext || !FContext->makeCurrent(FSurface))
        return;
    if (!FViewportSet) {
        // Creating a context binds it to a scratch surface of the toolkit's,
        // which would otherwise leave that surface's size as the viewport.
        const qreal scale = FSurface->devicePixelRatio();
        GL.glViewport(0, 0, static_cast<GLsizei>(std::lround(FSurface->width() * scale)),
            static_cast<GLsizei>(std::lround(FSurface->height() * scale)));
        FViewportSet = true;
    }
}

void TOpenGLControl::SwapBuffers()
{
    if (FContext && FSurface->isExposed())
        FContext->swapBuffers(FSurface);
}

void TOpenGLControl::resizeEvent(QResizeEvent* event)
{
    FContainer->setGeometry(0, 0, event->size().width(), event->size().height());
}
