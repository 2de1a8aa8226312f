#pragma once

#include "tests/support/pyramid_model.h"

#include <QStringList>

#include <vector>

class QWidget;

// Compares what the screen shows over area with the model's faces on a grid
// of points, allowing tolerance levels per channel beyond rounding; returns
// the first few differences, none when the picture is right.
QStringList PictureDifferences(
    const QWidget& area, const std::vector<PyramidModel::ProjectedFace>& faces, double tolerance = 0.0);

// The same, once the screen shows the expected picture or after two seconds
// of waiting for it.
QStringList WaitForPicture(
    const QWidget& area, const std::vector<PyramidModel::ProjectedFace>& faces, double tolerance = 0.0);
