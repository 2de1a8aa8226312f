#pragma once

// The page's OpenGL: the part of OpenGL 1.1 and GLU that the program calls,
// written once on the browser's WebGL as the page's system library (the part
// Mesa plays on Linux and opengl32.dll on Windows). The binding finds its
// functions by their names (Function()), as it finds a system library's.
//
// Each context keeps the state the frame uses as OpenGL keeps it: the
// modelview and the projection matrix (the tops of their stacks; nothing
// pushes or pops) in single precision, multiplied as Mesa multiplies them,
// with gluPerspective's matrix worked out in double precision as GLU works
// it out; the current colour; the primitive between glBegin and glEnd. The
// clear colour, the depth test and the viewport are the WebGL context's own
// state, set as the calls come. Triangles and quads are drawn at glEnd, each
// corner in the colour that was current at its glVertex, shaded smoothly
// from corner to corner (OpenGL's default shade model).
//
// What the program does not call is not there: no other primitive is drawn,
// no capability but the depth test is turned on, a matrix mode other than
// the two is ignored, and nothing reads state back. As in OpenGL, calls
// other than glColor and glVertex between glBegin and glEnd are ignored, and
// so is every call while no context is current.
//
// Plain C++: the page's WebGL is reached through the functions below, which
// the page implements (web_opengl.js) and the tests write down in its place.

#include "platform/gl_binding.h"

#include <array>
#include <memory>
#include <vector>

namespace WebOpenGL {

// A corner of a triangle to draw: where, and in which colour.
struct TCorner {
    GLfloat X, Y, Z;
    GLfloat Red, Green, Blue;
};

} // namespace WebOpenGL

extern "C" {
// A WebGL context on the page's canvas (by the page's handle for it), with a
// depth buffer and no alpha, stencil or multisampling, ready to draw
// triangles of coloured corners: a handle for it, or 0 when the browser
// refuses the canvas one.
int pyramid_webgl_create(int canvas);
// What the page made for the context goes.
void pyramid_webgl_destroy(int context);
void pyramid_webgl_clear_colour(int context, float red, float green, float blue, float alpha);
// mask: GL_COLOR_BUFFER_BIT, GL_DEPTH_BUFFER_BIT or both.
void pyramid_webgl_clear(int context, unsigned int mask);
void pyramid_webgl_enable_depth_test(int context);
void pyramid_webgl_viewport(int context, int x, int y, int width, int height);
// Draws count corners (a multiple of 3) as triangles; matrix (16 floats,
// column by column) takes them to clip coordinates.
void pyramid_webgl_triangles(int context, const float* matrix, const WebOpenGL::TCorner* corners, int count);
}

namespace WebOpenGL {

// A 4 x 4 matrix, column by column, as OpenGL keeps it.
using TMatrix = std::array<GLfloat, 16>;

// A context: the page's WebGL context for a canvas, and the state kept here
// for it, as a new OpenGL context starts.
struct TContext {
    explicit TContext(int page);
    ~TContext();
    TContext(const TContext&) = delete;
    TContext& operator=(const TContext&) = delete;

    int Page; // the page's handle for its WebGL context
    TMatrix Modelview;
    TMatrix Projection;
    TMatrix* Current; // the matrix glMatrixMode chose
    std::array<GLfloat, 3> Colour {1.0f, 1.0f, 1.0f};
    // Between glBegin and glEnd: the primitive's mode, its glVertex calls so
    // far, and its corners as the triangles they make.
    bool InPrimitive = false;
    GLenum Mode = 0;
    int Vertices = 0;
    std::vector<TCorner> Corners;
};

// A context for canvas (the page's handle for it), not current; null when
// the browser will not give the canvas a WebGL context.
std::unique_ptr<TContext> CreateContext(int canvas);

// Makes context current (null: none). A context must not be destroyed while
// it is current.
void MakeCurrent(TContext* context);
TContext* CurrentContext();

// The function of the binding's list called name, or null.
void* Function(const char* name);

} // namespace WebOpenGL
