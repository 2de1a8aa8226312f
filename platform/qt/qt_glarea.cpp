#include "platform/qt/qt_native.h"

#include <QEvent>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QPoint>
#include <QPointer>
#include <QRect>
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
    SurfaceWindow(std::function<void()> paint, QWindow* parent)
        : QWindow(parent)
        , FPaint(std::move(paint))
    {
        setSurfaceType(QSurface::OpenGLSurface);
        // A part of the form, as a native child widget's window is, not a
        // window of its own: what the command line says of the program's
        // first window (-qwindowgeometry, -qwindowtitle) is not for it.
        setFlags(Qt::Widget);
    }

    void Paint()
    {
        if (isExposed() && FPaint)
            FPaint();
    }

    // The area goes: nothing is told of it any more (its window is no
    // longer exposed as it is destroyed).
    void Forget() { FPaint = nullptr; }

    // Whether the area has been exposed again since the last call.
    bool TakeNewlyExposed() { return std::exchange(FNewlyExposed, false); }

protected:
    // The scale of the screen the area is on changed, with or without a
    // move to another screen (a compositor's output set to another scale,
    // say): its size in device pixels has changed, its size in the form's
    // pixels has not.
    bool event(QEvent* event) override
    {
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
        if (event->type() == QEvent::DevicePixelRatioChange)
            Paint();
#endif
        return QWindow::event(event);
    }

    // Exposed, the area paints; no longer exposed (its form minimised or
    // hidden), it is told so too.
    void exposeEvent(QExposeEvent*) override
    {
        if (isExposed() && !FExposed)
            FNewlyExposed = true;
        FExposed = isExposed();
        if (FPaint)
            FPaint();
    }

private:
    std::function<void()> FPaint;
    bool FExposed = false;
    bool FNewlyExposed = false;
};

// The area's place in the form: a plain widget with the area's window over
// it, a child window of the form's own. The window is shown and hidden,
// moved and sized with the widget.
class QtGLArea::Place : public QWidget {
public:
    Place(QWidget* form, QWindow* surface)
        : QWidget(form)
        , FSurface(surface)
    {
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void showEvent(QShowEvent*) override
    {
        if (FSurface)
            FSurface->setVisible(true);
    }

    void hideEvent(QHideEvent*) override
    {
        if (FSurface)
            FSurface->setVisible(false);
    }

    void moveEvent(QMoveEvent*) override { Follow(); }
    void resizeEvent(QResizeEvent*) override { Follow(); }

private:
    void Follow()
    {
        const QRect place(mapTo(window(), QPoint()), size());
        if (FSurface && FSurface->geometry() != place)
            FSurface->setGeometry(place);
    }

    QPointer<QWindow> FSurface;
};

QtGLArea::QtGLArea(QtFormWindow& parent, const TBounds& bounds, const Native::TAccessible& accessible,
    std::function<void()> paint)
{
    // The area's window is made as a child of the form's window, where it
    // belongs. (Qt's window container would have it made inside a hidden
    // top-level window of its own, told to the window system in full, and
    // moved into the form only as the form is shown.)
    QWidget* form = parent.Widget();
    form->winId();
    FSurface = new SurfaceWindow(std::move(paint), form->windowHandle());
    FSurface->setGeometry(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
    FPlace = new Place(form, FSurface);
    FPlace->setGeometry(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
    // Screen readers know the area by its place in the form.
    QtMakeAccessible(FPlace, accessible);
    FWayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    // Moved with its form to a screen of another scale, the area is painted,
    // since its size in device pixels has changed with the scale. On X11 the
    // area's own window keeps its place and size in device pixels, so that
    // in the form's pixels both change: it gets back those of its place. On
    // Wayland its place in the form's pixels stays, and no expose comes.
    QObject::connect(FSurface, &QWindow::screenChanged, FPlace, [this] {
        const QRect designed(FPlace->mapTo(FPlace->window(), QPoint(0, 0)), FPlace->size());
        if (FSurface->geometry() != designed)
            FSurface->setGeometry(designed);
        FSurface->Paint();
    });
}

QtGLArea::~QtGLArea()
{
    if (FSurface)
        FSurface->Forget();
    FContext.reset();
    delete FSurface;
    delete FPlace;
}

QWindow* QtGLArea::Surface() const
{
    return FSurface;
}

// Qt gives no reason of its own for either failure.
std::optional<TContextFailure> QtGLArea::ChoosePixelFormat(
    const TPixelFormat& requested, TPixelFormat& offered)
{
    // The window system picks the pixel format of the area's window while it
    // creates the window; there is no separate step for getting a device
    // context or setting the format on it.
    FSurface->setFormat(ToQt(requested));
    FSurface->create();
    if (FSurface->handle() == nullptr)
        return TContextFailure {TContextStep::ChoosePixelFormat, {}};
    offered = FromQt(FSurface->format());
    return std::nullopt;
}

std::optional<TContextFailure> QtGLArea::CreateContext()
{
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(FSurface->requestedFormat());
    context->setScreen(FSurface->screen());
    if (!context->create())
        return TContextFailure {TContextStep::CreateContext, {}};
    FContext = std::move(context);
    return std::nullopt;
}

bool QtGLArea::MakeCurrent()
{
    return FContext && FContext->makeCurrent(FSurface);
}

TSize QtGLArea::DeviceSize() const
{
    const qreal scale = FSurface->devicePixelRatio();
    return {static_cast<int>(std::lround(FSurface->width() * scale)),
        static_cast<int>(std::lround(FSurface->height() * scale))};
}

bool QtGLArea::CanPresent() const
{
    return FSurface->isExposed();
}

void QtGLArea::SwapBuffers()
{
    FContext->swapBuffers(FSurface);
    // On Wayland the area is a sub-surface of the form's surface, and a
    // compositor may show a sub-surface's first buffer only once its parent
    // commits again (weston does, as the protocol allows). The first frame
    // presented since the area was shown is followed by one commit of the
    // form's surface: one of its pixels that the area covers is repainted.
    if (FSurface->TakeNewlyExposed() && FWayland)
        FPlace->update(QRect(0, 0, 1, 1));
}

void QtGLArea::SetDescription(const std::string& description)
{
    // Qt tells screen readers that the description changed; they say so
    // only of what has the focus, which the area never has.
    const QString text = QString::fromStdString(description);
    FPlace->setAccessibleDescription(text);
    QtAnnounce(FPlace, text);
}

std::unique_ptr<Native::GLArea> Native::CreateGLArea(
    Window& parent, const TBounds& bounds, const TAccessible& accessible, std::function<void()> paint)
{
    return std::make_unique<QtGLArea>(QtHandle(&parent), bounds, accessible, std::move(paint));
}
