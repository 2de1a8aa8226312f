#include "tests/support/pyramid_model.h"

#include <array>
#include <cmath>
#include <numbers>

namespace PyramidModel {

namespace {

    struct Vec {
        double x, y, z;
    };

    Vec operator-(Vec a, Vec b)
    {
        return {a.x - b.x, a.y - b.y, a.z - b.z};
    }
    Vec operator+(Vec a, Vec b)
    {
        return {a.x + b.x, a.y + b.y, a.z + b.z};
    }
    Vec operator*(double s, Vec a)
    {
        return {s * a.x, s * a.y, s * a.z};
    }
    double Dot(Vec a, Vec b)
    {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    Vec Cross(Vec a, Vec b)
    {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }

    bool ChannelShows(float intensity, int value, double tolerance)
    {
        return std::abs(static_cast<double>(intensity) * 255.0 - value) <= 0.5 + tolerance;
    }

    struct Face {
        std::vector<Vec> corners;
        Colour colour;
    };

    const std::array<Face, 5>& Faces()
    {
        static const std::array<Face, 5> faces {{
            {{{1, -1, -1}, {1, -1, 1}, {0, 1, 0}}, {0.52f, 0.44f, 1.0f}},
            {{{1, -1, 1}, {-1, -1, 1}, {0, 1, 0}}, {1.0f, 0.84f, 0.0f}},
            {{{-1, -1, 1}, {-1, -1, -1}, {0, 1, 0}}, {0.94f, 0.5f, 0.5f}},
            {{{-1, -1, -1}, {1, -1, -1}, {0, 1, 0}}, {0.0f, 1.0f, 0.0f}},
            {{{1, -1, 1}, {-1, -1, 1}, {-1, -1, -1}, {1, -1, -1}}, {1.0f, 0.51f, 0.28f}},
        }};
        return faces;
    }

    // Rotation by angle degrees about axis; none for the zero axis.
    Vec Rotate(Vec v, double angle, Vec axis)
    {
        const double length = std::sqrt(Dot(axis, axis));
        if (length == 0.0)
            return v;
        const Vec k = (1.0 / length) * axis;
        const double radians = angle * std::numbers::pi / 180.0;
        const double c = std::cos(radians);
        const double s = std::sin(radians);
        return c * v + s * Cross(k, v) + (Dot(k, v) * (1.0 - c)) * k;
    }

    // Signed distances of point from the edges of a convex outline, positive inside.
    double InsideDistance(const QPolygonF& outline, QPointF point)
    {
        double area = 0.0;
        for (qsizetype i = 0; i < outline.size(); ++i) {
            const QPointF a = outline[i];
            const QPointF b = outline[(i + 1) % outline.size()];
            area += a.x() * b.y() - b.x() * a.y();
        }
        const double orientation = area > 0 ? 1.0 : -1.0;
        double nearest = INFINITY;
        for (qsizetype i = 0; i < outline.size(); ++i) {
            const QPointF a = outline[i];
            const QPointF b = outline[(i + 1) % outline.size()];
            const QPointF edge = b - a;
            const double length = std::hypot(edge.x(), edge.y());
            if (length == 0.0)
                continue;
            const double cross = edge.x() * (point.y() - a.y()) - edge.y() * (point.x() - a.x());
            nearest = std::min(nearest, orientation * cross / length);
        }
        return nearest;
    }

} // namespace

bool Colour::ShownBy(QColor pixel, double tolerance) const
{
    return ChannelShows(red, pixel.red(), tolerance) && ChannelShows(green, pixel.green(), tolerance)
        && ChannelShows(blue, pixel.blue(), tolerance);
}

QString Colour::Describe() const
{
    return QStringLiteral("(%1, %2, %3) x 255").arg(red).arg(green).arg(blue);
}

Colour Background()
{
    return {0.6f, 0.98f, 0.6f};
}

std::array<Colour, 5> FaceColours()
{
    std::array<Colour, 5> colours {};
    for (std::size_t face = 0; face < colours.size(); ++face)
        colours[face] = Faces()[face].colour;
    return colours;
}

double AspectOf(QSize window)
{
    return static_cast<double>(window.width()) / static_cast<double>(window.height());
}

std::vector<ProjectedFace> Project(float angle, float axisX, float axisY, double aspect, QSize viewport)
{
    const double focal = 1.0 / std::tan(22.5 * std::numbers::pi / 180.0);
    const Vec axis {axisX, axisY, 0.0};
    const Vec position {0.0, 0.0, -6.0};
    const Vec solidCentre = position + Rotate({0.0, -0.5, 0.0}, angle, axis);

    std::vector<ProjectedFace> projected;
    for (const Face& face : Faces()) {
        std::vector<Vec> eye;
        Vec centre {0, 0, 0};
        for (const Vec corner : face.corners) {
            eye.push_back(position + Rotate(corner, angle, axis));
            centre = centre + (1.0 / static_cast<double>(face.corners.size())) * eye.back();
        }
        Vec normal = Cross(eye[1] - eye[0], eye[2] - eye[0]);
        if (Dot(normal, centre - solidCentre) < 0)
            normal = -1.0 * normal;

        QPolygonF outline;
        for (const Vec p : eye) {
            const double ndcX = focal / aspect * p.x / -p.z;
            const double ndcY = focal * p.y / -p.z;
            outline << QPointF((ndcX + 1.0) / 2.0 * viewport.width(), (1.0 - ndcY) / 2.0 * viewport.height());
        }
        projected.push_back({outline, face.colour, Dot(normal, -1.0 * centre) > 0});
    }
    return projected;
}

std::optional<Colour> ExpectedColourAt(const std::vector<ProjectedFace>& faces, QPointF point, double margin)
{
    bool outsideAll = true;
    for (const ProjectedFace& face : faces) {
        const double inside = InsideDistance(face.outline, point);
        if (face.facesViewer && inside >= margin)
            return face.colour;
        if (inside > -margin)
            outsideAll = false;
    }
    if (outsideAll)
        return Background();
    return std::nullopt;
}

} // namespace PyramidModel
