// The real window under a real X server: its layout, its drawing area, the
// pixels of real frames, and the animation clock around a button press.
//
// Each test function gets a form of its own, made and shown afresh, since
// pressing the button cannot be undone and each frame leaves its picture.

#include "mainwindow/unit1.h"
#include "platform/gl_binding.h"
#include "platform/tapplication.h"
#include "render/pyramid_frame.h"
#include "tests/support/layout.h"
#include "tests/support/picture.h"
#include "tests/support/pyramid_model.h"
#include "tests/support/qtry.h"
#include "tests/support/recording_gl.h"
#include "tests/support/screen.h"
#include "tests/support/shown_form.h"
#include "tests/support/widgets.h"

#include <QElapsedTimer>
#include <QOpenGLContext>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

double Milliseconds(const QElapsedTimer& clock)
{
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// Ticks are due every Period ms. A tick may come late, never early.
constexpr double Period = 100.0;

// What the process writes to its standard error, by any means, while work
// runs.
QByteArray StandardErrorOf(const std::function<void()>& work)
{
    QTemporaryFile file;
    if (!file.open())
        return QByteArrayLiteral("(no file to catch standard error in)");
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    dup2(file.handle(), STDERR_FILENO);
    work();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    file.seek(0);
    return file.readAll();
}

// The calls of the function name that the recording table has taken.
QStringList RecordedCallsOf(const char* name)
{
    const std::string opening = std::string(name) + "(";
    QStringList calls;
    for (const std::string& call : RecordingGL::Calls())
        if (call.starts_with(opening))
            calls << QString::fromStdString(call);
    return calls;
}

// What the drawing area's back buffer holds, read through its context, which
// is current.
QImage BackBuffer(const TOpenGLControl& area)
{
    constexpr unsigned Back = 0x0405; // GL_BACK
    constexpr unsigned Rgba = 0x1908; // GL_RGBA
    constexpr unsigned Bytes = 0x1401; // GL_UNSIGNED_BYTE
    QOpenGLContext* context = AreaOf(area).Context();
    const auto readBuffer = reinterpret_cast<void (*)(unsigned)>(context->getProcAddress("glReadBuffer"));
    const auto readPixels = reinterpret_cast<void (*)(int, int, int, int, unsigned, unsigned, void*)>(
        context->getProcAddress("glReadPixels"));
    const QSize size = Designed::Area().size();
    QImage image(size, QImage::Format_RGBA8888);
    readBuffer(Back);
    readPixels(0, 0, size.width(), size.height(), Rgba, Bytes, image.bits());
    return image.mirrored();
}

void Resize(TForm1& form, QSize size)
{
    WidgetOf(form).resize(size);
    PYRAMID_QTRY(QTRY_COMPARE(WidgetOf(form).size(), size));
}

} // namespace

class WindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm1> FForm;

