#include "platform/qt/qt_native.h"

#include <QExposeEvent>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QWidget>
#include <QWindow>

#include <cmath>
#include <utility>

namespace {

QSurfaceFormat ToQt(const TPixelFormat& format)
{
    QSurfaceFormat qt;
    qt.setRenderableType(QSurfaceFormat::OpenGL);
    qt.setVersion(1, 1);
    qt.setProfile(QSurfaceFormat::CompatibilityProfile);
    qt.setSwapBehavior(format.DoubleBuffer ? QSurfaceFormat::DoubleBuffer : QSurfaceFormat::SingleBuffer);
    qt.setRedBufferSize(format.RedBits);
    qt.setGreenBufferSize(format.GreenBits);
    qt.setBlueBufferSize(format.BlueBits);
    qt.setAlphaBufferSize(format.AlphaBits);
    qt.setDepthBufferSize(format.DepthBits);
    qt.setStencilBufferSize(format.StencilBits);
    return qt;
}

// What the window system gave a window. Qt's surfaces are always drawn to a
// window in RGBA; a size it does not know stays -1.
TPixelFormat FromQt(const QSurfaceFormat& qt)
{
    TPixelFormat format;
    format.DrawToWindow = true;
    format.RGBA = true;
    format.OpenGL = qt.renderableType() == QSurfaceFormat::DefaultRenderableType
        || qt.renderableType() == QSurfaceFormat::OpenGL;
    format.DoubleBuffer = qt.swapBehavior() != QSurfaceFormat::SingleBuffer;
    format.RedBits = qt.redBufferSize();
    format.GreenBits = qt.greenBufferSize();
    format.BlueBits = qt.blueBufferSize();
    if (format.RedBits >= 0 && format.GreenBits >= 0 && format.BlueBits >= 0)
        format.ColourBits = format.RedBits + format.GreenBits + format.BlueBits;
    format.AlphaBits = qt.alphaBufferSize();
    format.DepthBits = qt.depthBufferSize();
    format.StencilBits = qt.stencilBufferSize();
    return format;
}

} // namespace

class QtGLArea::SurfaceWindow : public QWindow {
public:
    explicit SurfaceWindow(std::function<void()> paint)
        : FPaint(std::move(paint))
    {
        setSurfaceType(QSurface::OpenGLSurface);
    }

    void Paint()
    {
        if (isExposed())
            FPaint();
    }

    // Whether the area has been exposed again since the last call.
    bool TakeNewlyExposed() { return std::exchange(FNewlyExposed, false); }

protected:
    void exposeEvent(QExposeEvent*) override
    {
        if (isExposed() && !FExposed)
            FNewlyExposed = true;
        FExposed = isExposed();
        Paint();
    }

private:
    std::function<void()> FPaint;
    bool FExposed = false;
    bool FNewlyExposed = false;
};

QtGLArea::QtGLArea(QtFormWindow& parent, const TBounds& bounds, std::function<void()> paint)
    : FSurface(new SurfaceWindow(std::move(paint)))
    , FContainer(QWidget::createWindowContainer(FSurface, parent.Widget()))
{
    FContainer->setGeometry(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
    FContainer->setFocusPolicy(Qt::NoFocus);
    FWayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    // Moved with its form to a screen of another scale, the area's own
    // window keeps its place and size in device pixels, so that in the
    // form's pixels both change: it gets back those of its container, and
    // is painted, since its size in device pixels has changed.
    QObject::connect(FSurface, &QWindow::screenChanged, FContainer, [this] {
        const QRect designed(FContainer->mapTo(FContainer->window(), QPoint(0, 0)), FContainer->size());
        if (FSurface->geometry() == designed)
            return;
        FSurface->setGeometry(designed);
        FSurface->Paint();
    });
}

QtGLArea::~QtGLArea()
{
    FContext.reset();
    // The container owns the surface window and deletes it with itself.
    delete FContainer;
}

QWindow* QtGLArea::Surface() const
{
    return FSurface;
}

std::optional<TContextStep> QtGLArea::CreateContext(const TPixelFormat& requested)
{
    // The window system picks the pixel format of the area's window while it
    // creates the window; there is no separate step for getting a device
    // context or setting the format on it.
    FSurface->setFormat(ToQt(requested));
    FSurface->create();
    if (FSurface->handle() == nullptr || !PixelFormatGoodEnough(FromQt(FSurface->format())))
        return TContextStep::ChoosePixelFormat;
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(FSurface->requestedFormat());
    context->setScreen(FSurface->screen());
    if (!context->create())
        return TContextStep::CreateContext;
    FContext = std::move(context);
    return std::nullopt;
}

bool QtGLArea::MakeCurrent()
{
    return FContext && FContext->makeCurrent(FSurface);
}

Native::TSize QtGLArea::DeviceSize() const
{
    const qreal scale = FSurface->devicePixelRatio();
    return {static_cast<int>(std::lround(FSurface->width() * scale)),
        static_cast<int>(std::lround(FSurface->height() * scale))};
}

void QtGLArea::SwapBuffers()
{
    if (!FContext || !FSurface->isExposed())
        return;
    FContext->swapBuffers(FSurface);
    // On Wayland the area is a sub-surface of the form's surface, and a
    // compositor may show a sub-surface's first buffer only once its parent
    // commits again (weston does, as the protocol allows). The first frame
    // presented since the area was shown is followed by one commit of the
    // form's surface: one of its pixels that the area covers is repainted.
    if (FSurface->TakeNewlyExposed() && FWayland)
        FContainer->update(QRect(0, 0, 1, 1));
}

std::unique_ptr<Native::GLArea> Native::CreateGLArea(
    Window& parent, const TBounds& bounds, std::function<void()> paint)
{
    return std::make_unique<QtGLArea>(QtHandle(&parent), bounds, std::move(paint));
}
