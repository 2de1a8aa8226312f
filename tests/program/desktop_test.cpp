// The real program on X desktops other than the test's own: screens smaller
// than its window, monitors of different scales, with and without a window
// manager.

#include "tests/support/layout.h"
#include "tests/support/private_display.h"
#include "tests/support/process.h"
#include "tests/support/pyramid_model.h"
#include "tests/support/qtry.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The program, started on display; killed when it goes.
struct RunningProgram {
    ChildProcess process;
    xcb_window_t window = XCB_WINDOW_NONE;

    bool Start(const PrivateDisplay& display, const QTemporaryDir& runtimeDirectory,
        const QProcessEnvironment& extra = {})
    {
        QProcessEnvironment environment = display.Environment(runtimeDirectory.path());
        environment.insert(extra);
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(PYRAMID_EXECUTABLE), {});
        if (!process.waitForStarted())
            return false;
        window = display.FindWindow(process.processId(), Designed::Caption(), 10);
        if (window == XCB_WINDOW_NONE)
            qWarning("no window titled Form1 appeared; the program %s: %s",
                process.state() == QProcess::Running ? "runs" : "has ended",
                process.readAllStandardError().constData());
        return window != XCB_WINDOW_NONE;
    }
};

// Whether the picture fills an area: the background in its four corners,
// and the pyramid around its middle.
bool PictureFills(const QImage& area, QString& seen)
{
    if (area.isNull()) {
        seen = QStringLiteral("nothing grabbed");
        return false;
    }
    const PyramidModel::Colour background = PyramidModel::Background();
    const int inset = 3;
    for (const QPoint corner : {QPoint(inset, inset), QPoint(area.width() - 1 - inset, inset),
             QPoint(inset, area.height() - 1 - inset),
             QPoint(area.width() - 1 - inset, area.height() - 1 - inset)}) {
        if (!background.ShownBy(area.pixelColor(corner))) {
            seen = QStringLiteral("no background at %1,%2 of the area").arg(corner.x()).arg(corner.y());
            return false;
        }
    }
    qint64 count = 0;
    qint64 sumX = 0;
    qint64 sumY = 0;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            if (!background.ShownBy(area.pixelColor(x, y))) {
                ++count;
                sumX += x;
                sumY += y;
            }
    const qint64 pixels = qint64 {area.width()} * area.height();
    if (count * 100 < pixels) {
        seen = QStringLiteral("the pyramid covers %1 of %2 pixels").arg(count).arg(pixels);
        return false;
    }
    const QPointF middle(static_cast<double>(sumX) / static_cast<double>(count),
        static_cast<double>(sumY) / static_cast<double>(count));
    seen = QStringLiteral("the pyramid's middle at %1,%2 of %3x%4")
               .arg(middle.x(), 0, 'f', 0)
               .arg(middle.y(), 0, 'f', 0)
               .arg(area.width())
               .arg(area.height());
    return std::abs(middle.x() - area.width() / 2.0) < area.width() * 0.15
        && std::abs(middle.y() - area.height() / 2.0) < area.height() * 0.15;
}

QRect Scaled(const QRect& rect, double scale)
{
    return {qRound(rect.x() * scale), qRound(rect.y() * scale), qRound(rect.width() * scale),
        qRound(rect.height() * scale)};
}

