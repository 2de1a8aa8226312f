#pragma once

#include <QImage>

#include <array>

// The aspect check: whether a frame's pixels show the pyramid projected with
// a given aspect ratio.
//
// The program draws a pyramid (apex (0,1,0), base corners (+-1,-1,+-1)) with
// one flat colour per face, at distance 6 in front of the eye, turned by an
// angle about the fixed axis (5.15, 20, 0) (the angle and the axis grow
// together), through a 45-degree perspective with the window's aspect ratio,
// into a viewport of the drawing area's size. A wrong aspect ratio stretches
// the picture sideways only.
//
// From the outside the angle is unknown, so the check scans every angle and
// keeps the best fit: for each face it compares the centroid and horizontal
// spread of that face's colour in the real pixels with those of the face as
// the tests' model of the scene (tests/support/pyramid_model) projects it,
// and whether the face shows at all. The pyramid is convex, so a face is
// either wholly visible (turned to the eye) or hidden. Several faces' worth
// of measures against one unknown angle: a stretched picture fits no angle.

// What the check needs of a frame: for each face, in the model's order, how
// many pixels show its colour and their moments.
struct FrameShape {
    struct Moments {
        int count = 0;
        double sumX = 0, sumY = 0, sumXX = 0; // of pixel centres
    };
    std::array<Moments, 5> faces;
    int background = 0;
    int other = 0; // pixels that are neither background nor a face
    int width = 0, height = 0;
};

// Sorts the frame's pixels (the drawing area's, top row first) into the
// faces' colours, the background and the rest.
FrameShape Measure(const QImage& frame);

// How far, in pixels, the picture is from the pyramid turned by this angle
// (degrees) and drawn with this aspect ratio into a viewport of the frame's
// size; 100 when the faces that show are not the ones that should.
double FitError(const FrameShape& shape, double angle, double aspect);

// The fit error of the angle that fits best.
double BestFit(const FrameShape& shape, double aspect);

// A frame fits an aspect ratio when its best fit is no further off than this.
constexpr double FitTolerance = 2.0;
