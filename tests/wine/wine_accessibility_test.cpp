// pyramid.exe as a Windows screen reader reads it: under Wine, on this test's
// own X server, through Microsoft Active Accessibility
// (tests/windows/read_accessible.cpp). The form, its button and its drawing
// area are named as the form's layout says, and the button has the
// keyboard's focus. (Wine gives every window's client object the role
// "client", and implements no default action; Windows gives the button the
// role "push button" and its press as the default action.)

#include "tests/support/layout.h"
#include "tests/support/wine.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QTest>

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

    void screenReadersGetNamesAndFocus()
    {
        const QString prefix = QStringLiteral(PYRAMID_WINE_PREFIX);
        const XDisplay display;
        Wine::Program pyramid(QStringLiteral(PYRAMID_WINDOWS_EXECUTABLE), {}, Wine::Environment(prefix));
        const std::optional<Wine::Form> form = Wine::WaitForForm(display, Designed::Caption());
        QVERIFY2(form, "no window Form1 appeared");

        const ProcessResult read
            = Wine::Program(QStringLiteral(PYRAMID_READ_ACCESSIBLE), {}, Wine::Environment(prefix))
                  .Result(40000);
        QVERIFY2(read.ExitedWith(0), qPrintable(read.Describe()));
        // Each window's class, and what MSAA says of it, without its role.
        QStringList lines;
        for (QString line : read.standardOutput.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            lines << line.remove(QRegularExpression(QStringLiteral(", role [0-9]+")));
        lines.sort();
        const TComponentLayout& area = Designed::Component(TComponentKind::OpenGLControl);
        const TComponentLayout& button = Designed::Component(TComponentKind::Button);
        QCOMPARE(lines,
            QStringList({QStringLiteral("Button: name \"%1\", focused").arg(Designed::Text(button.Caption)),
                QStringLiteral("PyramidForm: name \"%1\"").arg(Designed::Caption()),
                QStringLiteral("PyramidGLArea: name \"%1\"").arg(Designed::Text(area.AccessibleName))}));

        display.RequestClose(form->window);
        const ProcessResult ended = pyramid.Result(20000);
        QVERIFY2(ended.ExitedWith(0), qPrintable(ended.Describe()));
    }
};

QTEST_MAIN(WineAccessibilityTest)
#include "wine_accessibility_test.moc"
