#pragma once

// What the two bare floors (floor.cpp on X11, floor_win32.cpp on Windows)
// share: how they fail, where the form's layout puts their windows, the
// frame's GL table and the floating-point environment the program draws in.

#include "platform/gl_binding.h"
#include "platform/layout.h"

#include <functional>
#include <string>

// Prints "pyramid_floor: message" and exits with status 2.
[[noreturn]] void Fail(const std::string& message);

// The bounds of the form's control of kind, from the program's own layout.
TBounds BoundsOf(TComponentKind kind);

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

// Floating-point faults give infinities and NaNs, as in the program: all six
// exceptions masked in the x87 and the SSE control registers.
void MaskFloatExceptions();
