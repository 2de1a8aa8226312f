#include "tests/support/recording_gl.h"

namespace RecordingGL {

QStringList& Calls()
{
    static QStringList calls;
    return calls;
}

namespace {

    template <typename... Args> void Record(const char* name, Args... args)
    {
        Calls().append(Call(name, args...));
    }

} // namespace

GLFunctions Table()
{
    GLFunctions gl {};
    gl.glClearColor = [](GLfloat r, GLfloat g, GLfloat b, GLfloat a) { Record("glClearColor", r, g, b, a); };
    gl.glClear = [](GLbitfield mask) { Record("glClear", mask); };
    gl.glEnable = [](GLenum cap) { Record("glEnable", cap); };
    gl.glMatrixMode = [](GLenum mode) { Record("glMatrixMode", mode); };
    gl.glLoadIdentity = [] { Record("glLoadIdentity"); };
    gl.glTranslatef = [](GLfloat x, GLfloat y, GLfloat z) { Record("glTranslatef", x, y, z); };
    gl.glRotatef
        = [](GLfloat angle, GLfloat x, GLfloat y, GLfloat z) { Record("glRotatef", angle, x, y, z); };
    gl.glBegin = [](GLenum mode) { Record("glBegin", mode); };
    gl.glEnd = [] { Record("glEnd"); };
    gl.glColor3f = [](GLfloat r, GLfloat g, GLfloat b) { Record("glColor3f", r, g, b); };
    gl.glVertex3f = [](GLfloat x, GLfloat y, GLfloat z) { Record("glVertex3f", x, y, z); };
    gl.glViewport = [](GLint x, GLint y, GLsizei w, GLsizei h) { Record("glViewport", x, y, w, h); };
    gl.gluPerspective = [](GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
        Record("gluPerspective", fovy, aspect, zNear, zFar);
    };
    return gl;
}

} // namespace RecordingGL
