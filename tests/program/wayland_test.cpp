// The real program on a Wayland compositor that keeps to the letter of the
// protocol: weston, drawing into a window of an X server of the test's own.
// With the pointer kept away, a key press starts the animation, and its
// frames must show at once and keep coming; the window names the program.

#include "tests/support/picture.h"
#include "tests/support/private_display.h"
#include "tests/support/process.h"
#include "tests/support/pyramid_model.h"
#include "tests/support/qtry.h"
#include "tests/support/time_factor.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The window's own grey, which Qt paints behind its controls.
int CountFormGrey(const QImage& image)
{
    const PyramidModel::Colour grey {239.0f / 255.0f, 239.0f / 255.0f, 239.0f / 255.0f};
    return CountShowing(image, grey);
}

// The arguments of each request a client made of an object of the
// interface, as the Wayland library tells them under WAYLAND_DEBUG: a line
// "-> INTERFACE@ID.REQUEST(ARGUMENTS)", the object's number after another
// sign in some versions ("#"), and more before the arrow in some.
QStringList Requests(const QString& log, const QString& interface, const QString& request)
{
    const QRegularExpression line(
        QStringLiteral("-> %1[^\\w\\s]\\d+\\.%2\\((.*)\\)$")
            .arg(QRegularExpression::escape(interface), QRegularExpression::escape(request)),
        QRegularExpression::MultilineOption);
    QStringList arguments;
    for (auto match = line.globalMatch(log); match.hasNext();)
        arguments << match.next().captured(1);
    return arguments;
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

    // Each test function gets an X server with weston in a window of it,
    // and the environment that starts a program on weston.
    void init()
    {
        FDisplay = std::make_unique<PrivateDisplay>();
        QVERIFY2(FDisplay->Start(QStringLiteral("Xvfb"),
                     {QStringLiteral("-noreset"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                         QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x1024x24")}),
            qPrintable(FDisplay->Error()));
        // The pointer stays outside the compositor's window throughout.
        QVERIFY(FDisplay->Run(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QStringLiteral("1250"), QStringLiteral("1000")}));

        FRuntimeDirectory = std::make_unique<QTemporaryDir>();
        FEnvironment = FDisplay->Environment(FRuntimeDirectory->path());
        const QString socket = QStringLiteral("pyramid-test-weston");
        FCompositor = std::make_unique<ChildProcess>();
        FCompositor->setProcessEnvironment(FEnvironment);
        FCompositor->setStandardOutputFile(QProcess::nullDevice());
        FCompositor->setStandardErrorFile(FRuntimeDirectory->filePath(QStringLiteral("weston.log")));
        FCompositor->start(QStringLiteral("weston"),
            {QStringLiteral("--backend=x11-backend.so"), QStringLiteral("--socket=") + socket,
                QStringLiteral("--width=900"), QStringLiteral("--height=650"), QStringLiteral("--no-config"),
                QStringLiteral("--idle-time=0"), QStringLiteral("--use-pixman")});
        QVERIFY(FCompositor->waitForStarted());
        const std::optional<QString> output = FDisplay->Run(QStringLiteral("xdotool"),
            {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                QStringLiteral("--class"), QStringLiteral("weston")},
            10000);
        QVERIFY2(output && !output->isEmpty(), "weston's window did not appear");
        FOutputWindow = output->split(QLatin1Char('\n')).first().toUInt();
        const QString socketPath = FRuntimeDirectory->filePath(socket);
        const QDeadlineTimer socketDeadline(10000);
        while (!QFileInfo::exists(socketPath) && !socketDeadline.hasExpired())
            QTest::qWait(50);
        QVERIFY2(QFileInfo::exists(socketPath), "weston made no socket");

        FEnvironment.remove(QStringLiteral("DISPLAY"));
        FEnvironment.insert(QStringLiteral("WAYLAND_DISPLAY"), socket);
        FEnvironment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        // Mesa draws in software from the start, as it ends up doing on the
        // test's machine, which has no graphics device for it to look for
        // (Mesa 26 writes to standard error about each device it fails to
        // find).
        FEnvironment.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
    }

    void cleanup()
    {
        FCompositor.reset();
        FRuntimeDirectory.reset();
        FDisplay.reset();
    }

    void framesShowWithThePointerStill()
    {
        PrivateDisplay& display = *FDisplay;
        const unsigned outputWindow = FOutputWindow;
        ChildProcess program;
        program.setProcessEnvironment(FEnvironment);
        program.start(QStringLiteral(PYRAMID_EXECUTABLE), {});
        QVERIFY(program.waitForStarted());

        const auto grab = [&] { return display.Grab(display.Geometry(outputWindow)); };
        // The window is up once its grey shows; nothing is drawn yet (a few
        // pixels of the light green are the icon's, in the title bar).
        PYRAMID_QTRY(QTRY_VERIFY_WITH_TIMEOUT(CountFormGrey(grab()) > 100000, 10000));
        QTest::qWait(300);
        QVERIFY(CountShowing(grab(), PyramidModel::Background()) < 1000);

        // The button has the keyboard's focus in the window weston made active.
        QVERIFY(display.Run(QStringLiteral("xdotool"),
            {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(outputWindow)}));
        const std::optional<int> factor = TimeFactor();
        QVERIFY2(factor.has_value(), "PYRAMID_TIME_FACTOR is not a whole number above 0");
        QElapsedTimer clock;
        QVERIFY(display.Run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("space")}));
        clock.start();
        PYRAMID_QTRY(QTRY_VERIFY_WITH_TIMEOUT(
            CountShowing(grab(), PyramidModel::Background()) > 100000, 5000 * *factor));
        const qint64 firstShown = clock.elapsed();
        qInfo("the first frame showed %lld ms after the key was sent", firstShown);
        // One period to the first tick, then the frame; the rest is the
        // compositor's repaint and the grab: within 1.5 s at native speed.
        const qint64 bound = qint64 {1500} * *factor;
        QVERIFY2(
            firstShown < bound, qPrintable(QStringLiteral("%1 ms, over %2 ms").arg(firstShown).arg(bound)));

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

    // A Wayland desktop knows a window's program by the id the window
    // carries, which names the program's menu entry: from there it takes the
    // name and icon it shows for the window.
    void windowsNameTheMenuEntry()
    {
        const QString id = QStringLiteral(PYRAMID_ID);
        QVERIFY(QFileInfo::exists(QStringLiteral(PYRAMID_SOURCE_DIR "/app/%1.desktop").arg(id)));

        // The client library tells every request the program makes.
        QProcessEnvironment environment = FEnvironment;
        environment.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("client"));
        ChildProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(PYRAMID_EXECUTABLE), {});
        QVERIFY(program.waitForStarted());
        QByteArray requests;
        const auto requestsSoFar = [&] {
            requests += program.readAllStandardError();
            return QString::fromLocal8Bit(requests);
        };
        const auto toplevelRequests = [&](const char* request) {
            return Requests(requestsSoFar(), QStringLiteral("xdg_toplevel"), QString::fromLatin1(request));
        };
        PYRAMID_QTRY(QTRY_VERIFY_WITH_TIMEOUT(
            toplevelRequests("set_title").contains(QStringLiteral("\"Form1\"")), 10000));
        QTest::qWait(300);
        QCOMPARE(toplevelRequests("set_app_id"), QStringList {QLatin1Char('"') + id + QLatin1Char('"')});
    }

private:
    std::unique_ptr<PrivateDisplay> FDisplay;
    std::unique_ptr<QTemporaryDir> FRuntimeDirectory;
    std::unique_ptr<ChildProcess> FCompositor;
    QProcessEnvironment FEnvironment;
    unsigned FOutputWindow = 0;
};

QTEST_GUILESS_MAIN(WaylandTest)
#include "wayland_test.moc"
