#pragma once

// The floating-point environment the program draws in: faults give
// infinities and NaNs instead of traps. Written once here for the program's
// OpenGL binding and for the bare floors the benchmark measures it against.

#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
#include <xmmintrin.h>
#define PYRAMID_X86 1
#else
#include <cfenv>
#endif
#if defined(_MSC_VER)
#include <float.h>
#endif

// Masks all six floating-point exceptions (invalid operation, denormal
// operand, division by zero, overflow, underflow, inexact result) for the
// calling thread, in the x87 and the SSE control registers alike.
inline void MaskFloatingPointExceptions()
{
#if defined(PYRAMID_X86)
#if defined(_MSC_VER)
    unsigned int x87ControlWord = 0;
    _controlfp_s(&x87ControlWord, _MCW_EM, _MCW_EM);
#else
    // The exception masks are bits 0-5 of the x87 control word.
    unsigned short x87ControlWord = 0;
    __asm__ volatile("fnstcw %0" : "=m"(x87ControlWord));
    x87ControlWord |= 0x003F;
    __asm__ volatile("fldcw %0" : : "m"(x87ControlWord));
#endif
    // ... and bits 7-12 of MXCSR.
    _mm_setcsr(_mm_getcsr() | 0x1F80);
#else
    std::fenv_t environment;
    std::feholdexcept(&environment);
#endif
}
