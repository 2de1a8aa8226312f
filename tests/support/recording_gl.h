#pragma once

#include "platform/gl_binding.h"

#include <initializer_list>
#include <string>
#include <vector>

// A GLFunctions table that writes down every call instead of drawing.
//
// Each call is kept as one line: its name and its arguments, floating-point
// ones in hexadecimal (so equal lines mean equal bits) with an "f" after
// 32-bit ones, enums and bit masks as hexadecimal integers. Plain C++, so
// that it serves the tests on every target.
namespace RecordingGL {

// The table; calls through it are appended to Calls().
GLFunctions Table();
std::vector<std::string>& Calls();

std::string Arg(float value);
std::string Arg(double value);
std::string Arg(unsigned int value);
std::string Arg(int value);

// "name(argument, argument, ...)".
std::string CallLine(const char* name, std::initializer_list<std::string> arguments);

// The line a call of name with these arguments leaves.
template <typename... Args> std::string Call(const char* name, Args... args)
{
    return CallLine(name, {Arg(args)...});
}

// Empty when the two call streams are equal; otherwise says where they part.
std::string FirstDifference(const std::vector<std::string>& actual, const std::vector<std::string>& expected);

} // namespace RecordingGL
