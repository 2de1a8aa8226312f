// The real program on X desktops other than the test's own: screens smaller
// than its window, with and without a window manager.

#include "tests/support/private_display.h"

#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The program, started on display; killed when the guard goes.
struct RunningProgram {
    QProcess process;
    unsigned window = 0;

    RunningProgram() = default;
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;
    ~RunningProgram()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }

    bool Start(const PrivateDisplay& display, const QTemporaryDir& runtimeDirectory,
        const QProcessEnvironment& extra = {})
    {
        QProcessEnvironment environment = display.Environment(runtimeDirectory.path());
        environment.insert(extra);
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(PYRAMID_EXECUTABLE), {});
        if (!process.waitForStarted())
            return false;
        window = display.FindWindow(process.processId(), QStringLiteral("Form1"));
        if (window == 0)
            qWarning("no window titled Form1 appeared; the program %s: %s",
                process.state() == QProcess::Running ? "runs" : "has ended",
                process.readAllStandardError().constData());
        return window != 0;
    }
};

} // namespace

class DesktopTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        for (const char* tool : {"Xvfb", "openbox", "xdotool", "xprop"})
            QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(), tool);
    }

    // The window keeps its designed place where it fits on the screen's
    // available area; where it does not, it is moved, never resized, so
    // that as much of it as possible is in view, its top-left corner first.
    void placement_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<bool>("windowManager");
        QTest::addColumn<QRect>("workArea"); // announced on the root window; null for none
        QTest::addColumn<QString>("expected");

        QTest::newRow("large screen, bare") << QSize(1280, 1024) << false << QRect() << "designed";
        QTest::newRow("large screen, openbox") << QSize(1280, 1024) << true << QRect() << "designed";
        QTest::newRow("640x480, bare") << QSize(640, 480) << false << QRect() << "top-left";
        QTest::newRow("640x480, openbox") << QSize(640, 480) << true << QRect() << "top-left";
        QTest::newRow("640x480 with a panel, bare")
            << QSize(640, 480) << false << QRect(0, 40, 640, 440) << "top-left";
        // The window fits but not at its place: it is moved in just far
        // enough, its frame included.
        QTest::newRow("800x600, openbox") << QSize(800, 600) << true << QRect() << "bottom-right";
    }

    void placement()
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
            if (client.size() != QSize(687, 491))
                return false;
            if (expected == QLatin1String("designed"))
                return frame.topLeft() == QPoint(257, 145);
            if (expected == QLatin1String("top-left"))
                return frame.topLeft() == available.topLeft();
            return frame.bottomRight() == available.bottomRight();
        };
        QTRY_VERIFY2_WITH_TIMEOUT(placed(), qPrintable(seen), 3000);
        // And it stays there.
        QTest::qWait(300);
        QVERIFY2(placed(), qPrintable(seen));
    }
};

QTEST_GUILESS_MAIN(DesktopTest)
#include "desktop_test.moc"
