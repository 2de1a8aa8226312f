#pragma once

// What the bare floors (floor.cpp on X11, floor_win32.cpp on Windows) and
// the minimal Qt program (minimal_qt.cpp) share: how they fail and how they
// load the frame's GL table. What else they share with the program they take
// from it: the places of their windows from its layout (Unit1Layout), the
// floating-point environment from platform/floating_point.h.

#include "platform/gl_binding.h"

#include <functional>
#include <string>

// The program's name, which its messages start with; each program defines it.
extern const char* const FloorName;

// Prints "FloorName: message" and exits with status 2.
[[noreturn]] void Fail(const std::string& message);

// A function of a loaded library by name, or null.
using SymbolLookup = std::function<void*(const char* name)>;

// Puts the function name of library into slot, of the function's own type;
// fails if there is none.
template <typename Function> void Resolve(const SymbolLookup& library, const char* name, Function& slot)
{
    slot = reinterpret_cast<Function>(library(name));
    if (slot == nullptr)
        Fail(std::string("no ") + name);
}

// The frame's functions from the OpenGL and the GLU library; fails on any
// one missing.
GLFunctions LoadFrameFunctions(const SymbolLookup& openGL, const SymbolLookup& glu);
