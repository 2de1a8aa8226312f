// The real window under a real X server: its layout, its drawing area, the
// pixels of real frames, and the animation clock around a button press.

#include "mainwindow/unit1.h"
#include "platform/gl_binding.h"
#include "platform/tapplication.h"
#include "tests/support/picture.h"
#include "tests/support/pyramid_model.h"
#include "tests/support/recording_gl.h"
#include "tests/support/screen.h"
#include "tests/support/widgets.h"

#include <QElapsedTimer>
#include <QOpenGLContext>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

const QSize DesignedSize(687, 491);

double Milliseconds(const QElapsedTimer& clock)
{
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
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

void ResizeForm(QSize size)
{
    WidgetOf(*Form1).resize(size);
    QTRY_COMPARE(WidgetOf(*Form1).size(), size);
}

} // namespace

class WindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Application->CreateForm(Form1);
        QVERIFY(Form1 != nullptr);
        Form1->Show();
        QVERIFY(QTest::qWaitForWindowExposed(&WidgetOf(*Form1)));
        QTRY_VERIFY(AreaOf(*Form1->OpenGLControl1).Surface()->isExposed());
    }

    // Nothing the program does may print a warning.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("."))); }

    void layout()
    {
        QCOMPARE(WidgetOf(*Form1).windowTitle(), QStringLiteral("Form1"));
        QCOMPARE(WidgetOf(*Form1).frameGeometry().topLeft(), QPoint(257, 145));
        QCOMPARE(WidgetOf(*Form1).size(), DesignedSize);
        QCOMPARE(WidgetOf(*Form1->OpenGLControl1).geometry(), QRect(16, 8, 558, 466));
        QCOMPARE(WidgetOf(*Form1->Button1).geometry(), QRect(584, 128, 100, 213));
        QCOMPARE(WidgetOf(*Form1->Button1).text(), QStringLiteral("Жми"));
        QVERIFY(WidgetOf(*Form1->Button1).focusPolicy() & Qt::TabFocus);
        QCOMPARE(WidgetOf(*Form1->OpenGLControl1).focusPolicy(), Qt::NoFocus);
    }

    // A native double-buffered window of its own with the asked-for context.
    void drawingAreaSurface()
    {
        QWindow* surface = AreaOf(*Form1->OpenGLControl1).Surface();
        QCOMPARE(surface->surfaceType(), QSurface::OpenGLSurface);
        QVERIFY(surface->handle() != nullptr);
        QVERIFY(surface->winId() != WidgetOf(*Form1).winId());
        QCOMPARE(surface->mapToGlobal(QPoint(0, 0)), WidgetOf(*Form1).mapToGlobal(QPoint(16, 8)));
        QCOMPARE(surface->size(), QSize(558, 466));

        QOpenGLContext* context = AreaOf(*Form1->OpenGLControl1).Context();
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
        QVERIFY(!Form1->Timer1->Enabled());
        QCOMPARE(Form1->Timer1->Interval(), 100);
        QVERIFY(!Form1->Timer1->Running());
        QCOMPARE(Form1->Speed, 1.0);

        QTest::qWait(500);
        QCOMPARE(Form1->Angle, 0.0f);
        QCOMPARE(Form1->AxisX, 0.0f);
        QCOMPARE(Form1->AxisY, 0.0f);
        const QImage area = GrabScreen(WidgetOf(*Form1->OpenGLControl1));
        for (int y = 0; y < area.height(); ++y)
            for (int x = 0; x < area.width(); ++x)
                QVERIFY2(!PyramidModel::Background().ShownBy(area.pixelColor(x, y)),
                    "the area shows a picture before the button was pressed");
    }

    // What a tick draws, read back from the screen and held against the model.
    void picture_data()
    {
        QTest::addColumn<float>("angle");
        QTest::addColumn<float>("axisX");
        QTest::addColumn<float>("axisY");
        QTest::addColumn<QSize>("windowSize");

        QTest::newRow("first frame, zero axis") << 0.0f << 0.0f << 0.0f << DesignedSize;
        QTest::newRow("second frame") << 5.15f << 5.15f << 20.0f << DesignedSize;
        QTest::newRow("sixth frame") << 25.75f << 25.75f << 100.0f << DesignedSize;
        QTest::newRow("after 1000 ticks") << 5149.9482421875f << 5149.9482421875f << 20000.0f << DesignedSize;
        QTest::newRow("wider window")
            << 51.500003814697266f << 51.500003814697266f << 200.0f << QSize(1000, 491);
        QTest::newRow("taller window") << 10.3f << 10.3f << 40.0f << QSize(687, 800);
    }

    void picture()
    {
        QFETCH(float, angle);
        QFETCH(float, axisX);
        QFETCH(float, axisY);
        QFETCH(QSize, windowSize);

        ResizeForm(windowSize);
        Form1->Angle = angle;
        Form1->AxisX = axisX;
        Form1->AxisY = axisY;
        Form1->Timer1Timer(Form1->Timer1);

        // The frame is drawn with the pose from before the tick's advance,
        // into the area's full viewport, whatever the window's size.
        const double aspect = static_cast<double>(windowSize.width()) / windowSize.height();
        const auto faces = PyramidModel::Project(angle, axisX, axisY, aspect, QSize(558, 466));
        const QStringList differences = WaitForPicture(WidgetOf(*Form1->OpenGLControl1), faces);
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QStringLiteral("; "))));
    }

    void cleanup()
    {
        if (WidgetOf(*Form1).size() != DesignedSize)
            ResizeForm(DesignedSize);
    }

    // Resizing moves nothing inside; the next frame's aspect ratio is the
    // window's client width over its height.
    void resize_data()
    {
        QTest::addColumn<QSize>("windowSize");
        QTest::newRow("designed") << DesignedSize;
        QTest::newRow("wide") << QSize(1200, 300);
        QTest::newRow("small") << QSize(120, 90);
    }

    void resize()
    {
        QFETCH(QSize, windowSize);
        ResizeForm(windowSize);
        QCOMPARE(WidgetOf(*Form1->OpenGLControl1).geometry(), QRect(16, 8, 558, 466));
        QCOMPARE(WidgetOf(*Form1->Button1).geometry(), QRect(584, 128, 100, 213));

        const GLFunctions real = GL;
        GL = RecordingGL::Table();
        RecordingGL::Calls().clear();
        Form1->Timer1Timer(Form1->Timer1);
        GL = real;

        const QStringList projection = RecordedCallsOf("gluPerspective");
        QCOMPARE(projection.size(), 1);
        const double aspect
            = static_cast<double>(windowSize.width()) / static_cast<double>(windowSize.height());
        QCOMPARE(projection.first(),
            QString::fromStdString(RecordingGL::Call("gluPerspective", 45.0, aspect, 0.1, 100.0)));
    }

    // A frame drawn while the area is hidden presents nothing and says
    // nothing; once shown again the area draws as before.
    void hiddenArea()
    {
        WidgetOf(*Form1).hide();
        QTRY_VERIFY(!AreaOf(*Form1->OpenGLControl1).Surface()->isExposed());
        Form1->Timer1Timer(Form1->Timer1);
        QTest::qWait(100);

        Form1->Show();
        QVERIFY(QTest::qWaitForWindowExposed(&WidgetOf(*Form1)));
        QTRY_VERIFY(AreaOf(*Form1->OpenGLControl1).Surface()->isExposed());
        Form1->Angle = Form1->AxisX = Form1->AxisY = 0.0f;
        Form1->Timer1Timer(Form1->Timer1);
        const auto faces = PyramidModel::Project(0, 0, 0, 687.0 / 491.0, QSize(558, 466));
        const QStringList differences = WaitForPicture(WidgetOf(*Form1->OpenGLControl1), faces);
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QStringLiteral("; "))));
    }

    // The viewport is the area's full size from the first paint on; paints
    // that find the area's size unchanged, and ticks, leave it alone.
    void viewportKept()
    {
        const GLFunctions real = GL;
        GL = RecordingGL::Table();
        auto restore = qScopeGuard([real] { GL = real; });
        RecordingGL::Calls().clear();
        WidgetOf(*Form1).hide();
        QTRY_VERIFY(!AreaOf(*Form1->OpenGLControl1).Surface()->isExposed());
        Form1->Show();
        QVERIFY(QTest::qWaitForWindowExposed(&WidgetOf(*Form1)));
        QTRY_VERIFY(AreaOf(*Form1->OpenGLControl1).Surface()->isExposed());
        for (int tick = 0; tick < 3; ++tick)
            Form1->Timer1Timer(Form1->Timer1);
        QCOMPARE(RecordedCallsOf("glViewport"), QStringList());
        QCOMPARE(RecordedCallsOf("glBegin").size(), 15);
    }

    // The first tick comes one period after the press; a second press
    // neither speeds the ticks up nor moves them.
    void clock()
    {
        QElapsedTimer clock;
        QList<double> ticks;
        Form1->Timer1->SetOnTimer([&](TObject* sender) {
            ticks.append(Milliseconds(clock));
            Form1->Timer1Timer(sender);
        });
        auto rebind = qScopeGuard(
            [] { Form1->Timer1->SetOnTimer([](TObject* sender) { Form1->Timer1Timer(sender); }); });
        const float angleBefore = Form1->Angle;

        clock.start();
        QTest::mouseClick(&WidgetOf(*Form1->Button1), Qt::LeftButton);
        const double pressed = Milliseconds(clock);
        QVERIFY(Form1->Timer1->Enabled());
        QTRY_VERIFY_WITH_TIMEOUT(ticks.size() >= 3, 3000);
        QVERIFY2(ticks.first() - pressed >= 99.0 && ticks.first() - pressed < 200.0,
            qPrintable(QStringLiteral("first tick %1 ms after the press").arg(ticks.first() - pressed)));
        QVERIFY(Form1->Angle != angleBefore);

        // Press again some 60 ms into a period.
        const double lastTick = ticks.last();
        while (Milliseconds(clock) < lastTick + 60.0)
            QTest::qWait(1);
        QTest::mouseClick(&WidgetOf(*Form1->Button1), Qt::LeftButton);
        const qsizetype before = ticks.size();
        QTRY_VERIFY_WITH_TIMEOUT(ticks.size() >= before + 6, 3000);

        // Ticks that stay on the old grid land a whole number of periods after
        // the last tick before the press; late ones only add to that.
        double nearestToGrid = 100.0;
        for (qsizetype i = before; i < ticks.size(); ++i)
            nearestToGrid = std::min(nearestToGrid, std::fmod(ticks[i] - lastTick, 100.0));
        QVERIFY2(nearestToGrid < 30.0,
            qPrintable(QStringLiteral("ticks moved %1 ms off their grid").arg(nearestToGrid)));
        // None comes before its slot: the k-th is due k periods after the timer started.
        for (qsizetype i = 0; i < ticks.size(); ++i)
            QVERIFY2(ticks[i] >= 100.0 * static_cast<double>(i + 1) - 1.0,
                qPrintable(QStringLiteral("tick %1 came at %2 ms").arg(i + 1).arg(ticks[i])));
    }

    // Closing the window while it animates ends the event loop with status 0.
    void closingEndsTheProgram()
    {
        QVERIFY(Form1->Timer1->Running());
        QTimer::singleShot(300, &WidgetOf(*Form1), [] { Form1->Close(); });
        QCOMPARE(Application->Run(), 0);
    }
};

int main(int argc, char** argv)
{
    LoadGLBinding();
    TApplication application(argc, argv);
    WindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_test.moc"
