// The real pyramid.exe under Wine, on this test's own X server and in the
// tests' own Wine prefix, driven and watched from outside as a user would:
// its window, its picture after a click or a key press, its exit status when
// closed, and what it says when a library or OpenGL itself is missing.
//
// Wine keeps the picture of an OpenGL child window in an off-screen X window
// of its own (the one window of the drawing area's size outside the form's),
// which holds what the program presented. Wine 10 composites it onto the
// form, where the user sees it, and there the picture is checked on the
// screen; Wine 8 does not, and leaves the drawing area black on the screen
// (with or without a window manager), so the off-screen window is all there
// is to check. Which of the two a Wine does is read off the screen.

#include "tests/support/keys.h"
#include "tests/support/layout.h"
#include "tests/support/picture.h"
#include "tests/support/private_display.h"
#include "tests/support/process.h"
#include "tests/support/pyramid_model.h"
#include "tests/support/wine.h"
#include "tests/support/x11.h"

#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>

#include <functional>
#include <optional>
#include <vector>

namespace {

// Wine's own view: the tests' prefix, and nothing on standard error but
// what the program writes itself.
QProcessEnvironment WineEnvironment(const QString& display = {})
{
    return Wine::Environment(QStringLiteral(PYRAMID_WINE_PREFIX), display);
}

void EndWineSession()
{
    Wine::EndSession(QStringLiteral(PYRAMID_WINE_PREFIX));
}

using WineProgram = Wine::Program;

WineProgram StartPyramid(const QString& display = {}, const QString& dllOverrides = {})
{
    QProcessEnvironment environment = WineEnvironment(display);
    if (!dllOverrides.isEmpty())
        environment.insert(QStringLiteral("WINEDLLOVERRIDES"), dllOverrides);
    return {QStringLiteral(PYRAMID_WINDOWS_EXECUTABLE), {}, environment};
}

// The form's window and the off-screen window that holds its drawing area's
// picture, once both exist.
struct Windows {
    xcb_window_t form = XCB_WINDOW_NONE;
    QRect client;
    xcb_window_t picture = XCB_WINDOW_NONE;
};

std::optional<Windows> WaitForWindows(const XDisplay& display)
{
    return WaitFor(
        [&]() -> std::optional<Windows> {
            // A window's contents can be read once it can be seen (mapped,
            // with its parents), and only then can it take the focus.
            const std::optional<xcb_window_t> form = display.FindWindowNamed(Designed::Caption());
            if (!form || display.Picture(*form).isNull())
                return std::nullopt;
            const QRect client = display.Geometry(*form);
            const std::vector<xcb_window_t> pictures = display.WindowsOfSize(Designed::Area().size(), *form);
            if (client.isNull() || pictures.size() != 1 || display.Picture(pictures.front()).isNull())
                return std::nullopt;
            return Windows {*form, client, pictures.front()};
        },
        60000);
}

using PictureReader = std::function<QImage()>;

// The tick from first on whose frame picture shows, or nothing.
std::optional<int> WaitForTickShown(const PictureReader& picture, int first)
{
    return WaitFor([&] { return TickShown(picture(), first, Designed::Area().size()); }, 5000);
}

// The drawing area as the screen shows it, at its place in the form, and as
// its off-screen window holds it.
QImage AreaOnScreen(const XDisplay& display, const Windows& windows)
{
    return display.Grab(
        QRect(windows.client.topLeft() + Designed::Area().topLeft(), Designed::Area().size()));
}

QImage AreaOffScreen(const XDisplay& display, const Windows& windows)
{
    return display.Picture(windows.picture);
}

// Where the user sees the drawing area's picture, once the program has
// presented a frame: on the screen where Wine composites the area onto the
// form, else only in the off-screen window. Nothing if no frame of the
// pyramid was presented.
std::optional<PictureReader> PictureSeen(const XDisplay& display, const Windows& windows)
{
    const PictureReader offScreen = [&display, windows] { return AreaOffScreen(display, windows); };
    const PictureReader onScreen = [&display, windows] { return AreaOnScreen(display, windows); };
    if (!WaitForTickShown(offScreen, 0))
        return std::nullopt;
    const bool composited
        = WaitFor([&] { return CountShowing(onScreen(), PyramidModel::Background()) > 0; }, 2000);
    qInfo("The drawing area's picture is read %s.",
        composited ? "on the screen, where Wine composites it onto the form"
                   : "from its off-screen window: Wine leaves the area black on the screen");
    return composited ? onScreen : offScreen;
}

} // namespace

class WineProgramTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("this test drives the program through an X server");
        for (const char* tool : {"xdotool", "Xvfb"})
            QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(), tool);
        // The Windows tests before may have left a session without a display.
        EndWineSession();
    }

    void cleanupTestCase() { EndWineSession(); }

    // Shown where the layout puts it, blank until the button is clicked, then
    // the pyramid as the model projects it, turning; closed from the window
    // system, it ends with status 0 and says nothing.
    void clickStartsTheAnimation()
    {
        const XDisplay display;
        WineProgram pyramid = StartPyramid();
        const std::optional<Windows> windows = WaitForWindows(display);
        QVERIFY2(windows, "no window Form1 with its drawing area appeared");

        // Without a window manager Wine draws no frame: the X window is the
        // client area, a border's width right of the frame's place and a
        // caption's height below it.
        QCOMPARE(windows->client.size(), Designed::ClientSize());
        const QPoint offset = windows->client.topLeft() - Designed::FramePosition();
        QVERIFY2(offset.x() > 0 && offset.x() <= 16 && offset.y() > 0 && offset.y() <= 48,
            qPrintable(
                QStringLiteral("client area at %1, %2").arg(windows->client.x()).arg(windows->client.y())));

        QTest::qWait(500);
        for (const QImage& area : {AreaOffScreen(display, *windows), AreaOnScreen(display, *windows)})
            QCOMPARE(CountShowing(area, PyramidModel::Background()), 0);

        const QPoint button = windows->client.topLeft() + Designed::Button().center();
        QVERIFY(display.Run(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(button.x()),
                QString::number(button.y()), QStringLiteral("click"), QStringLiteral("1")}));
        const std::optional<PictureReader> seen = PictureSeen(display, *windows);
        QVERIFY2(seen, "the program presented no frame of the pyramid");
        const std::optional<int> first = WaitForTickShown(*seen, 0);
        QVERIFY2(first, "the drawing area does not show the pyramid of any of the first ticks");
        QTest::qWait(300);
        const std::optional<int> later = WaitForTickShown(*seen, *first + 1);
        QVERIFY2(later, qPrintable(QStringLiteral("the pyramid does not turn on from tick %1").arg(*first)));

        display.RequestClose(windows->form);
        const ProcessResult ended = pyramid.Result(20000);
        QVERIFY2(ended.ExitedWith(0), qPrintable(ended.Describe()));
        QCOMPARE(ended.standardError, QString());
        QCOMPARE(ended.standardOutput, QString());
    }

    // The button has the focus once the window has: Space, Return and the
    // keypad's Enter press it; other keys leave it alone.
    void keysPressTheFocusedButton_data() { AddButtonKeyRows(); }

    void keysPressTheFocusedButton()
    {
        QFETCH(QString, key);
        QFETCH(bool, presses);
        const XDisplay display;
        WineProgram pyramid = StartPyramid();
        const std::optional<Windows> windows = WaitForWindows(display);
        QVERIFY2(windows, "no window Form1 with its drawing area appeared");

        QVERIFY(display.Run(QStringLiteral("xdotool"),
            {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(windows->form)}));
        QTest::qWait(300);
        QCOMPARE(CountShowing(AreaOffScreen(display, *windows), PyramidModel::Background()), 0);
        QVERIFY(display.Run(
            QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), key}));
        if (presses) {
            const std::optional<PictureReader> seen = PictureSeen(display, *windows);
            QVERIFY2(seen, "the key did not start the animation");
            QVERIFY2(WaitForTickShown(*seen, 0), "the drawing area does not show the pyramid");
        } else {
            QTest::qWait(600);
            for (const QImage& area : {AreaOffScreen(display, *windows), AreaOnScreen(display, *windows)})
                QCOMPARE(CountShowing(area, PyramidModel::Background()), 0);
        }

        display.RequestClose(windows->form);
        const ProcessResult ended = pyramid.Result(20000);
        QVERIFY2(ended.ExitedWith(0), qPrintable(ended.Describe()));
        QCOMPARE(ended.standardError, QString());
    }

    // Answered on standard output before anything is loaded; the Win32
    // back-end takes no options of its own to list.
    void versionAndHelpNeedNoWindow()
    {
        const ProcessResult version = WineProgram(
            QStringLiteral(PYRAMID_WINDOWS_EXECUTABLE), {QStringLiteral("--version")}, WineEnvironment())
                                          .Result(30000);
        QVERIFY2(version.ExitedWith(0), qPrintable(version.Describe()));
        QCOMPARE(version.standardOutput, QStringLiteral("pyramid " PYRAMID_VERSION "\n"));

        const ProcessResult help = WineProgram(
            QStringLiteral(PYRAMID_WINDOWS_EXECUTABLE), {QStringLiteral("-h")}, WineEnvironment())
                                       .Result(30000);
        QVERIFY2(help.ExitedWith(0), qPrintable(help.Describe()));
        const QString& usage = help.standardOutput;
        QVERIFY2(usage.startsWith(QLatin1String("Usage: pyramid [--help | --version]\n")), qPrintable(usage));
        QVERIFY2(!usage.contains(QLatin1String("Qt")), qPrintable(usage));
        QCOMPARE(help.standardError, QString());
    }

    // Wine told not to load a library: the program's own line, status 1.
    void missingLibraryIsSaidInOneLine_data()
    {
        QTest::addColumn<QString>("overrides");
        QTest::addColumn<QString>("line");
        QTest::newRow("opengl32") << QStringLiteral("opengl32=d")
                                  << QStringLiteral("Could not load OpenGL from opengl32.dll\n");
        QTest::newRow("glu32") << QStringLiteral("glu32=d")
                               << QStringLiteral("Could not load library: glu32.dll\n");
    }

    void missingLibraryIsSaidInOneLine()
    {
        QFETCH(QString, overrides);
        QFETCH(QString, line);
        const ProcessResult ended = StartPyramid({}, overrides).Result(30000);
        QVERIFY2(ended.ExitedWith(1), qPrintable(ended.Describe()));
        QCOMPARE(ended.standardError, line);
        QCOMPARE(ended.standardOutput, QString());
    }

    // On an X server without GLX, Wine offers no pixel format: the context
    // dialog names that step. Cancel ends the program with status 1; OK goes
    // on with a window that draws nothing and closes normally.
    void noOpenGLOnTheDisplayIsReportedInTheDialog_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("status");
        QTest::newRow("Cancel ends the program") << QStringLiteral("cancel") << 1;
        QTest::newRow("OK goes on") << QStringLiteral("ok") << 0;
    }

    void noOpenGLOnTheDisplayIsReportedInTheDialog()
    {
        QFETCH(QString, answer);
        QFETCH(int, status);

        PrivateDisplay server;
        QVERIFY2(server.Start(QStringLiteral("Xvfb"),
                     {QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                         QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-extension"),
                         QStringLiteral("GLX")}),
            qPrintable(server.Error()));
        const QString noGlx = server.Name();

        EndWineSession();
        auto endSession = qScopeGuard([] { EndWineSession(); });
        WineProgram pyramid = StartPyramid(noGlx);
        const ProcessResult answered = WineProgram(QStringLiteral(PYRAMID_ANSWER_ERROR_DIALOG),
            {answer, QStringLiteral("60")}, WineEnvironment(noGlx))
                                           .Result(70000);
        QVERIFY2(answered.ExitedWith(0), qPrintable(answered.Describe()));
        // The failure, then what to do about it, then what OK and Cancel do.
        const QStringList lines = answered.standardOutput.split(QLatin1Char('\n'));
        QCOMPARE(lines.value(0), QStringLiteral("title: pyramid"));
        const QStringList message = lines.value(1).split(QStringLiteral("||"));
        QCOMPARE(message.size(), 3);
        QCOMPARE(message[0], QStringLiteral("message: LOpenGLCreateContext ChoosePixelFormat failed"));
        QVERIFY2(message[1].contains(QLatin1String("GLX")), qPrintable(message[1]));
        QCOMPARE(message[2],
            QStringLiteral("Press OK to ignore the error and go on, or Cancel to end the program."));

        if (status == 0) {
            const std::optional<xcb_window_t> form
                = WaitFor([&] { return server.FindWindowNamed(Designed::Caption()); }, 30000);
            QVERIFY2(form, "no window Form1 appeared after OK");
            QTest::qWait(500);
            server.RequestClose(*form);
        }
        const ProcessResult ended = pyramid.Result(20000);
        QVERIFY2(ended.ExitedWith(status), qPrintable(ended.Describe()));
        QCOMPARE(ended.standardError, QString());
    }
};

QTEST_MAIN(WineProgramTest)
#include "wine_program_test.moc"
