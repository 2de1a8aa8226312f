#pragma once

#include "tests/support/pyramid_model.h"

#include <QSize>
#include <QStringList>

#include <optional>
#include <vector>

class QImage;
class QWidget;

// Compares picture (the drawing area's, at its top-left corner) with the
// model's faces on a grid of points, allowing tolerance levels per channel
// beyond rounding; returns the first few differences, none when the picture
// is right.
QStringList PictureDifferences(
    const QImage& picture, const std::vector<PyramidModel::ProjectedFace>& faces, double tolerance = 0.0);

// Whether picture shows the faces, as PictureDifferences() finds none; it
// stops looking at the first difference.
bool PictureShows(const QImage& picture, const std::vector<PyramidModel::ProjectedFace>& faces);

// The same for what the screen shows over area.
QStringList PictureDifferences(
    const QWidget& area, const std::vector<PyramidModel::ProjectedFace>& faces, double tolerance = 0.0);

// How many pixels of image show colour.
int CountShowing(const QImage& image, const PyramidModel::Colour& colour);

// The same, once the screen shows the expected picture or after two seconds
// of waiting for it.
QStringList WaitForPicture(
    const QWidget& area, const std::vector<PyramidModel::ProjectedFace>& faces, double tolerance = 0.0);

// The tick, from first on, whose frame picture shows as the model projects
// it on a viewport of that size: the program's pose after that many ticks at
// speed 1, in a window whose client area has the size given (the designed
// one unless told). Nothing if none of the first few hundred does.
std::optional<int> TickShown(const QImage& picture, int first, QSize viewport, QSize window = {});
