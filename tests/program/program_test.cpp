// The real executable as a user meets it: started on the X server, its button
// pressed with the pointer, closed from the window system.

#include "tests/support/keys.h"
#include "tests/support/layout.h"
#include "tests/support/picture.h"
#include "tests/support/process.h"
#include "tests/support/pyramid_model.h"
#include "tests/support/qtry.h"
#include "tests/support/screen.h"
#include "tests/support/x11.h"

#include <QGuiApplication>
#include <QStandardPaths>
#include <QTest>

namespace {

// The program, started on this test's display with arguments; the window it
// shows titled title, 0 if none appears.
xcb_window_t StartProgram(
    ChildProcess& program, const QStringList& arguments = {}, const QString& title = Designed::Caption())
{
    program.start(QStringLiteral(PYRAMID_EXECUTABLE), arguments);
    if (!program.waitForStarted())
        return XCB_WINDOW_NONE;
    return XDisplay().FindWindow(program.processId(), title);
}

// Where the drawing area lies on the screen when the window's client area
// is at client.
QRect AreaOnScreen(const QRect& client)
{
    return Designed::Area().translated(client.topLeft());
}

} // namespace

class ProgramTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("this test drives the program through an X server");
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(), "xdotool is missing");
    }

    void clickStartsTheAnimationClosingEndsIt()
    {
        ChildProcess program;
        const xcb_window_t window = StartProgram(program);
        QVERIFY2(window != XCB_WINDOW_NONE, "no window titled Form1 appeared");
        const XDisplay display;
        // Without a window manager, the window's frame is its client area.
        const QRect client = display.Geometry(window);
        QCOMPARE(client, QRect(QPoint(257, 145), QSize(687, 491)));

        QTest::qWait(300);
        const QRect area = AreaOnScreen(client);
        QCOMPARE(CountShowing(GrabScreen(area), PyramidModel::Background()), 0);

        // Press the button where it is on screen.
        const QPoint button = client.topLeft() + Designed::Button().center();
        QVERIFY(display.Run(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(button.x()),
                QString::number(button.y()), QStringLiteral("click"), QStringLiteral("1")}));
        PYRAMID_QTRY(QTRY_VERIFY_WITH_TIMEOUT(ScreenShowsAFrame(area), 3000));
        const QImage one = GrabScreen(area);
        QTest::qWait(350);
        const QImage later = GrabScreen(area);
        QVERIFY2(one != later, "the pyramid does not turn");

        display.RequestClose(window);
        const ProcessResult result = program.Result(5000);
        QVERIFY2(result.ExitedWith(0), qPrintable(result.Describe()));
        QCOMPARE(result.standardError, QString());
    }

    // The focused button is pressed from the keyboard by Space, Return and
    // the keypad's Enter; other keys leave it alone.
    void keysPressTheFocusedButton_data() { AddButtonKeyRows(); }

    void keysPressTheFocusedButton()
    {
        QFETCH(QString, key);
        QFETCH(bool, presses);

        ChildProcess program;
        const xcb_window_t window = StartProgram(program);
        QVERIFY2(window != XCB_WINDOW_NONE, "no window titled Form1 appeared");
        const XDisplay display;
        const QRect area = AreaOnScreen(display.Geometry(window));
        // The window gets the keyboard's focus, and with it the button, the
        // window's only control that takes it.
        QVERIFY(display.Run(QStringLiteral("xdotool"),
            {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window)}));
        QTest::qWait(300);
        QVERIFY(display.Run(
            QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), key}));
        if (presses) {
            PYRAMID_QTRY(QTRY_VERIFY_WITH_TIMEOUT(ScreenShowsAFrame(area), 3000));
        } else {
            QTest::qWait(600);
            QCOMPARE(CountShowing(GrabScreen(area), PyramidModel::Background()), 0);
        }
    }

    // The toolkit's own standard options reach it.
    void toolkitOptionsReachTheToolkit()
    {
        ChildProcess program;
        const xcb_window_t window = StartProgram(program,
            {QStringLiteral("-qwindowgeometry"), QStringLiteral("500x400+30+40"),
                QStringLiteral("-qwindowtitle"), QStringLiteral("Other")},
            QStringLiteral("Other"));
        QVERIFY2(window != XCB_WINDOW_NONE, "no window titled Other appeared");
        QCOMPARE(XDisplay().Geometry(window), QRect(30, 40, 500, 400));
    }
};

QTEST_MAIN(ProgramTest)
#include "program_test.moc"
