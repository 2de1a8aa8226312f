#include "tests/support/recording_gl.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

namespace RecordingGL {

std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

namespace {

    template <typename... Args> void Record(const char* name, Args... args)
    {
        Calls().push_back(Call(name, args...));
    }

    // A value's exact bits as a hexadecimal floating-point literal. (Through
    // a stream: not every C++ library has std::to_chars for floating point.)
    template <typename Floating> std::string Hexadecimal(Floating value)
    {
        std::ostringstream digits;
        digits << std::hexfloat << std::abs(value);
        return std::string(std::signbit(value) ? "-" : "") + digits.str();
    }

} // namespace

std::string Arg(float value)
{
    return Hexadecimal(value) + "f";
}

std::string Arg(double value)
{
    return Hexadecimal(value);
}

std::string Arg(unsigned int value)
{
    char digits[16];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value, 16);
    return "0x" + std::string(digits, end.ptr);
}

std::string Arg(int value)
{
    return std::to_string(value);
}

std::string CallLine(const char* name, std::initializer_list<std::string> arguments)
{
    std::string line = std::string(name) + "(";
    const char* separator = "";
    for (const std::string& argument : arguments) {
        line += separator;
        line += argument;
        separator = ", ";
    }
    return line + ")";
}

std::string FirstDifference(const std::vector<std::string>& actual, const std::vector<std::string>& expected)
{
    const auto at = [](const std::vector<std::string>& calls, std::size_t i) {
        return i < calls.size() ? calls[i] : std::string("(nothing)");
    };
    const std::size_t count = std::max(actual.size(), expected.size());
    std::size_t i = 0;
    while (i < count && at(actual, i) == at(expected, i))
        ++i;
    if (i == count)
        return {};
    return "call " + std::to_string(i) + ": got " + at(actual, i) + ", expected " + at(expected, i);
}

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
