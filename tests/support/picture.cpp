#include "tests/support/picture.h"

#include "render/pyramid_frame.h"
#include "tests/support/layout.h"
#include "tests/support/screen.h"

#include <QElapsedTimer>
#include <QTest>

QStringList PictureDifferences(
    const QWidget& area, const std::vector<PyramidModel::ProjectedFace>& faces, double tolerance)
{
    return PictureDifferences(GrabScreen(area), faces, tolerance);
}

namespace {

// The first few (up to enough) points of picture that do not show what the
// model's faces put there; once enough are found the rest are not looked at.
QStringList Differences(const QImage& picture, const std::vector<PyramidModel::ProjectedFace>& faces,
    double tolerance, qsizetype enough)
{
    QStringList differences;
    int checked = 0;
    for (int y = 1; y < picture.height(); y += 7) {
        for (int x = 1; x < picture.width(); x += 7) {
            const auto expected = PyramidModel::ExpectedColourAt(faces, QPointF(x + 0.5, y + 0.5), 2.0);
            if (!expected)
                continue;
            ++checked;
            const QColor actual = picture.pixelColor(x, y);
            if (expected->ShownBy(actual, tolerance))
                continue;
            differences << QStringLiteral("at (%1, %2): (%3, %4, %5), expected %6")
                               .arg(x)
                               .arg(y)
                               .arg(actual.red())
                               .arg(actual.green())
                               .arg(actual.blue())
                               .arg(expected->Describe());
            if (differences.size() == enough)
                return differences;
        }
    }
    if (checked < 1000)
        differences << QStringLiteral("only %1 points could be checked").arg(checked);
    return differences;
}

} // namespace

QStringList PictureDifferences(
    const QImage& picture, const std::vector<PyramidModel::ProjectedFace>& faces, double tolerance)
{
    return Differences(picture, faces, tolerance, 5);
}

bool PictureShows(const QImage& picture, const std::vector<PyramidModel::ProjectedFace>& faces)
{
    return Differences(picture, faces, 0.0, 1).isEmpty();
}

QStringList WaitForPicture(
    const QWidget& area, const std::vector<PyramidModel::ProjectedFace>& faces, double tolerance)
{
    QElapsedTimer waited;
    waited.start();
    QStringList differences = PictureDifferences(area, faces, tolerance);
    while (!differences.isEmpty() && waited.elapsed() < 2000) {
        QTest::qWait(20);
        differences = PictureDifferences(area, faces, tolerance);
    }
    return differences;
}

int CountShowing(const QImage& image, const PyramidModel::Colour& colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += colour.ShownBy(image.pixelColor(x, y)) ? 1 : 0;
    return count;
}

namespace {

struct Pose {
    float angle;
    float axisX;
    float axisY;
};

// The pose of each tick at speed 1, from the first on.
std::vector<Pose> Poses(int count)
{
    std::vector<Pose> poses {{0.0f, 0.0f, 0.0f}};
    while (static_cast<int>(poses.size()) < count) {
        Pose next = poses.back();
        AdvancePose(next.angle, next.axisX, next.axisY, 1.0);
        poses.push_back(next);
    }
    return poses;
}

} // namespace

std::optional<int> TickShown(const QImage& picture, int first, QSize viewport, QSize window)
{
    static const std::vector<Pose> poses = Poses(600);
    const double aspect = PyramidModel::AspectOf(window.isValid() ? window : Designed::ClientSize());
    for (int tick = first; tick < static_cast<int>(poses.size()); ++tick) {
        const Pose& pose = poses[static_cast<std::size_t>(tick)];
        if (PictureShows(
                picture, PyramidModel::Project(pose.angle, pose.axisX, pose.axisY, aspect, viewport)))
            return tick;
    }
    return std::nullopt;
}
