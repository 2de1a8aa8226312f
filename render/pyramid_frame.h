#pragma once

#include "platform/gl_binding.h"

// Draws one frame of the pyramid into the current OpenGL context: the light
// green background, the perspective for the given aspect ratio (width over
// height), and the pyramid turned by angle degrees about the axis
// (axisX, axisY, 0). The caller presents the frame.
void DrawPyramidFrame(const GLFunctions& gl, float angle, float axisX, float axisY, double aspect);

// Turns the pose on by one tick at the given speed factor.
//
// Each step is formed in double precision, added to the field widened to
// double, and the sum rounded once back to float. The fields are never
// reduced modulo 360.
void AdvancePose(float& angle, float& axisX, float& axisY, double speed);