QString Describe(const QRect& rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// What is wrong with the window's layout at scale in device pixels: its
// size, and its drawing area's window; nothing when it is right.
QString LayoutFault(const PrivateDisplay& display, xcb_window_t window, double scale)
{
    const QRect client = display.Geometry(window);
    if (client.size() != Scaled(QRect(QPoint(0, 0), Designed::ClientSize()), scale).size())
        return QStringLiteral("window at ") + Describe(client);
    const QList<QRect> children = display.Children(window);
    if (children.contains(Scaled(Designed::Area(), scale)))
        return {};
    QString fault = QStringLiteral("no drawing area at its place among the window's children:");
    for (const QRect& child : children)
        fault += QLatin1Char(' ') + Describe(child);
    return fault;
}

// What is wrong with the picture at scale: the area not filled, or the
// picture over the button; nothing when it is right.
QString PictureFault(const PrivateDisplay& display, xcb_window_t window, double scale)
{
    const QRect client = display.Geometry(window);
    QString seen;
    if (!PictureFills(display.Grab(Scaled(Designed::Area(), scale).translated(client.topLeft())), seen))
        return seen;
    const QImage button = display.Grab(Scaled(Designed::Button(), scale).translated(client.topLeft()));
    for (int y = 0; y < button.height(); ++y)
        for (int x = 0; x < button.width(); ++x)
            if (PyramidModel::Background().ShownBy(button.pixelColor(x, y)))
                return QStringLiteral("the picture shows at %1,%2 of the button").arg(x).arg(y);
    return {};
}

// An X screen of 4096 x 2048 made two monitors side by side, FIRST on the
// left and SECOND on the right, as xrandr makes them.
bool StartTwoMonitors(PrivateDisplay& display)
{
    // The screen's one output becomes the first monitor; the second has none.
    return display.Start(QStringLiteral("Xvfb"),
               {QStringLiteral("-noreset"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                   QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("4096x2048x24")})
        && display.Run(QStringLiteral("xrandr"),
            {QStringLiteral("--setmonitor"), QStringLiteral("FIRST"), QStringLiteral("2048/541x2048/541+0+0"),
                QStringLiteral("screen")})
        && display.Run(QStringLiteral("xrandr"),
            {QStringLiteral("--setmonitor"), QStringLiteral("SECOND"),
                QStringLiteral("2048/541x2048/541+2048+0"), QStringLiteral("none")});
}

} // namespace

class DesktopTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        for (const char* tool : {"Xvfb", "openbox", "xdotool", "xprop", "xrandr"})
            QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(), tool);
    }

    // The window keeps its designed place where it fits on the screen's
    // available area; where it does not, it is moved, never resized, so
    // that as much of it as possible is in view, its top-left corner first.
    // The rules are components_test's and placement_test's; here, the real
    // screen: its area without the panels that the desktop announces, and
    // the frame that a window manager puts around the window once it is
    // shown. (Without either, on a large screen, program_test finds the
    // window at its designed place.)
    void windowStaysInViewOnSmallScreens_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<bool>("windowManager");
        QTest::addColumn<QRect>("workArea"); // announced on the root window; null for none
        QTest::addColumn<QString>("expected");

        QTest::newRow("large screen, openbox") << QSize(1280, 1024) << true << QRect() << "designed";
        QTest::newRow("640x480, openbox") << QSize(640, 480) << true << QRect() << "top-left";
        QTest::newRow("640x480 with a panel, bare")
            << QSize(640, 480) << false << QRect(0, 40, 640, 440) << "top-left";
        // The window fits but not at its place: it is moved in just far
        // enough, its frame included.
        QTest::newRow("800x600, openbox") << QSize(800, 600) << true << QRect() << "bottom-right";
    }

    void windowStaysInViewOnSmallScreens()
    {
        QFETCH(QSize, screen);
        QFETCH(bool, windowManager);
        QFETCH(QRect, workArea);
        QFETCH(QString, expected);

        PrivateDisplay display;
        QVERIFY2(display.Start(QStringLiteral("Xvfb"),
                     {QStringLiteral("-noreset"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                         QStringLiteral("-screen"), QStringLiteral("0"),
                         QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height())}),
            qPrintable(display.Error()));
        if (windowManager)
            QVERIFY2(display.StartWindowManager(), qPrintable(display.Error()));
        if (!workArea.isNull())
            QVERIFY(display.Run(QStringLiteral("xprop"),
                {QStringLiteral("-root"), QStringLiteral("-f"), QStringLiteral("_NET_WORKAREA"),
                    QStringLiteral("32c"), QStringLiteral("-set"), QStringLiteral("_NET_WORKAREA"),
                    QStringLiteral("%1, %2, %3, %4")
                        .arg(workArea.x())
                        .arg(workArea.y())
                        .arg(workArea.width())
                        .arg(workArea.height())}));
        const QRect available = workArea.isNull() ? QRect(QPoint(0, 0), screen) : workArea;

        QTemporaryDir runtimeDirectory;
        RunningProgram program;
        QVERIFY(program.Start(display, runtimeDirectory));
        // A window manager frames the window after it appears, and the
        // program may place it again then.
        QString seen;
        const auto placed = [&] {
            const QRect client = display.Geometry(program.window);
            const QRect frame = display.FrameGeometry(program.window);
            seen = QStringLiteral("window at %1,%2 %3x%4, frame at %5,%6 %7x%8")
                       .arg(client.x())
                       .arg(client.y())
                       .arg(client.width())
                       .arg(client.height())
                       .arg(frame.x())
                       .arg(frame.y())
                       .arg(frame.width())
                       .arg(frame.height());
            if (client.size() != Designed::ClientSize())
                return false;
            if (expected == QLatin1String("designed"))
                return frame.topLeft() == Designed::FramePosition();
            if (expected == QLatin1String("top-left"))
                return frame.topLeft() == available.topLeft();
            return frame.bottomRight() == available.bottomRight();
        };
        PYRAMID_QTRY(QTRY_VERIFY2_WITH_TIMEOUT(placed(), qPrintable(seen), 3000));
        // And it stays there.
        QTest::qWait(300);
        QVERIFY2(placed(), qPrintable(seen));
    }

    // Two monitors side by side on one X screen, of different scales as
    // KDE sets them for Qt. Moved from one to the other while it animates,
    // the window keeps its layout in its own pixels: its size, its drawing
    // area's window and viewport follow the new scale in device pixels, the
    // button stays where the layout puts it, and the picture fills the area.
    void windowKeepsItsLayoutAcrossScales_data()
    {
        QTest::addColumn<double>("firstScale");
        QTest::addColumn<double>("secondScale");
        QTest::addColumn<bool>("windowManager");
        QTest::newRow("2x to 1x, bare") << 2.0 << 1.0 << false;
        QTest::newRow("1x to 2x, bare") << 1.0 << 2.0 << false;
        QTest::newRow("2x to 1x, openbox") << 2.0 << 1.0 << true;
        QTest::newRow("1x to 2x, openbox") << 1.0 << 2.0 << true;
    }

    void windowKeepsItsLayoutAcrossScales()
    {
        QFETCH(double, firstScale);
        QFETCH(double, secondScale);
        QFETCH(bool, windowManager);

        PrivateDisplay display;
        QVERIFY2(StartTwoMonitors(display), qPrintable(display.Error()));
        if (windowManager)
            QVERIFY2(display.StartWindowManager(), qPrintable(display.Error()));

        QTemporaryDir runtimeDirectory;
        QProcessEnvironment scales;
        scales.insert(QStringLiteral("QT_SCREEN_SCALE_FACTORS"),
            QStringLiteral("FIRST=%1;SECOND=%2").arg(firstScale).arg(secondScale));
        RunningProgram program;
        QVERIFY(program.Start(display, runtimeDirectory, scales));

        QString fault;
        PYRAMID_QTRY(QTRY_VERIFY2_WITH_TIMEOUT(
            (fault = LayoutFault(display, program.window, firstScale)).isEmpty(), qPrintable(fault), 5000));
        const QRect client = display.Geometry(program.window);
        const QPoint press = client.topLeft() + Scaled(Designed::Button(), firstScale).center();
        QVERIFY(display.Run(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(press.x()),
                QString::number(press.y()), QStringLiteral("click"), QStringLiteral("1")}));
        PYRAMID_QTRY(QTRY_VERIFY2_WITH_TIMEOUT(
            (fault = PictureFault(display, program.window, firstScale)).isEmpty(), qPrintable(fault), 5000));

        // Onto the other monitor, as a user drags it.
        QVERIFY(display.Run(QStringLiteral("xdotool"),
            {QStringLiteral("windowmove"), QString::number(program.window), QStringLiteral("2300"),
                QStringLiteral("200")}));
        PYRAMID_QTRY(QTRY_VERIFY2_WITH_TIMEOUT(
            (fault = LayoutFault(display, program.window, secondScale)).isEmpty(), qPrintable(fault), 5000));
        PYRAMID_QTRY(QTRY_VERIFY2_WITH_TIMEOUT(
            (fault = PictureFault(display, program.window, secondScale)).isEmpty(), qPrintable(fault), 5000));
    }
};

QTEST_GUILESS_MAIN(DesktopTest)
#include "desktop_test.moc"
