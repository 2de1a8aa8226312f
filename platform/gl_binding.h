#pragma once

// The program's own binding to OpenGL 1.1 and GLU.
//
// The system libraries are loaded at start-up rather than linked, so that a
// machine without them gets a plain message instead of the dynamic loader's.
// Everything the program draws goes through a GLFunctions table; tests hand
// the frame a recording table in place of the loaded one.

#if defined(_WIN32)
#define PYRAMID_GLAPI __stdcall
#else
#define PYRAMID_GLAPI
#endif

using GLenum = unsigned int;
using GLbitfield = unsigned int;
using GLint = int;
using GLsizei = int;
using GLfloat = float;
using GLdouble = double;

inline constexpr GLbitfield GL_DEPTH_BUFFER_BIT = 0x0100;
inline constexpr GLbitfield GL_COLOR_BUFFER_BIT = 0x4000;
inline constexpr GLenum GL_DEPTH_TEST = 0x0B71;
inline constexpr GLenum GL_MODELVIEW = 0x1700;
inline constexpr GLenum GL_PROJECTION = 0x1701;
inline constexpr GLenum GL_TRIANGLES = 0x0004;
inline constexpr GLenum GL_QUADS = 0x0007;

struct GLFunctions {
    void(PYRAMID_GLAPI* glClearColor)(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
    void(PYRAMID_GLAPI* glClear)(GLbitfield mask);
    void(PYRAMID_GLAPI* glEnable)(GLenum cap);
    void(PYRAMID_GLAPI* glMatrixMode)(GLenum mode);
    void(PYRAMID_GLAPI* glLoadIdentity)();
    void(PYRAMID_GLAPI* glTranslatef)(GLfloat x, GLfloat y, GLfloat z);
    void(PYRAMID_GLAPI* glRotatef)(GLfloat angle, GLfloat x, GLfloat y, GLfloat z);
    void(PYRAMID_GLAPI* glBegin)(GLenum mode);
    void(PYRAMID_GLAPI* glEnd)();
    void(PYRAMID_GLAPI* glColor3f)(GLfloat red, GLfloat green, GLfloat blue);
    void(PYRAMID_GLAPI* glVertex3f)(GLfloat x, GLfloat y, GLfloat z);
    // Used by the drawing area alone, to give a new context the viewport of
    // the surface it is first bound to.
    void(PYRAMID_GLAPI* glViewport)(GLint x, GLint y, GLsizei width, GLsizei height);
    // From GLU.
    void(PYRAMID_GLAPI* gluPerspective)(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar);
};

// The table loaded by LoadGLBinding(); all null before that.
extern GLFunctions GL;

#if defined(_WIN32)
inline constexpr const char* OpenGLLibraryName = "opengl32.dll";
inline constexpr const char* GLULibraryName = "glu32.dll";
#else
inline constexpr const char* OpenGLLibraryName = "libGL.so.1";
inline constexpr const char* GLULibraryName = "libGLU.so.1";
#endif

// Masks all six floating-point exceptions (invalid operation, denormal
// operand, division by zero, overflow, underflow, inexact result) for the
// calling thread, in the x87 and the SSE control registers alike, so that
// faults give infinities and NaNs instead of traps.
void MaskFloatingPointExceptions();

// Masks the floating-point exceptions, then loads the OpenGL library and the
// GLU library into GL. Throws std::runtime_error with the user's message when
// a library, or a function the program needs from it, is missing.
void LoadGLBinding();
