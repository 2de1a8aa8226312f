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

// The functions the program calls, each as
//     X(LIBRARY, NAME, (PARAMETERS), (ARGUMENTS))
// with LIBRARY OpenGL or GLU: the one list that the table below, the binding
// that loads it, the tests' recording table and the benchmark's floors
// expand. glViewport is the drawing area's alone, to give a new context the
// viewport of the surface it is first bound to; the frame calls the rest.
#define PYRAMID_GL_FUNCTIONS(X)                                                                              \
    X(OpenGL, glClearColor, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha),                       \
        (red, green, blue, alpha))                                                                           \
    X(OpenGL, glClear, (GLbitfield mask), (mask))                                                            \
    X(OpenGL, glEnable, (GLenum cap), (cap))                                                                 \
    X(OpenGL, glMatrixMode, (GLenum mode), (mode))                                                           \
    X(OpenGL, glLoadIdentity, (), ())                                                                        \
    X(OpenGL, glTranslatef, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))                                    \
    X(OpenGL, glRotatef, (GLfloat angle, GLfloat x, GLfloat y, GLfloat z), (angle, x, y, z))                 \
    X(OpenGL, glBegin, (GLenum mode), (mode))                                                                \
    X(OpenGL, glEnd, (), ())                                                                                 \
    X(OpenGL, glColor3f, (GLfloat red, GLfloat green, GLfloat blue), (red, green, blue))                     \
    X(OpenGL, glVertex3f, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))                                      \
    X(OpenGL, glViewport, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))          \
    X(GLU, gluPerspective, (GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar),                  \
        (fovy, aspect, zNear, zFar))

// The library a function comes from.
enum class TGLLibrary { OpenGL, GLU };

// A table of the functions, one pointer each. (The list's entries are a name
// and parenthesised lists, spliced in whole: they take no parentheses.)
struct GLFunctions {
// NOLINTNEXTLINE(bugprone-macro-parentheses)
#define PYRAMID_GL_SLOT(library, name, parameters, arguments) void(PYRAMID_GLAPI * name) parameters;
    PYRAMID_GL_FUNCTIONS(PYRAMID_GL_SLOT)
#undef PYRAMID_GL_SLOT
};

// The table loaded by LoadGLBinding(); all null before that.
extern GLFunctions GL;

// While one of these exists, every function of GL does nothing: a frame
// drawn then is drawn to nothing, and nothing of it reaches OpenGL. The
// drawing area holds one while it cannot be seen. Once the last goes, GL
// holds again what it held before the first.
class TGLMuted {
public:
    TGLMuted();
    ~TGLMuted();
    TGLMuted(const TGLMuted&) = delete;
    TGLMuted& operator=(const TGLMuted&) = delete;
};

#if defined(_WIN32)
inline constexpr const char* OpenGLLibraryName = "opengl32.dll";
inline constexpr const char* GLULibraryName = "glu32.dll";
#else
inline constexpr const char* OpenGLLibraryName = "libGL.so.1";
inline constexpr const char* GLULibraryName = "libGLU.so.1";
#endif

// Masks the floating-point exceptions, then loads the OpenGL library and the
// GLU library into GL. Throws std::runtime_error with the user's message when
// a library, or a function the program needs from it, is missing.
void LoadGLBinding();