private slots:
    void init()
    {
        // Nothing the program does may print a warning.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        FForm = ShowNewForm();
        QVERIFY(FForm != nullptr);
    }

    void cleanup() { FForm.reset(); }

    void formIsLaidOutAsDesigned()
    {
        QCOMPARE(WidgetOf(*FForm).windowTitle(), QStringLiteral("Form1"));
        QCOMPARE(WidgetOf(*FForm).frameGeometry().topLeft(), QPoint(257, 145));
        QCOMPARE(WidgetOf(*FForm).size(), QSize(687, 491));
        QCOMPARE(WidgetOf(*FForm->OpenGLControl1).geometry(), QRect(16, 8, 558, 466));
        QCOMPARE(WidgetOf(*FForm->Button1).geometry(), QRect(584, 128, 100, 213));
        QCOMPARE(WidgetOf(*FForm->Button1).text(), QStringLiteral("Жми"));
        QVERIFY(WidgetOf(*FForm->Button1).focusPolicy() & Qt::TabFocus);
        QCOMPARE(WidgetOf(*FForm->OpenGLControl1).focusPolicy(), Qt::NoFocus);
    }

    // A native double-buffered window of its own with the asked-for context.
    void drawingAreaHasADoubleBufferedWindowOfItsOwn()
    {
        QWindow* surface = AreaOf(*FForm->OpenGLControl1).Surface();
        QCOMPARE(surface->surfaceType(), QSurface::OpenGLSurface);
        QVERIFY(surface->handle() != nullptr);
        QVERIFY(surface->winId() != WidgetOf(*FForm).winId());
        QCOMPARE(
            surface->mapToGlobal(QPoint(0, 0)), WidgetOf(*FForm).mapToGlobal(Designed::Area().topLeft()));
        QCOMPARE(surface->size(), Designed::Area().size());

        QOpenGLContext* context = AreaOf(*FForm->OpenGLControl1).Context();
        QVERIFY(context != nullptr);
        QVERIFY(!context->isOpenGLES());
        const QSurfaceFormat format = context->format();
        QCOMPARE(format.swapBehavior(), QSurfaceFormat::DoubleBuffer);
        QCOMPARE(format.redBufferSize(), 8);
        QCOMPARE(format.greenBufferSize(), 8);
        QCOMPARE(format.blueBufferSize(), 8);
        QCOMPARE(format.alphaBufferSize(), 0);
        QVERIFY(format.depthBufferSize() >= 16);
        QCOMPARE(format.stencilBufferSize(), 0);
        QCOMPARE(QOpenGLContext::currentContext(), context);
    }

    // Created idle: stopped timer, period 100 ms, speed 1, and no picture.
    void idleUntilPressed()
    {
        QVERIFY(!FForm->Timer1->Enabled());
        QCOMPARE(FForm->Timer1->Interval(), 100);
        QVERIFY(!FForm->Timer1->Running());
        QCOMPARE(FForm->Speed, 1.0);

        QTest::qWait(500);
        QCOMPARE(FForm->Angle, 0.0f);
        QCOMPARE(FForm->AxisX, 0.0f);
        QCOMPARE(FForm->AxisY, 0.0f);
        const QImage area = GrabScreen(WidgetOf(*FForm->OpenGLControl1));
        for (int y = 0; y < area.height(); ++y)
            for (int x = 0; x < area.width(); ++x)
                QVERIFY2(!PyramidModel::Background().ShownBy(area.pixelColor(x, y)),
                    "the area shows a picture before the button was pressed");
    }

    // What a tick draws, read back from the screen and held against the model.
    void tickShowsThePictureTheModelProjects_data()
    {
        QTest::addColumn<float>("angle");
        QTest::addColumn<float>("axisX");
        QTest::addColumn<float>("axisY");
        QTest::addColumn<QSize>("windowSize");

        const QSize designed = Designed::ClientSize();
        QTest::newRow("first frame, zero axis") << 0.0f << 0.0f << 0.0f << designed;
        QTest::newRow("second frame") << 5.15f << 5.15f << 20.0f << designed;
        QTest::newRow("sixth frame") << 25.75f << 25.75f << 100.0f << designed;
        QTest::newRow("after 1000 ticks") << 5149.9482421875f << 5149.9482421875f << 20000.0f << designed;
        QTest::newRow("wider window")
            << 51.500003814697266f << 51.500003814697266f << 200.0f << QSize(1000, 491);
        QTest::newRow("taller window") << 10.3f << 10.3f << 40.0f << QSize(687, 800);
    }

    void tickShowsThePictureTheModelProjects()
    {
        QFETCH(float, angle);
        QFETCH(float, axisX);
        QFETCH(float, axisY);
        QFETCH(QSize, windowSize);

        Resize(*FForm, windowSize);
        const QStringList differences = TickAndCompare(*FForm, angle, axisX, axisY);
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QStringLiteral("; "))));
    }

    // Resizing moves nothing inside; the next frame's aspect ratio is the
    // window's client width over its height, divided as it comes: infinite
    // for a window of no height, not a number when it has no width either.
    // Such a frame is drawn like any other, without a word.
    void resizingKeepsTheControlsAndTakesTheAspect_data()
    {
        QTest::addColumn<QSize>("windowSize");
        QTest::addColumn<double>("aspect");
        QTest::newRow("the designed size") << QSize(687, 491) << 687.0 / 491.0;
        QTest::newRow("wide") << QSize(1200, 300) << 4.0;
        QTest::newRow("small") << QSize(120, 90) << 120.0 / 90.0;
        QTest::newRow("no height") << QSize(687, 0) << std::numeric_limits<double>::infinity();
        QTest::newRow("no width") << QSize(0, 491) << 0.0;
        QTest::newRow("neither width nor height") << QSize(0, 0) << std::numeric_limits<double>::quiet_NaN();
    }

    void resizingKeepsTheControlsAndTakesTheAspect()
    {
        QFETCH(QSize, windowSize);
        QFETCH(double, aspect);
        Resize(*FForm, windowSize);
        QCOMPARE(WidgetOf(*FForm->OpenGLControl1).geometry(), Designed::Area());
        QCOMPARE(WidgetOf(*FForm->Button1).geometry(), Designed::Button());

        const GLFunctions real = GL;
        GL = RecordingGL::Table();
        RecordingGL::Calls().clear();
        FForm->Timer1Timer(FForm->Timer1);
        GL = real;

        const QStringList projection = RecordedCallsOf("gluPerspective");
        QCOMPARE(projection.size(), 1);
        // A NaN's sign is whatever the processor makes of 0 / 0.
        const auto signless
            = [](QString call) { return call.replace(QStringLiteral("-nan"), QStringLiteral("nan")); };
        QCOMPARE(signless(projection.first()),
            signless(QString::fromStdString(RecordingGL::Call("gluPerspective", 45.0, aspect, 0.1, 100.0))));

        // And drawn for real, on screen, without a word on standard error.
        const QByteArray written = StandardErrorOf([this] {
            FForm->Timer1Timer(FForm->Timer1);
            QTest::qWait(100);
        });
        QCOMPARE(written, QByteArray());
    }

    // While the area is hidden, a tick draws nothing into it (the back
    // buffer, never drawn into before, stays without the background) and
    // presents nothing, and says nothing; the pose turns on, and once the
    // area is shown again the next tick draws the pose reached.
    void hiddenAreaDrawsNothingAndShowsThePoseReached()
    {
        WidgetOf(*FForm).hide();
        PYRAMID_QTRY(QTRY_VERIFY(!AreaOf(*FForm->OpenGLControl1).Surface()->isExposed()));
        for (int tick = 0; tick < 3; ++tick) {
            FForm->Timer1Timer(FForm->Timer1);
            QTest::qWait(20);
        }
        FForm->Show();
        QVERIFY(QTest::qWaitForWindowExposed(&WidgetOf(*FForm)));
        PYRAMID_QTRY(QTRY_VERIFY(AreaOf(*FForm->OpenGLControl1).Surface()->isExposed()));
        QCOMPARE(CountShowing(BackBuffer(*FForm->OpenGLControl1), PyramidModel::Background()), 0);

        float angle = 0.0f;
        float axisX = 0.0f;
        float axisY = 0.0f;
        for (int tick = 0; tick < 3; ++tick)
            AdvancePose(angle, axisX, axisY, 1.0);
        QCOMPARE(FForm->Angle, angle);
        FForm->Timer1Timer(FForm->Timer1);
        const auto faces = PyramidModel::Project(angle, axisX, axisY,
            PyramidModel::AspectOf(QSize(FForm->Width(), FForm->Height())), Designed::Area().size());
        const QStringList differences = WaitForPicture(WidgetOf(*FForm->OpenGLControl1), faces);
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QStringLiteral("; "))));
    }

    // The first tick comes one period after a real press, and none before
    // its slot: the k-th is due k periods after the timer started.
    void ticksComeOnTheirSlotsFromThePress()
    {
        TForm1& form = *FForm;
        QElapsedTimer clock;
        QList<double> ticks;
        form.Timer1->SetOnTimer([&](TObject* sender) {
            ticks.append(Milliseconds(clock));
            form.Timer1Timer(sender);
        });
        const float angleBefore = form.Angle;

        clock.start();
        QTest::mouseClick(&WidgetOf(*form.Button1), Qt::LeftButton);
        const double pressed = Milliseconds(clock);
        QVERIFY(form.Timer1->Enabled());
        PYRAMID_QTRY(QTRY_VERIFY_WITH_TIMEOUT(ticks.size() >= 5, 3000));
        QVERIFY2(ticks.first() - pressed >= Period - 1.0 && ticks.first() - pressed < 2 * Period,
            qPrintable(QStringLiteral("first tick %1 ms after the press").arg(ticks.first() - pressed)));
        QVERIFY(form.Angle != angleBefore);
        for (qsizetype i = 0; i < ticks.size(); ++i)
            QVERIFY2(ticks[i] >= Period * static_cast<double>(i + 1) - 1.0,
                qPrintable(QStringLiteral("tick %1 came at %2 ms").arg(i + 1).arg(ticks[i])));
    }

    // Closing the window while it animates ends the event loop with status 0.
    // The application object's event loop runs once, so this comes last.
    void closingEndsTheProgram()
    {
        Application->CreateForm(Form1);
        QVERIFY(Form1 != nullptr);
        QTimer::singleShot(
            300, &WidgetOf(*Form1), [] { QTest::mouseClick(&WidgetOf(*Form1->Button1), Qt::LeftButton); });
        QTimer::singleShot(600, &WidgetOf(*Form1), [] {
            QVERIFY(Form1->Timer1->Running());
            Form1->Close();
        });
        QCOMPARE(Application->Run(), 0);
    }
};

PYRAMID_WINDOW_TEST_MAIN(WindowTest)

#include "window_test.moc"
