// pyramid.exe as a Windows screen reader reads it: under Wine, on this test's
// own X server, through Microsoft Active Accessibility
// (tests/windows/read_accessible.cpp). The form, its button and its drawing
// area are named as the form's layout says, and the button has the
// keyboard's focus; the form and the button are the objects Windows makes
// for their windows (Wine gives every such object the role "client", and
// implements no default action; Windows gives the button the role "push
// button" and its press as the default action). The drawing area is an
// object of the program's own: a graphic, described as the layout says,
// where the area is on the screen, and described anew once the button has
// started the animation.

#include "tests/support/layout.h"
#include "tests/support/wine.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTest>

namespace {

// What read_accessible.exe says of each window, by its class; nothing, with
// failure saying why, where it fails.
QMap<QString, QString> ReadAccessible(const QString& prefix, QString& failure)
{
    const ProcessResult read
        = Wine::Program(QStringLiteral(PYRAMID_READ_ACCESSIBLE), {}, Wine::Environment(prefix)).Result(40000);
    if (!read.ExitedWith(0)) {
        failure = read.Describe();
        return {};
    }
    // What a screen reader read, for whoever reads the test's output.
    qInfo().noquote() << "read_accessible.exe read:\n" + read.standardOutput.trimmed();
    QMap<QString, QString> lines;
    for (const QString& line : read.standardOutput.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype colon = line.indexOf(QStringLiteral(": "));
        lines.insert(line.left(colon), line.mid(colon + 2));
    }
    return lines;
}

// The drawing area's object as read_accessible.exe gives it: a graphic (40,
// ROLE_SYSTEM_GRAPHIC), named, described, at its place on the screen.
QString AreaObject(const QRect& onScreen, std::string_view description)
{
    const TComponentLayout& area = Designed::Component(TComponentKind::OpenGLControl);
    return QStringLiteral("name \"%1\", role 40, description \"%2\", at %3,%4 %5x%6")
        .arg(Designed::Text(area.AccessibleName), Designed::Text(description))
        .arg(onScreen.x())
        .arg(onScreen.y())
        .arg(onScreen.width())
        .arg(onScreen.height());
}

} // namespace

class WineAccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("this test runs the program on an X server");
        Wine::EndSession(QStringLiteral(PYRAMID_WINE_PREFIX));
    }

    void cleanupTestCase() { Wine::EndSession(QStringLiteral(PYRAMID_WINE_PREFIX)); }

    void screenReadersGetNamesFocusAndTheAreaAsAGraphicInStep()
    {
        const QString prefix = QStringLiteral(PYRAMID_WINE_PREFIX);
        const XDisplay display;
        Wine::Program pyramid(QStringLiteral(PYRAMID_WINDOWS_EXECUTABLE), {}, Wine::Environment(prefix));
        const std::optional<Wine::Form> form = Wine::WaitForForm(display, Designed::Caption());
        QVERIFY2(form, "no window Form1 appeared");

        QString failure;
        QMap<QString, QString> read = ReadAccessible(prefix, failure);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // The form's and the button's as Windows has them, less their roles
        // and places, which are Wine's own.
        QStringList system;
        for (const QString& window : {QStringLiteral("PyramidForm"), QStringLiteral("Button")})
            system << window + QStringLiteral(": ")
                    + read.value(window).remove(QRegularExpression(QStringLiteral(", role [0-9]+|, at .*$")));
        const TComponentLayout& area = Designed::Component(TComponentKind::OpenGLControl);
        const TComponentLayout& button = Designed::Component(TComponentKind::Button);
        QCOMPARE(system,
            QStringList({QStringLiteral("PyramidForm: name \"%1\"").arg(Designed::Caption()),
                QStringLiteral("Button: name \"%1\", focused").arg(Designed::Text(button.Caption))}));
        const QRect onScreen = Designed::Area().translated(form->client.topLeft());
        QCOMPARE(
            read.value(QStringLiteral("PyramidGLArea")), AreaObject(onScreen, area.AccessibleDescription));

        const QPoint press = form->client.topLeft() + Designed::Button().center();
        QVERIFY(display.Run(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(press.x()),
                QString::number(press.y()), QStringLiteral("click"), QStringLiteral("1")}));
        const QString animated = AreaObject(onScreen, area.AnimatedDescription);
        const QDeadlineTimer deadline(10000);
        do {
            read = ReadAccessible(prefix, failure);
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
        } while (read.value(QStringLiteral("PyramidGLArea")) != animated && !deadline.hasExpired());
        QCOMPARE(read.value(QStringLiteral("PyramidGLArea")), animated);

        display.RequestClose(form->window);
        const ProcessResult ended = pyramid.Result(20000);
        QVERIFY2(ended.ExitedWith(0), qPrintable(ended.Describe()));
    }
};

QTEST_MAIN(WineAccessibilityTest)
#include "wine_accessibility_test.moc"
