// pyramid.exe on a scaled screen: under Wine in prefixes of their own whose
// LogPixels is 144 (150 %) and 192 (200 %), on this test's own X server. The
// window, its drawing area and its button are laid out at the scale, each
// place and size the layout's times dpi / 96, as Windows itself reports them
// (tests/windows/describe_form.cpp); after a click on the scaled button the
// picture fills the whole scaled area, as the projection model draws it at
// that size with the aspect ratio of the layout's client area.

#include "tests/support/layout.h"
#include "tests/support/wine.h"

#include <QGuiApplication>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>

#include <cmath>

namespace {

// A length of the layout at dpi, rounded to the nearest device pixel.
int Scaled(int logical, int dpi)
{
    return static_cast<int>(std::lround(logical * dpi / 96.0));
}

QRect Scaled(const QRect& logical, int dpi)
{
    return {Scaled(logical.x(), dpi), Scaled(logical.y(), dpi), Scaled(logical.width(), dpi),
        Scaled(logical.height(), dpi)};
}

QString Described(const QRect& place)
{
    return QStringLiteral("%1, %2, %3 x %4")
        .arg(place.x())
        .arg(place.y())
        .arg(place.width())
        .arg(place.height());
}

QString Prefix(int dpi)
{
    return QStringLiteral(PYRAMID_WINE_PREFIX "-%1").arg(dpi);
}

} // namespace

class WineScalingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("this test drives the program through an X server");
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(), "xdotool");
    }

    void layoutScalesWithTheScreen_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::newRow("150 %") << 144;
        QTest::newRow("200 %") << 192;
    }

    void layoutScalesWithTheScreen()
    {
        QFETCH(int, dpi);
        const QString prefix = Prefix(dpi);
        Wine::EndSession(prefix);
        auto endSession = qScopeGuard([&] { Wine::EndSession(prefix); });

        const XDisplay display;
        Wine::Program pyramid(QStringLiteral(PYRAMID_WINDOWS_EXECUTABLE), {}, Wine::Environment(prefix));
        const std::optional<Wine::Form> form = Wine::WaitForForm(display, Designed::Caption());
        QVERIFY2(form, "no window Form1 appeared");

        // Without a window manager Wine draws no frame: the X window is the
        // client area, a border's width right of the frame's place and a
        // caption's height below it, both scaled.
        const QSize client(
            Scaled(Designed::ClientSize().width(), dpi), Scaled(Designed::ClientSize().height(), dpi));
        QCOMPARE(form->client.size(), client);
        const QPoint frame(
            Scaled(Designed::FramePosition().x(), dpi), Scaled(Designed::FramePosition().y(), dpi));
        const QPoint offset = form->client.topLeft() - frame;
        QVERIFY2(offset.x() > 0 && offset.x() <= Scaled(16, dpi) && offset.y() > 0
                && offset.y() <= Scaled(48, dpi),
            qPrintable(QStringLiteral("client area at %1, %2 for a frame at %3, %4")
                           .arg(form->client.x())
                           .arg(form->client.y())
                           .arg(frame.x())
                           .arg(frame.y())));

        // Windows' own view of the window and its children.
        const ProcessResult described
            = Wine::Program(QStringLiteral(PYRAMID_DESCRIBE_FORM), {}, Wine::Environment(prefix))
                  .Result(40000);
        QVERIFY2(described.ExitedWith(0), qPrintable(described.Describe()));
        const QRect area = Scaled(Designed::Area(), dpi);
        const QRect button = Scaled(Designed::Button(), dpi);
        QStringList lines = described.standardOutput.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        lines.sort();
        QCOMPARE(lines,
            QStringList({QStringLiteral("Button: ") + Described(button),
                QStringLiteral("PyramidGLArea: ") + Described(area),
                QStringLiteral("client: %1 x %2").arg(client.width()).arg(client.height()),
                QStringLiteral("dpi: %1").arg(dpi)}));

        const QPoint press = form->client.topLeft() + button.center();
        QVERIFY(display.Run(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(press.x()),
                QString::number(press.y()), QStringLiteral("click"), QStringLiteral("1")}));
        QVERIFY2(Wine::WaitForTickShown(display, *form, area, 0),
            "the drawing area does not show the pyramid of any of the first ticks filling it");

        display.RequestClose(form->window);
        const ProcessResult ended = pyramid.Result(20000);
        QVERIFY2(ended.ExitedWith(0), qPrintable(ended.Describe()));
        QCOMPARE(ended.standardError, QString());
    }
};

QTEST_MAIN(WineScalingTest)
#include "wine_scaling_test.moc"
