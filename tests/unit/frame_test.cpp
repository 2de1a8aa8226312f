// One frame's OpenGL calls, in order and bit for bit.

#include "render/pyramid_frame.h"
#include "tests/support/check.h"
#include "tests/support/recording_gl.h"

#include <string>
#include <vector>

using RecordingGL::Call;

namespace {

// The frame as the program must draw it, written out call by call.
std::vector<std::string> ExpectedFrame(float angle, float axisX, float axisY, double aspect)
{
    return {
        Call("glClearColor", 0.6f, 0.98f, 0.6f, 1.0f),
        Call("glClear", 0x4100u),
        Call("glEnable", 0x0B71u),
        Call("glMatrixMode", 0x1701u),
        Call("glLoadIdentity"),
        Call("gluPerspective", 45.0, aspect, 0.1, 100.0),
        Call("glMatrixMode", 0x1700u),
        Call("glLoadIdentity"),
        Call("glTranslatef", 0.0f, 0.0f, -6.0f),
        Call("glRotatef", angle, axisX, axisY, 0.0f),
        Call("glBegin", 4u),
        Call("glColor3f", 0.52f, 0.44f, 1.0f),
        Call("glVertex3f", 1.0f, -1.0f, -1.0f),
        Call("glVertex3f", 1.0f, -1.0f, 1.0f),
        Call("glVertex3f", 0.0f, 1.0f, 0.0f),
        Call("glEnd"),
        Call("glBegin", 4u),
        Call("glColor3f", 1.0f, 0.84f, 0.0f),
        Call("glVertex3f", 1.0f, -1.0f, 1.0f),
        Call("glVertex3f", -1.0f, -1.0f, 1.0f),
        Call("glVertex3f", 0.0f, 1.0f, 0.0f),
        Call("glEnd"),
        Call("glBegin", 4u),
        Call("glColor3f", 0.94f, 0.5f, 0.5f),
        Call("glVertex3f", -1.0f, -1.0f, 1.0f),
        Call("glVertex3f", -1.0f, -1.0f, -1.0f),
        Call("glVertex3f", 0.0f, 1.0f, 0.0f),
        Call("glEnd"),
        Call("glBegin", 4u),
        Call("glColor3f", 0.0f, 1.0f, 0.0f),
        Call("glVertex3f", -1.0f, -1.0f, -1.0f),
        Call("glVertex3f", 1.0f, -1.0f, -1.0f),
        Call("glVertex3f", 0.0f, 1.0f, 0.0f),
        Call("glEnd"),
        Call("glBegin", 7u),
        Call("glColor3f", 1.0f, 0.51f, 0.28f),
        Call("glVertex3f", 1.0f, -1.0f, 1.0f),
        Call("glVertex3f", -1.0f, -1.0f, 1.0f),
        Call("glVertex3f", -1.0f, -1.0f, -1.0f),
        Call("glVertex3f", 1.0f, -1.0f, -1.0f),
        Call("glEnd"),
    };
}

struct Pose {
    const char* name;
    float angle;
    float axisX;
    float axisY;
    double aspect;
};

// The first frame turns by 0 degrees about the zero axis, as it is, with no
// case of its own. Otherwise every argument has a value of its own, so that
// one passed in another's place shows.
constexpr Pose Poses[] = {
    {"first tick, the zero axis", 0.0f, 0.0f, 0.0f, 687.0 / 491.0},
    {"every argument its own", 51.500003814697266f, 10.3f, 200.0f, 1000.0 / 491.0},
};

void DrawsTheWholeFrameInOrder()
{
    Check::ForEachRow<Pose>(Poses, [](const Pose& pose) {
        RecordingGL::Calls().clear();
        DrawPyramidFrame(RecordingGL::Table(), pose.angle, pose.axisX, pose.axisY, pose.aspect);

        const std::string difference = RecordingGL::FirstDifference(
            RecordingGL::Calls(), ExpectedFrame(pose.angle, pose.axisX, pose.axisY, pose.aspect));
        Check::Require(difference.empty(), difference);
    });
}

const Check::Case Cases[] = {
    {"drawsTheWholeFrameInOrder", DrawsTheWholeFrameInOrder},
};

} // namespace

int main(int argc, char** argv)
{
    return Check::Run("frame_test", Cases, argc, argv);
}
