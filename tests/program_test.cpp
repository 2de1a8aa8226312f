// The real executable as a user meets it: started on the X server, its button
// pressed with the pointer, closed from the window system.

#include "tests/support/picture.h"
#include "tests/support/pyramid_model.h"
#include "tests/support/screen.h"
#include "tests/support/x11.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>

#include <optional>

namespace {

// Runs xdotool with the space-separated arguments; its standard output, or
// nothing if it failed.
std::optional<QString> Xdotool(const QString& arguments)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments.split(QLatin1Char(' ')));
    if (!xdotool.waitForFinished(10000) || xdotool.exitStatus() != QProcess::NormalExit
        || xdotool.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(xdotool.readAllStandardOutput()).trimmed();
}

// Where the drawing area lies on the screen when the window is at its
// designed place.
const QRect Area(257 + 16, 145 + 8, 558, 466);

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

    void startPressWatchAndClose()
    {
        QProcess program;
        program.start(QStringLiteral(PYRAMID_EXECUTABLE), {});
        QVERIFY(program.waitForStarted());
        auto stop = qScopeGuard([&] {
            if (program.state() != QProcess::NotRunning) {
                program.kill();
                program.waitForFinished();
            }
        });

        const std::optional<QString> window
            = Xdotool(QStringLiteral("search --sync --onlyvisible --all --pid %1 --name ^Form1$")
                          .arg(program.processId()));
        QVERIFY2(window && !window->isEmpty(), "no window titled Form1 appeared");
        const std::optional<QString> geometry
            = Xdotool(QStringLiteral("getwindowgeometry --shell ") + *window);
        QVERIFY(geometry);
        for (const char* expected : {"X=257", "Y=145", "WIDTH=687", "HEIGHT=491"})
            QVERIFY2(geometry->contains(QLatin1String(expected)), qPrintable(*geometry));

        QTest::qWait(300);
        QCOMPARE(CountShowing(GrabScreen(Area), PyramidModel::Background()), 0);

        // Press the button where it is on screen.
        QVERIFY(Xdotool(QStringLiteral("mousemove --sync 891 379 click 1")));
        QTRY_VERIFY_WITH_TIMEOUT(CountShowing(GrabScreen(Area), PyramidModel::Background()) > 100000, 3000);
        const QImage one = GrabScreen(Area);
        QTest::qWait(350);
        const QImage later = GrabScreen(Area);
        QVERIFY2(one != later, "the pyramid does not turn");

        XDisplay().RequestClose(window->toUInt());
        QVERIFY(program.waitForFinished(5000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(QString::fromLocal8Bit(program.readAllStandardError()), QString());
    }

    // The focused button is pressed from the keyboard by Space, Return and
    // the keypad's Enter; other keys leave it alone.
    void keyboard_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("presses");
        QTest::newRow("Space") << QStringLiteral("space") << true;
        QTest::newRow("Return") << QStringLiteral("Return") << true;
        QTest::newRow("keypad Enter") << QStringLiteral("KP_Enter") << true;
        QTest::newRow("a letter") << QStringLiteral("a") << false;
    }

    void keyboard()
    {
        QFETCH(QString, key);
        QFETCH(bool, presses);

        QProcess program;
        program.start(QStringLiteral(PYRAMID_EXECUTABLE), {});
        QVERIFY(program.waitForStarted());
        auto stop = qScopeGuard([&] {
            program.kill();
            program.waitForFinished();
        });
        const std::optional<QString> window
            = Xdotool(QStringLiteral("search --sync --onlyvisible --all --pid %1 --name ^Form1$")
                          .arg(program.processId()));
        QVERIFY2(window && !window->isEmpty(), "no window titled Form1 appeared");
        // The window gets the keyboard's focus, and with it the button, the
        // window's only control that takes it.
        QVERIFY(Xdotool(QStringLiteral("windowfocus --sync ") + *window));
        QTest::qWait(300);
        QVERIFY(Xdotool(QStringLiteral("key --clearmodifiers ") + key));
        if (presses) {
            QTRY_VERIFY_WITH_TIMEOUT(
                CountShowing(GrabScreen(Area), PyramidModel::Background()) > 100000, 3000);
        } else {
            QTest::qWait(600);
            QCOMPARE(CountShowing(GrabScreen(Area), PyramidModel::Background()), 0);
        }
    }

    // The toolkit's own standard options reach it.
    void toolkitOptions()
    {
        QProcess program;
        program.start(QStringLiteral(PYRAMID_EXECUTABLE),
            {QStringLiteral("-qwindowgeometry"), QStringLiteral("500x400+30+40"),
                QStringLiteral("-qwindowtitle"), QStringLiteral("Other")});
        QVERIFY(program.waitForStarted());
        auto stop = qScopeGuard([&] {
            program.kill();
            program.waitForFinished();
        });
        const std::optional<QString> window
            = Xdotool(QStringLiteral("search --sync --onlyvisible --all --pid %1 --name ^Other$")
                          .arg(program.processId()));
        QVERIFY2(window && !window->isEmpty(), "no window titled Other appeared");
        const std::optional<QString> geometry
            = Xdotool(QStringLiteral("getwindowgeometry --shell ") + *window);
        QVERIFY(geometry);
        for (const char* expected : {"X=30", "Y=40", "WIDTH=500", "HEIGHT=400"})
            QVERIFY2(geometry->contains(QLatin1String(expected)), qPrintable(*geometry));
    }
};

QTEST_MAIN(ProgramTest)
#include "program_test.moc"
