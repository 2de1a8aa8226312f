// The program's window as a desktop knows it, read from one launch: the icon
// it offers, in every size the program carries and as the very images it
// carries, and the class by which the menu entry finds its windows on X11.

#include "tests/support/installation.h"

#include <QSettings>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// The images of a window's _NET_WM_ICON property: width, height, then that
// many ARGB pixels, image after image.
QList<QImage> WindowIcons(xcb_window_t window)
{
    const ProcessResult property = Command(QStringLiteral("xprop"),
        {QStringLiteral("-len"), QStringLiteral("4000000"), QStringLiteral("-id"), QString::number(window),
            QStringLiteral("-notype"), QStringLiteral("-f"), QStringLiteral("_NET_WM_ICON"),
            QStringLiteral("32c"), QStringLiteral("_NET_WM_ICON")});
    QList<QImage> images;
    const qsizetype equals = property.standardOutput.indexOf(QLatin1Char('='));
    if (!property.ExitedWith(0) || equals < 0)
        return images;
    const QStringList fields = property.standardOutput.mid(equals + 1).split(QLatin1Char(','));
    qsizetype at = 0;
    while (at + 2 <= fields.size()) {
        const int width = fields[at].trimmed().toInt();
        const int height = fields[at + 1].trimmed().toInt();
        at += 2;
        if (width <= 0 || height <= 0 || at + qsizetype(width) * height > fields.size())
            break;
        QImage image(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, fields[at++].trimmed().toUInt());
        images.append(image);
    }
    return images;
}

} // namespace

class DesktopIdentityTest : public QObject {
    Q_OBJECT

private slots:
    // One launch: every test here reads the same window.
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("No X display to start the program on.");
        if (!HasTool("xdotool") || !HasTool("xprop"))
            return;
        FProgram = std::make_unique<RunningProgram>(QStringLiteral(PYRAMID_EXECUTABLE));
        FWindow = FProgram->MainWindow();
        QVERIFY2(FWindow != XCB_WINDOW_NONE, "the main window did not appear");
    }

    void cleanupTestCase() { FProgram.reset(); }

    void windowOffersEveryIconSize()
    {
        const QList<QImage> offered = WindowIcons(FWindow);
        QList<int> sizes;
        for (const QImage& image : offered)
            sizes.append(image.width());
        std::sort(sizes.begin(), sizes.end(), std::greater<>());
        QCOMPARE(sizes, IconSizes());
        for (const QImage& image : offered) {
            QCOMPARE(image.height(), image.width());
            // The very images carried in the program, with their transparency.
            QVERIFY2(Difference(image, SourceIcon(image.width())) <= 1,
                qPrintable(QString::number(image.width())));
            QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
            QCOMPARE(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 255);
        }
    }

    // A desktop tells the menu entry's windows by their class, on X11.
    void menuEntryKnowsTheWindow()
    {
        const ProcessResult wmClass = Command(QStringLiteral("xprop"),
            {QStringLiteral("-id"), QString::number(FWindow), QStringLiteral("WM_CLASS")});
        QVERIFY2(wmClass.ExitedWith(0), qPrintable(wmClass.Describe()));

        QSettings desktop(
            SourceFile(QStringLiteral("app/%1.desktop").arg(ProgramId())), QSettings::IniFormat);
        desktop.beginGroup(QStringLiteral("Desktop Entry"));
        const QString entryClass = desktop.value(QStringLiteral("StartupWMClass")).toString();
        QVERIFY(!entryClass.isEmpty());
        // WM_CLASS(STRING) = "instance", "class"
        QCOMPARE(wmClass.standardOutput.section(QLatin1Char('"'), 3, 3), entryClass);
    }

private:
    std::unique_ptr<RunningProgram> FProgram;
    xcb_window_t FWindow = XCB_WINDOW_NONE;
};

QTEST_GUILESS_MAIN(DesktopIdentityTest)
#include "desktop_identity_test.moc"
