// The page's own OpenGL (platform/web/web_opengl.h) as the program calls it,
// with the page's WebGL written down (RecordingWebGL): what reaches WebGL
// for a frame, the corners and colours it is given, and the calls OpenGL
// ignores. Natively and as WebAssembly under Node, with the same values.
// (That its matrices are Mesa's is page_opengl_mesa_test's.)

#include "render/pyramid_frame.h"
#include "tests/support/check.h"
#include "tests/support/recording_gl.h"
#include "tests/support/recording_webgl.h"

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using RecordingGL::Call;
using RecordingWebGL::Context;
using WebOpenGL::TCorner;

namespace {

// The library's functions, as the binding finds them by name.
GLFunctions Library()
{
    GLFunctions gl {};
#define PYRAMID_FIND(library, name, parameters, arguments)                                                   \
    gl.name = reinterpret_cast<decltype(gl.name)>(WebOpenGL::Function(#name));                               \
    Check::Require(gl.name != nullptr, "the library has no " #name);
    PYRAMID_GL_FUNCTIONS(PYRAMID_FIND)
#undef PYRAMID_FIND
    return gl;
}

// A new context, current, with nothing written down yet.
std::unique_ptr<WebOpenGL::TContext> Current()
{
    std::unique_ptr<WebOpenGL::TContext> context = WebOpenGL::CreateContext(3);
    Check::Require(context != nullptr, "no context");
    WebOpenGL::MakeCurrent(context.get());
    RecordingWebGL::Clear();
    return context;
}

std::string Text(const TCorner& corner)
{
    return "(" + Check::Text(corner.X) + ", " + Check::Text(corner.Y) + ", " + Check::Text(corner.Z) + " in "
        + Check::Text(corner.Red) + ", " + Check::Text(corner.Green) + ", " + Check::Text(corner.Blue) + ")";
}

void RequireCorners(const std::vector<TCorner>& actual, const std::vector<TCorner>& expected)
{
    std::string got;
    std::string wanted;
    for (const TCorner& corner : actual)
        got += Text(corner);
    for (const TCorner& corner : expected)
        wanted += Text(corner);
    Check::Require(got == wanted, "corners " + got + ", expected " + wanted);
}

// The frame reaches WebGL as its clear colour, its clear of both buffers,
// the depth test and one draw of triangles for each face, the quad's as two
// triangles of its first, second and third and its first, third and fourth
// corners, each corner in its face's colour, all through one matrix.
void TheFrameReachesWebGLAsTriangles()
{
    const GLFunctions gl = Library();
    const auto context = Current();
    DrawPyramidFrame(gl, 5.15f, 5.15f, 20.0f, 687.0 / 491.0);

    const std::vector<std::string> expected {
        Call("clear_colour", Context, 0.6f, 0.98f, 0.6f, 1.0f),
        Call("clear", Context, 0x4100u),
        Call("enable_depth_test", Context),
        Call("triangles", Context, 3),
        Call("triangles", Context, 3),
        Call("triangles", Context, 3),
        Call("triangles", Context, 3),
        Call("triangles", Context, 6),
    };
    const std::string difference = RecordingGL::FirstDifference(RecordingWebGL::Calls(), expected);
    Check::Require(difference.empty(), difference);

    const std::vector<RecordingWebGL::TDraw>& draws = RecordingWebGL::Draws();
    RequireCorners(draws[0].corners,
        {{1, -1, -1, 0.52f, 0.44f, 1}, {1, -1, 1, 0.52f, 0.44f, 1}, {0, 1, 0, 0.52f, 0.44f, 1}});
    const TCorner rightFront {1, -1, 1, 1, 0.51f, 0.28f};
    const TCorner leftFront {-1, -1, 1, 1, 0.51f, 0.28f};
    const TCorner leftBack {-1, -1, -1, 1, 0.51f, 0.28f};
    const TCorner rightBack {1, -1, -1, 1, 0.51f, 0.28f};
    RequireCorners(draws[4].corners, {rightFront, leftFront, leftBack, rightFront, leftBack, rightBack});
    for (const RecordingWebGL::TDraw& draw : draws)
        Check::Require(draw.matrix == draws[0].matrix, "the faces are drawn through different matrices");
}

// What a primitive's calls draw: each corner in the colour current at its
// glVertex (white in a new context), a quad as two triangles, corners that
// make no whole triangle or quad left out, and no primitive but triangles
// and quads drawn at all.
struct PrimitiveRow {
    const char* name;
    std::function<void(const GLFunctions&)> calls;
    std::vector<TCorner> corners; // none: nothing drawn
};

const PrimitiveRow PrimitiveRows[] = {
    {"a new context's colour is white",
        [](const GLFunctions& gl) {
            gl.glBegin(GL_TRIANGLES);
            gl.glVertex3f(1, 2, 3);
            gl.glVertex3f(4, 5, 6);
            gl.glVertex3f(7, 8, 9);
            gl.glEnd();
        },
        {{1, 2, 3, 1, 1, 1}, {4, 5, 6, 1, 1, 1}, {7, 8, 9, 1, 1, 1}}},
    {"a colour set before glBegin, then another between corners",
        [](const GLFunctions& gl) {
            gl.glColor3f(0.25f, 0.5f, 0.75f);
            gl.glBegin(GL_TRIANGLES);
            gl.glVertex3f(1, 0, 0);
            gl.glColor3f(0.1f, 0.2f, 0.3f);
            gl.glVertex3f(0, 1, 0);
            gl.glVertex3f(0, 0, 1);
            gl.glEnd();
        },
        {{1, 0, 0, 0.25f, 0.5f, 0.75f}, {0, 1, 0, 0.1f, 0.2f, 0.3f}, {0, 0, 1, 0.1f, 0.2f, 0.3f}}},
    {"a quad of four colours, and the colour after it",
        [](const GLFunctions& gl) {
            gl.glBegin(GL_QUADS);
            gl.glColor3f(1, 0, 0);
            gl.glVertex3f(1, 0, 0);
            gl.glColor3f(0, 1, 0);
            gl.glVertex3f(2, 0, 0);
            gl.glColor3f(0, 0, 1);
            gl.glVertex3f(3, 0, 0);
            gl.glColor3f(0, 0, 0);
            gl.glVertex3f(4, 0, 0);
            gl.glEnd();
            gl.glBegin(GL_TRIANGLES);
            gl.glVertex3f(5, 0, 0);
            gl.glVertex3f(6, 0, 0);
            gl.glVertex3f(7, 0, 0);
            gl.glEnd();
        },
        {{1, 0, 0, 1, 0, 0}, {2, 0, 0, 0, 1, 0}, {3, 0, 0, 0, 0, 1}, {1, 0, 0, 1, 0, 0}, {3, 0, 0, 0, 0, 1},
            {4, 0, 0, 0, 0, 0}, {5, 0, 0, 0, 0, 0}, {6, 0, 0, 0, 0, 0}, {7, 0, 0, 0, 0, 0}}},
    {"two quads and three corners of a third",
        [](const GLFunctions& gl) {
            gl.glBegin(GL_QUADS);
            for (int corner = 1; corner <= 11; ++corner)
                gl.glVertex3f(static_cast<float>(corner), 0, 0);
            gl.glEnd();
        },
        {{1, 0, 0, 1, 1, 1}, {2, 0, 0, 1, 1, 1}, {3, 0, 0, 1, 1, 1}, {1, 0, 0, 1, 1, 1}, {3, 0, 0, 1, 1, 1},
            {4, 0, 0, 1, 1, 1}, {5, 0, 0, 1, 1, 1}, {6, 0, 0, 1, 1, 1}, {7, 0, 0, 1, 1, 1},
            {5, 0, 0, 1, 1, 1}, {7, 0, 0, 1, 1, 1}, {8, 0, 0, 1, 1, 1}}},
    {"a triangle and two corners of another",
        [](const GLFunctions& gl) {
            gl.glBegin(GL_TRIANGLES);
            for (int corner = 1; corner <= 5; ++corner)
                gl.glVertex3f(static_cast<float>(corner), 0, 0);
            gl.glEnd();
        },
        {{1, 0, 0, 1, 1, 1}, {2, 0, 0, 1, 1, 1}, {3, 0, 0, 1, 1, 1}}},
    {"three corners of a quad",
        [](const GLFunctions& gl) {
            gl.glBegin(GL_QUADS);
            for (int corner = 1; corner <= 3; ++corner)
                gl.glVertex3f(static_cast<float>(corner), 0, 0);
            gl.glEnd();
        },
        {}},
    {"a triangle strip",
        [](const GLFunctions& gl) {
            gl.glBegin(0x0005);
            for (int corner = 1; corner <= 4; ++corner)
                gl.glVertex3f(static_cast<float>(corner), 0, 0);
            gl.glEnd();
        },
        {}},
};

void EachCornerTakesTheCurrentColour()
{
    const GLFunctions gl = Library();
    Check::ForEachRow<PrimitiveRow>(PrimitiveRows, [&](const PrimitiveRow& row) {
        const auto context = Current();
        row.calls(gl);
        std::vector<TCorner> drawn;
        for (const RecordingWebGL::TDraw& draw : RecordingWebGL::Draws())
            drawn.insert(drawn.end(), draw.corners.begin(), draw.corners.end());
        RequireCorners(drawn, row.corners);
    });
}

// Calls OpenGL ignores reach nothing: every call while no context is
// current, any but glColor and glVertex between glBegin and glEnd, and ones
// with a value OpenGL refuses or the page has no use for.
struct IgnoredRow {
    const char* name;
    std::function<void(const GLFunctions&)> calls;
    std::vector<std::string> reaching; // what does reach the page
};

const IgnoredRow IgnoredRows[] = {
    {"no context current",
        [](const GLFunctions& gl) {
            WebOpenGL::MakeCurrent(nullptr);
            DrawPyramidFrame(gl, 0.0f, 0.0f, 0.0f, 1.0);
            gl.glViewport(0, 0, 10, 10);
        },
        {}},
    {"between glBegin and glEnd",
        [](const GLFunctions& gl) {
            gl.glBegin(GL_TRIANGLES);
            gl.glClearColor(1, 0, 0, 1);
            gl.glClear(GL_COLOR_BUFFER_BIT);
            gl.glEnable(GL_DEPTH_TEST);
            gl.glViewport(0, 0, 10, 10);
            gl.glBegin(GL_QUADS);
            gl.glVertex3f(0, 0, 0);
            gl.glVertex3f(1, 0, 0);
            gl.glVertex3f(0, 1, 0);
            gl.glEnd();
        },
        {Call("triangles", Context, 3)}},
    {"an end with no beginning, and a corner outside",
        [](const GLFunctions& gl) {
            gl.glEnd();
            gl.glVertex3f(0, 0, 0);
        },
        {}},
    {"clearing: a bit that names no buffer, the stencil and accumulation buffers, the colour and the stencil",
        [](const GLFunctions& gl) {
            gl.glClear(GL_COLOR_BUFFER_BIT | 0x0001);
            gl.glClear(0x0400 | 0x0200);
            gl.glClear(GL_COLOR_BUFFER_BIT | 0x0400);
        },
        {Call("clear", Context, 0x4000u)}},
    {"a capability other than the depth test",
        [](const GLFunctions& gl) {
            gl.glEnable(0x0B50); // lighting
            gl.glEnable(GL_DEPTH_TEST);
        },
        {Call("enable_depth_test", Context)}},
    {"a viewport of negative size",
        [](const GLFunctions& gl) {
            gl.glViewport(0, 0, -1, 10);
            gl.glViewport(0, 0, 10, -1);
            gl.glViewport(-5, -6, 0, 0);
        },
        {Call("viewport", Context, -5, -6, 0, 0)}},
};

void CallsOpenGLIgnoresReachNothing()
{
    const GLFunctions gl = Library();
    Check::ForEachRow<IgnoredRow>(IgnoredRows, [&](const IgnoredRow& row) {
        const auto context = Current();
        row.calls(gl);
        const std::string difference = RecordingGL::FirstDifference(RecordingWebGL::Calls(), row.reaching);
        Check::Require(difference.empty(), difference);
        WebOpenGL::MakeCurrent(nullptr);
    });
}

// The matrix a triangle is drawn through after the frame's matrix calls,
// with glRotatef(angle, x, y, z), or without it.
std::array<float, 16> FrameMatrix(const GLFunctions& gl, bool rotated, float angle, float x, float y, float z)
{
    RecordingWebGL::Clear();
    gl.glMatrixMode(GL_PROJECTION);
    gl.glLoadIdentity();
    gl.gluPerspective(45.0, 687.0 / 491.0, 0.1, 100.0);
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glLoadIdentity();
    gl.glTranslatef(0.0f, 0.0f, -6.0f);
    if (rotated)
        gl.glRotatef(angle, x, y, z);
    gl.glBegin(GL_TRIANGLES);
    for (int corner = 0; corner < 3; ++corner)
        gl.glVertex3f(0, 0, 0);
    gl.glEnd();
    Check::Require(RecordingWebGL::Draws().size() == 1, "no triangle drawn");
    return RecordingWebGL::Draws()[0].matrix;
}

// A rotation by 0 degrees, or about an axis shorter than 1e-4 (the zero axis
// of the first frame among them) leaves the matrix as it is, as in desktop
// OpenGL; about an axis along x, y or z it turns however short the axis.
struct RotationRow {
    const char* name;
    float angle, x, y, z;
    bool turns;
};

constexpr float Infinity = std::numeric_limits<float>::infinity();

const RotationRow RotationRows[] = {
    {"the first frame's: by 0 degrees about the zero axis", 0.0f, 0.0f, 0.0f, 0.0f, false},
    {"about the zero axis", 30.0f, 0.0f, 0.0f, 0.0f, false},
    {"about an axis shorter than 1e-4", 30.0f, 5e-5f, 5e-5f, 5e-5f, false},
    {"by 0 degrees about an axis of infinite length", 0.0f, Infinity, 1.0f, 0.0f, false},
    {"about an axis just longer than 1e-4", 30.0f, 6e-5f, 6e-5f, 6e-5f, true},
    {"about a short axis along x", 30.0f, 1e-6f, 0.0f, 0.0f, true},
    {"about a short axis along z", 30.0f, 0.0f, 0.0f, -1e-6f, true},
    {"the second frame's", 5.15f, 5.15f, 20.0f, 0.0f, true},
};

void RotationsLeaveTheMatrixAsOpenGLDoes()
{
    const GLFunctions gl = Library();
    const auto context = Current();
    const std::array<float, 16> unturned = FrameMatrix(gl, false, 0, 0, 0, 0);
    Check::ForEachRow<RotationRow>(RotationRows, [&](const RotationRow& row) {
        const bool turned = FrameMatrix(gl, true, row.angle, row.x, row.y, row.z) != unturned;
        Check::Require(
            turned == row.turns, row.turns ? "the matrix is left as it was" : "the matrix has turned");
    });
}

// A context is made new as OpenGL makes one (the drawing area makes one
// again after the browser has given back a lost one): the identity for its
// matrices, white for its colour, none of the last context's state.
void ANewContextStartsAfresh()
{
    const GLFunctions gl = Library();
    std::array<float, 16> first {};
    {
        const auto context = Current();
        first = FrameMatrix(gl, false, 0, 0, 0, 0);
        gl.glColor3f(0.5f, 0.5f, 0.5f);
        gl.glMatrixMode(GL_PROJECTION);
        WebOpenGL::MakeCurrent(nullptr);
    }
    Check::Require(RecordingWebGL::Calls().back() == Call("destroy", Context), "the page's context stays");

    const auto context = Current();
    gl.glTranslatef(1.0f, 2.0f, 3.0f);
    gl.glBegin(GL_TRIANGLES);
    for (int corner = 0; corner < 3; ++corner)
        gl.glVertex3f(0, 0, 0);
    gl.glEnd();
    const RecordingWebGL::TDraw& draw = RecordingWebGL::Draws().at(0);
    const std::array<float, 16> translated {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
    Check::Require(draw.matrix == translated, "the new context's matrices are not the identity");
    RequireCorners({draw.corners[0]}, {{0, 0, 0, 1, 1, 1}});
    Check::Require(FrameMatrix(gl, false, 0, 0, 0, 0) == first, "the same calls give another matrix");
    WebOpenGL::MakeCurrent(nullptr);
}

// A canvas the browser gives no WebGL context has no context.
void ARefusedCanvasHasNoContext()
{
    RecordingWebGL::RefuseContexts(true);
    const std::unique_ptr<WebOpenGL::TContext> context = WebOpenGL::CreateContext(3);
    RecordingWebGL::RefuseContexts(false);
    Check::Require(context == nullptr, "a context without WebGL");
}

const Check::Case Cases[] = {
    {"theFrameReachesWebGLAsTriangles", TheFrameReachesWebGLAsTriangles},
    {"eachCornerTakesTheCurrentColour", EachCornerTakesTheCurrentColour},
    {"callsOpenGLIgnoresReachNothing", CallsOpenGLIgnoresReachNothing},
    {"rotationsLeaveTheMatrixAsOpenGLDoes", RotationsLeaveTheMatrixAsOpenGLDoes},
    {"aNewContextStartsAfresh", ANewContextStartsAfresh},
    {"aRefusedCanvasHasNoContext", ARefusedCanvasHasNoContext},
};

} // namespace

int main(int argc, char** argv)
{
    return Check::Run("page_opengl_test", Cases, argc, argv);
}
