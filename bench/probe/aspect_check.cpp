#include "bench/probe/aspect_check.h"

#include "tests/support/pyramid_model.h"

#include <QColor>
#include <QPolygonF>
#include <QSize>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// The faces' colours, in the model's order.
std::array<PyramidModel::Colour, 5> FaceColours()
{
    std::array<PyramidModel::Colour, 5> colours {};
    const std::vector<PyramidModel::ProjectedFace> faces = PyramidModel::Project(0, 0, 0, 1, QSize(1, 1));
    for (size_t face = 0; face < colours.size(); ++face)
        colours[face] = faces[face].colour;
    return colours;
}

struct Predicted {
    bool front = false;
    double area = 0; // in pixels
    double centreX = 0, centreY = 0; // the centroid of the face's area
    double spreadX = 0; // the standard deviation of x over the face's area
};

// Where the faces land, from the tests' model of the scene. Only the axis's
// direction matters, and the program's axis keeps one direction.
std::array<Predicted, 5> Predict(double angleDegrees, double aspect, int viewportWidth, int viewportHeight)
{
    const std::vector<PyramidModel::ProjectedFace> faces = PyramidModel::Project(
        static_cast<float>(angleDegrees), 5.15f, 20.0f, aspect, QSize(viewportWidth, viewportHeight));
    std::array<Predicted, 5> result;
    for (size_t face = 0; face < result.size(); ++face) {
        const QPolygonF& outline = faces[face].outline;
        Predicted& r = result[face];
        r.front = faces[face].facesViewer;
        double twiceArea = 0;
        double cx = 0;
        double cy = 0;
        double cxx = 0;
        for (qsizetype i = 0; i < outline.size(); ++i) {
            const QPointF q0 = outline[i];
            const QPointF q1 = outline[(i + 1) % outline.size()];
            const double cross = q0.x() * q1.y() - q1.x() * q0.y();
            twiceArea += cross;
            cx += (q0.x() + q1.x()) * cross;
            cy += (q0.y() + q1.y()) * cross;
            cxx += (q0.x() * q0.x() + q0.x() * q1.x() + q1.x() * q1.x()) * cross;
        }
        r.area = std::abs(twiceArea) / 2;
        if (std::abs(twiceArea) > 1e-9) {
            r.centreX = cx / (3 * twiceArea);
            r.centreY = cy / (3 * twiceArea);
            r.spreadX = std::sqrt(std::max(0.0, cxx / (6 * twiceArea) - r.centreX * r.centreX));
        }
    }
    return result;
}

} // namespace

FrameShape Measure(const QImage& frame)
{
    const PyramidModel::Colour background = PyramidModel::Background();
    const std::array<PyramidModel::Colour, 5> colours = FaceColours();
    const QImage image = frame.convertToFormat(QImage::Format_RGB32);

    FrameShape shape;
    shape.width = image.width();
    shape.height = image.height();
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour(line[x]);
            if (background.ShownBy(colour)) {
                ++shape.background;
                continue;
            }
            size_t face = 0;
            while (face < colours.size() && !colours[face].ShownBy(colour))
                ++face;
            if (face == colours.size()) {
                ++shape.other;
                continue;
            }
            FrameShape::Moments& moments = shape.faces[face];
            ++moments.count;
            moments.sumX += x + 0.5;
            moments.sumY += y + 0.5;
            moments.sumXX += (x + 0.5) * (x + 0.5);
        }
    }
    return shape;
}

// The distance is the largest between a face's centroid in the real pixels
// and where it would be, or between the face's horizontal spread (standard
// deviation of x) and what it would be; a wrong aspect ratio scales the
// spread by the ratio of the two. The centroids of rasterised faces sit
// within a fraction of a pixel of the true ones, where the corners of thin
// slivers come and go with the pixel grid. A face that shows where none
// should, or the other way round, counts as far off.
double FitError(const FrameShape& shape, double angle, double aspect)
{
    const std::array<Predicted, 5> predicted = Predict(angle, aspect, shape.width, shape.height);
    double worst = 0;
    for (size_t face = 0; face < 5; ++face) {
        const Predicted& p = predicted[face];
        const FrameShape::Moments& m = shape.faces[face];
        const double area = p.front ? p.area : 0;
        const auto count = static_cast<double>(m.count);
        if (std::max(area, count) < 300)
            continue; // too small a sliver to place
        if (std::min(area, count) < 800) {
            // A thin sliver: the pixel grid makes much of its count, so
            // only a face that is clearly there or clearly not is wrong.
            if (count < 0.5 * area - 100 || count > 2 * area + 100)
                return 100;
            continue;
        }
        if (count < 0.8 * area || count > 1.25 * area)
            return 100;
        const double meanX = m.sumX / count;
        const double spreadX = std::sqrt(std::max(0.0, m.sumXX / count - meanX * meanX));
        worst = std::max({worst, std::abs(p.centreX - meanX), std::abs(p.centreY - m.sumY / count),
            std::abs(p.spreadX - spreadX)});
    }
    return worst;
}

double BestFit(const FrameShape& shape, double aspect)
{
    // A coarse scan in whole degrees, then a fine one in fiftieths of a
    // degree around the few best coarse angles.
    std::array<std::pair<double, int>, 360> coarse {};
    for (int degree = 0; degree < 360; ++degree)
        coarse[static_cast<size_t>(degree)] = {FitError(shape, degree, aspect), degree};
    std::partial_sort(coarse.begin(), coarse.begin() + 4, coarse.end());
    double best = coarse[0].first;
    for (size_t candidate = 0; candidate < 4; ++candidate)
        for (int fine = -50; fine <= 50; ++fine)
            best = std::min(best, FitError(shape, coarse[candidate].second + fine / 50.0, aspect));
    return best;
}
