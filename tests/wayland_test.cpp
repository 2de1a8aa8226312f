// The real program on a Wayland compositor that keeps to the letter of the
// protocol: weston, drawing into a window of an X server of the test's own.
// With the pointer kept away, a key press starts the animation, and its
// frames must show at once and keep coming.

#include "tests/support/picture.h"
#include "tests/support/private_display.h"
#include "tests/support/process.h"
#include "tests/support/pyramid_model.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The window's own grey, which Qt paints behind its controls.
int CountFormGrey(const QImage& image)
{
    const PyramidModel::Colour grey {239.0f / 255.0f, 239.0f / 255.0f, 239.0f / 255.0f};
    return CountShowing(image, grey);
}

} // namespace

class WaylandTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        for (const char* tool : {"Xvfb", "weston", "xdotool"})
            QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(), tool);
    }

    void framesShowWithThePointerStill()
    {
        PrivateDisplay display;
        QVERIFY2(display.Start(QStringLiteral("Xvfb"),
                     {QStringLiteral("-noreset"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                         QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x1024x24")}),
            qPrintable(display.Error()));
        // The pointer stays outside the compositor's window throughout.
        QVERIFY(display.Run(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QStringLiteral("1250"), QStringLiteral("1000")}));

        QTemporaryDir runtimeDirectory;
        QProcessEnvironment environment = display.Environment(runtimeDirectory.path());
        const QString socket = QStringLiteral("pyramid-test-weston");
        ChildProcess compositor;
        compositor.setProcessEnvironment(environment);
        compositor.setStandardOutputFile(QProcess::nullDevice());
        compositor.setStandardErrorFile(runtimeDirectory.filePath(QStringLiteral("weston.log")));
        compositor.start(QStringLiteral("weston"),
            {QStringLiteral("--backend=x11-backend.so"), QStringLiteral("--socket=") + socket,
                QStringLiteral("--width=900"), QStringLiteral("--height=650"), QStringLiteral("--no-config"),
                QStringLiteral("--idle-time=0"), QStringLiteral("--use-pixman")});
        QVERIFY(compositor.waitForStarted());
        const std::optional<QString> output = display.Run(QStringLiteral("xdotool"),
            {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                QStringLiteral("--class"), QStringLiteral("weston")},
            10000);
        QVERIFY2(output && !output->isEmpty(), "weston's window did not appear");
        const unsigned outputWindow = output->split(QLatin1Char('\n')).first().toUInt();
        const QDeadlineTimer socketDeadline(10000);
        while (!QFileInfo::exists(runtimeDirectory.filePath(socket)) && !socketDeadline.hasExpired())
            QTest::qWait(50);
        QVERIFY2(QFileInfo::exists(runtimeDirectory.filePath(socket)), "weston made no socket");

        environment.remove(QStringLiteral("DISPLAY"));
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), socket);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        ChildProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(PYRAMID_EXECUTABLE), {});
        QVERIFY(program.waitForStarted());

        const auto grab = [&] { return display.Grab(display.Geometry(outputWindow)); };
        // The window is up once its grey shows; nothing is drawn yet (a few
        // pixels of the light green are the icon's, in the title bar).
        QTRY_VERIFY_WITH_TIMEOUT(CountFormGrey(grab()) > 100000, 10000);
        QTest::qWait(300);
        QVERIFY(CountShowing(grab(), PyramidModel::Background()) < 1000);

        // The button has the keyboard's focus in the window weston made active.
        QVERIFY(display.Run(QStringLiteral("xdotool"),
            {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(outputWindow)}));
        QElapsedTimer clock;
        QVERIFY(display.Run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("space")}));
        clock.start();
        QTRY_VERIFY_WITH_TIMEOUT(CountShowing(grab(), PyramidModel::Background()) > 100000, 5000);
        const qint64 firstShown = clock.elapsed();
        qInfo("the first frame showed %lld ms after the key was sent", firstShown);
        // One period to the first tick, then the frame; the rest is the
        // compositor's repaint and the grab.
        QVERIFY2(firstShown < 1500, qPrintable(QStringLiteral("%1 ms").arg(firstShown)));

        // The animation goes on showing: a second's worth of grabs differ.
        QList<QImage> pictures;
        for (int i = 0; i < 6; ++i) {
            QTest::qWait(200);
            pictures.append(grab());
        }
        int changes = 0;
        for (qsizetype i = 1; i < pictures.size(); ++i)
            changes += pictures[i] != pictures[i - 1] ? 1 : 0;
        QVERIFY2(
            changes >= 4, qPrintable(QStringLiteral("the picture changed %1 times in 5 looks").arg(changes)));

        program.Stop();
        QCOMPARE(QString::fromLocal8Bit(program.readAllStandardError()), QString());
    }
};

QTEST_GUILESS_MAIN(WaylandTest)
#include "wayland_test.moc"
