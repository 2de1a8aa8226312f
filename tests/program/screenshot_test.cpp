// The README's picture can be made again by scripts/screenshot.sh, and the
// picture it makes shows the animation running.

#include "tests/support/installation.h"
#include "tests/support/layout.h"
#include "tests/support/pyramid_model.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <array>

class ScreenshotTest : public QObject {
    Q_OBJECT

private slots:
    void pictureShowsTheAnimation()
    {
        if (!HasTool("xvfb-run") || !HasTool("import"))
            return;
        QTemporaryDir output;
        const QString picture = output.filePath(QStringLiteral("screenshot.png"));
        RunOptions options;
        options.environment.insert(QStringLiteral("PYRAMID_EXECUTABLE"), QStringLiteral(PYRAMID_EXECUTABLE));
        options.mergeChannels = true;
        options.timeout = 60000;
        const ProcessResult script
            = RunProcess(SourceFile(QStringLiteral("scripts/screenshot.sh")), {picture}, options);
        QVERIFY2(script.ExitedWith(0), qPrintable(script.Describe()));

        const QImage image(picture);
        QCOMPARE(image.size(), Designed::ClientSize());
        // Inside the drawing area: mostly the light green background, and the
        // pyramid's faces, which only a pressed button brings. The picture is
        // stored with 8 bits a channel; its converter may round a shade off.
        constexpr double Shade = 1.5;
        const QRect area = Designed::Area();
        const std::array<PyramidModel::Colour, 5> faceColours = PyramidModel::FaceColours();
        int background = 0;
        int faces = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (PyramidModel::Background().ShownBy(pixel, Shade))
                    ++background;
                else if (std::any_of(faceColours.begin(), faceColours.end(),
                             [&](const PyramidModel::Colour& face) { return face.ShownBy(pixel, Shade); }))
                    ++faces;
            }
        }
        const int pixels = area.width() * area.height();
        QVERIFY2(background > pixels / 2, qPrintable(QString::number(background)));
        QVERIFY2(faces > pixels / 20, qPrintable(QString::number(faces)));
    }
};

QTEST_GUILESS_MAIN(ScreenshotTest)
#include "screenshot_test.moc"
