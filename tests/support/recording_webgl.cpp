#include "tests/support/recording_webgl.h"

#include "tests/support/recording_gl.h"

#include <algorithm>

using RecordingGL::Call;

namespace RecordingWebGL {

namespace {

    bool Refusing = false;

} // namespace

void RefuseContexts(bool refuse)
{
    Refusing = refuse;
}

std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

std::vector<TDraw>& Draws()
{
    static std::vector<TDraw> draws;
    return draws;
}

void Clear()
{
    Calls().clear();
    Draws().clear();
}

} // namespace RecordingWebGL

using namespace RecordingWebGL;

extern "C" {

int pyramid_webgl_create(int canvas)
{
    Calls().push_back(Call("create", canvas));
    return Refusing ? 0 : Context;
}

void pyramid_webgl_destroy(int context)
{
    Calls().push_back(Call("destroy", context));
}

void pyramid_webgl_clear_colour(int context, float red, float green, float blue, float alpha)
{
    Calls().push_back(Call("clear_colour", context, red, green, blue, alpha));
}

void pyramid_webgl_clear(int context, unsigned int mask)
{
    Calls().push_back(Call("clear", context, mask));
}

void pyramid_webgl_enable_depth_test(int context)
{
    Calls().push_back(Call("enable_depth_test", context));
}

void pyramid_webgl_viewport(int context, int x, int y, int width, int height)
{
    Calls().push_back(Call("viewport", context, x, y, width, height));
}

void pyramid_webgl_triangles(int context, const float* matrix, const WebOpenGL::TCorner* corners, int count)
{
    Calls().push_back(Call("triangles", context, count));
    TDraw draw {};
    std::copy(matrix, matrix + 16, draw.matrix.begin());
    draw.corners.assign(corners, corners + count);
    Draws().push_back(draw);
}
}
