// The benchmark's aspect check, on frames rasterised from the model of the
// scene: the right frame fits, a frame drawn for the size before does not.

#include "bench/probe/aspect_check.h"
#include "tests/support/layout.h"
#include "tests/support/pyramid_model.h"

#include <QPainter>
#include <QTest>

namespace {

QColor ToQColor(const PyramidModel::Colour& colour)
{
    return {qRound(colour.red * 255.0f), qRound(colour.green * 255.0f), qRound(colour.blue * 255.0f)};
}

// The frame drawn at the pose after `tick` ticks, with the window's aspect
// ratio: the faces that face the eye, flat, on the background.
QImage Rasterise(int tick, QSize window)
{
    const auto ticks = static_cast<float>(tick);
    const auto faces = PyramidModel::Project(
        5.15f * ticks, 5.15f * ticks, 20.0f * ticks, PyramidModel::AspectOf(window), Designed::Area().size());
    QImage frame(Designed::Area().size(), QImage::Format_RGB32);
    frame.fill(ToQColor(PyramidModel::Background()));
    QPainter painter(&frame);
    painter.setPen(Qt::NoPen);
    for (const PyramidModel::ProjectedFace& face : faces) {
        if (face.facesViewer) {
            painter.setBrush(ToQColor(face.colour));
            painter.drawPolygon(face.outline);
        }
    }
    return frame;
}

} // namespace

class AspectCheckTest : public QObject {
    Q_OBJECT

private slots:
    // Pairs of sizes one after the other, the two aspect ratios at least
    // 15 % apart, as in the storm.
    void check_data()
    {
        QTest::addColumn<int>("tick");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSize>("before");

        QTest::newRow("first frame, designed size") << 0 << QSize(687, 491) << QSize(580, 600);
        QTest::newRow("second frame, 15 % wider than before") << 1 << QSize(687, 491) << QSize(599, 493);
        QTest::newRow("widest") << 17 << QSize(1180, 480) << QSize(1000, 480);
        QTest::newRow("tallest") << 100 << QSize(580, 900) << QSize(700, 900);
        QTest::newRow("15 % taller than before") << 38 << QSize(580, 900) << QSize(640, 860);
        QTest::newRow("after 1000 ticks") << 1000 << QSize(900, 700) << QSize(700, 700);
    }

    void check()
    {
        QFETCH(int, tick);
        QFETCH(QSize, window);
        QFETCH(QSize, before);

        const FrameShape right = Measure(Rasterise(tick, window));
        QCOMPARE(right.other, 0);
        const double fit = BestFit(right, PyramidModel::AspectOf(window));
        QVERIFY2(fit <= FitTolerance, qPrintable(QStringLiteral("the right frame is %1 px off").arg(fit)));

        const FrameShape stale = Measure(Rasterise(tick, before));
        const double staleFit = BestFit(stale, PyramidModel::AspectOf(window));
        QVERIFY2(staleFit > FitTolerance,
            qPrintable(QStringLiteral("a frame drawn for the size before fits, %1 px off").arg(staleFit)));
    }
};

QTEST_GUILESS_MAIN(AspectCheckTest)
#include "aspect_check_test.moc"
