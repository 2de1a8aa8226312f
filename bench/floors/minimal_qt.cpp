// pyramid_minimal_qt: the least a Qt program can do to show what pyramid
// shows, for bench/compare.sh to measure beside the program and the bare
// floor: what it costs above the floor is Qt's, and what the program costs
// above it is the program's own.
//
// - the form, a plain QWidget with the form's caption, moved and sized as the
//   layout says (Unit1Layout), and nothing more: no icon, no placement rules;
// - the drawing area, a QWindow of the form's window at its place (a native
//   child window, as the program's is), with a QOpenGLContext of the same
//   attributes (double-buffered RGBA, 8 bits a colour, 16 depth bits, no
//   alpha or stencil), made before the form is shown, made current and given
//   its viewport on the area's first expose;
// - a QPushButton with the button's caption in its place: its click starts a
//   100 ms QTimer (precise, as the program's);
// - on each tick the program's own frame (DrawPyramidFrame and AdvancePose,
//   through a table of GL and GLU functions loaded at start-up as the
//   program loads its own) and a buffer swap while the area can be seen.
//
// It quits with status 0 when its form is closed; it prints nothing unless
// something fails.

#include "bench/floors/floor_common.h"
#include "mainwindow/unit1.h"
#include "platform/floating_point.h"
#include "platform/gl_binding.h"
#include "render/pyramid_frame.h"

#include <QApplication>
#include <QExposeEvent>
#include <QLibrary>
#include <QOpenGLContext>
#include <QPushButton>
#include <QString>
#include <QSurfaceFormat>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cmath>
#include <string_view>

const char* const FloorName = "pyramid_minimal_qt";

namespace {

QString Text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// The caption of the layout's button.
QString ButtonCaption()
{
    for (const TComponentLayout& component : Unit1Layout.Components)
        if (component.Kind == TComponentKind::Button)
            return Text(component.Caption);
    return {};
}

SymbolLookup SymbolsOf(QLibrary& library)
{
    if (!library.load())
        Fail("cannot load " + library.fileName().toStdString());
    return [&library](const char* name) { return reinterpret_cast<void*>(library.resolve(name)); };
}

// The drawing area's window: its context is made current, and given the
// area's viewport, on its first expose.
class Area : public QWindow {
public:
    Area(QWindow* form, const GLFunctions& gl)
        : QWindow(form)
        , FGL(gl)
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
        setSurfaceType(QSurface::OpenGLSurface);
        setFormat(format);
        const TBounds bounds = BoundsOf(Unit1Layout, TComponentKind::OpenGLControl);
        setGeometry(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
        create();
        FContext.setFormat(format);
        if (!FContext.create())
            Fail("no context");
    }

    // Draws a frame for the form's aspect ratio and presents it.
    void Tick(double aspect)
    {
        if (!FCurrent)
            return;
        DrawPyramidFrame(FGL, FAngle, FAxisX, FAxisY, aspect);
        AdvancePose(FAngle, FAxisX, FAxisY, 1.0);
        if (isExposed())
            FContext.swapBuffers(this);
    }

protected:
    void exposeEvent(QExposeEvent*) override
    {
        if (!isExposed() || FCurrent)
            return;
        FCurrent = FContext.makeCurrent(this);
        if (FCurrent)
            FGL.glViewport(0, 0, static_cast<int>(std::lround(width() * devicePixelRatio())),
                static_cast<int>(std::lround(height() * devicePixelRatio())));
    }

private:
    const GLFunctions& FGL;
    QOpenGLContext FContext;
    bool FCurrent = false;
    float FAngle = 0.0f;
    float FAxisX = 0.0f;
    float FAxisY = 0.0f;
};

} // namespace

int main(int argc, char** argv)
{
    MaskFloatingPointExceptions();
    QApplication application(argc, argv);
    QLibrary openGL(QString::fromLatin1(OpenGLLibraryName));
    QLibrary glu(QString::fromLatin1(GLULibraryName));
    const GLFunctions gl = LoadFrameFunctions(SymbolsOf(openGL), SymbolsOf(glu));

    QWidget form;
    form.setWindowTitle(Text(Unit1Layout.Caption));
    form.move(Unit1Layout.Bounds.Left, Unit1Layout.Bounds.Top);
    form.resize(Unit1Layout.Bounds.Width, Unit1Layout.Bounds.Height);
    form.winId();
    Area area(form.windowHandle(), gl);

    QPushButton button(ButtonCaption(), &form);
    const TBounds place = BoundsOf(Unit1Layout, TComponentKind::Button);
    button.setGeometry(place.Left, place.Top, place.Width, place.Height);

    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(100);
    QObject::connect(&button, &QPushButton::clicked, &timer, [&timer] {
        if (!timer.isActive())
            timer.start();
    });
    QObject::connect(&timer, &QTimer::timeout, &area, [&area, &form] {
        area.Tick(static_cast<double>(form.width()) / static_cast<double>(form.height()));
    });

    area.show();
    form.show();
    return QApplication::exec();
}
