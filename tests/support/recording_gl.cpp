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

// The arguments of a call in the list, after a comma when there are any.
#define PYRAMID_AFTER_NAME(...) __VA_OPT__(, ) __VA_ARGS__

GLFunctions Table()
{
    GLFunctions gl {};
// The list's entries are spliced in whole: they take no parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define PYRAMID_RECORD(library, name, parameters, arguments)                                                 \
    gl.name = [] parameters { Calls().push_back(Call(#name PYRAMID_AFTER_NAME arguments)); };
    PYRAMID_GL_FUNCTIONS(PYRAMID_RECORD)
#undef PYRAMID_RECORD
    // NOLINTEND(bugprone-macro-parentheses)
    return gl;
}

} // namespace RecordingGL
