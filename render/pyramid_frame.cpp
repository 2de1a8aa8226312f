#include "render/pyramid_frame.h"

#include <array>
#include <span>

namespace {

struct Vertex {
    GLfloat x, y, z;
};

struct Colour {
    GLfloat red, green, blue;
};

// One face of the pyramid, drawn as a primitive of its own in one flat colour.
struct Face {
    GLenum primitive; // GL_TRIANGLES or GL_QUADS
    Colour colour;
    std::array<Vertex, 4> corners; // the first three only, for a triangle

    std::span<const Vertex> Corners() const { return {corners.data(), primitive == GL_QUADS ? 4u : 3u}; }
};

// Apex over a square base in the plane y = -1.
constexpr Vertex Apex {0.0f, 1.0f, 0.0f};
constexpr Vertex RightFront {1.0f, -1.0f, 1.0f};
constexpr Vertex LeftFront {-1.0f, -1.0f, 1.0f};
constexpr Vertex LeftBack {-1.0f, -1.0f, -1.0f};
constexpr Vertex RightBack {1.0f, -1.0f, -1.0f};

constexpr std::array<Face, 5> PyramidFaces {{
    {GL_TRIANGLES, {0.52f, 0.44f, 1.0f}, {RightBack, RightFront, Apex}},
    {GL_TRIANGLES, {1.0f, 0.84f, 0.0f}, {RightFront, LeftFront, Apex}},
    {GL_TRIANGLES, {0.94f, 0.5f, 0.5f}, {LeftFront, LeftBack, Apex}},
    {GL_TRIANGLES, {0.0f, 1.0f, 0.0f}, {LeftBack, RightBack, Apex}},
    {GL_QUADS, {1.0f, 0.51f, 0.28f}, {RightFront, LeftFront, LeftBack, RightBack}},
}};

constexpr Colour Background {0.6f, 0.98f, 0.6f};

constexpr GLdouble FieldOfViewY = 45.0;
constexpr GLdouble NearPlane = 0.1;
constexpr GLdouble FarPlane = 100.0;
constexpr GLfloat Distance = -6.0f;

// Per-tick increments at speed 1. They stay double: a float 5.15 would
// give different angles from the third tick on.
constexpr double AngleStep = 5.15;
constexpr double AxisXStep = 5.15;
constexpr double AxisYStep = 20.0;

float Advanced(float value, double step)
{
    return static_cast<float>(static_cast<double>(value) + step);
}

} // namespace

void DrawPyramidFrame(const GLFunctions& gl, float angle, float axisX, float axisY, double aspect)
{
    gl.glClearColor(Background.red, Background.green, Background.blue, 1.0f);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.glEnable(GL_DEPTH_TEST);

    gl.glMatrixMode(GL_PROJECTION);
    gl.glLoadIdentity();
    gl.gluPerspective(FieldOfViewY, aspect, NearPlane, FarPlane);

    gl.glMatrixMode(GL_MODELVIEW);
    gl.glLoadIdentity();
    gl.glTranslatef(0.0f, 0.0f, Distance);
    gl.glRotatef(angle, axisX, axisY, 0.0f);

    for (const Face& face : PyramidFaces) {
        gl.glBegin(face.primitive);
        gl.glColor3f(face.colour.red, face.colour.green, face.colour.blue);
        for (const Vertex& corner : face.Corners())
            gl.glVertex3f(corner.x, corner.y, corner.z);
        gl.glEnd();
    }
}

void AdvancePose(float& angle, float& axisX, float& axisY, double speed)
{
    angle = Advanced(angle, AngleStep * speed);
    axisX = Advanced(axisX, AxisXStep * speed);
    axisY = Advanced(axisY, AxisYStep * speed);
}
