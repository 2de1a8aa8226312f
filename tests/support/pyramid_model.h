#pragma once

#include <QColor>
#include <QPointF>
#include <QPolygonF>
#include <QSize>
#include <QString>

#include <array>
#include <optional>
#include <vector>

// An independent model of the picture one frame should give: where each face
// of the pyramid lands in the drawing area, worked out here from the scene's
// description rather than from the program's code.
namespace PyramidModel {

// A colour as OpenGL is given it, intensities from 0 to 1.
struct Colour {
    float red, green, blue;

    // Whether an 8-bit screen pixel shows it: each channel must be the
    // intensity scaled to 255 and rounded to nearest, either way on a tie,
    // give or take tolerance levels more (for screens with fewer bits).
    bool ShownBy(QColor pixel, double tolerance = 0.0) const;
    QString Describe() const;
};

struct ProjectedFace {
    QPolygonF outline; // in device pixels, y down, origin at the area's top left
    Colour colour;
    bool facesViewer;
};

// The aspect ratio a frame is drawn with in a window whose client area has
// this size: its width over its height. The window's, not the drawing
// area's: a window of another shape stretches the picture.
double AspectOf(QSize window);

// The five faces for the pose (angle in degrees about the axis (axisX, axisY,
// 0)), the projection's aspect ratio and the viewport's size.
std::vector<ProjectedFace> Project(float angle, float axisX, float axisY, double aspect, QSize viewport);

// The colour a frame must show at point, or nothing where the point lies
// within margin pixels of an edge.
std::optional<Colour> ExpectedColourAt(const std::vector<ProjectedFace>& faces, QPointF point, double margin);

// The light green background.
Colour Background();

// The faces' colours, in the order Project() gives the faces.
std::array<Colour, 5> FaceColours();

} // namespace PyramidModel
