#include "bench/floor_common.h"

#include "bench/form_layout.h"
#include "mainwindow/unit1.h"

#include <xmmintrin.h>

#include <cstdio>
#include <cstdlib>

void Fail(const std::string& message)
{
    std::fprintf(stderr, "pyramid_floor: %s\n", message.c_str());
    std::fflush(stderr);
    std::exit(2);
}

TBounds BoundsOf(TComponentKind kind)
{
    const TComponentLayout* component = ComponentOfKind(Unit1Layout, kind);
    if (component == nullptr)
        Fail("the form's layout has no such control");
    return component->Bounds;
}

GLFunctions LoadFrameFunctions(const SymbolLookup& openGL, const SymbolLookup& glu)
{
    GLFunctions gl {};
    Resolve(openGL, "glClearColor", gl.glClearColor);
    Resolve(openGL, "glClear", gl.glClear);
    Resolve(openGL, "glEnable", gl.glEnable);
    Resolve(openGL, "glMatrixMode", gl.glMatrixMode);
    Resolve(openGL, "glLoadIdentity", gl.glLoadIdentity);
    Resolve(openGL, "glTranslatef", gl.glTranslatef);
    Resolve(openGL, "glRotatef", gl.glRotatef);
    Resolve(openGL, "glBegin", gl.glBegin);
    Resolve(openGL, "glEnd", gl.glEnd);
    Resolve(openGL, "glColor3f", gl.glColor3f);
    Resolve(openGL, "glVertex3f", gl.glVertex3f);
    Resolve(openGL, "glViewport", gl.glViewport);
    Resolve(glu, "gluPerspective", gl.gluPerspective);
    return gl;
}

void MaskFloatExceptions()
{
    unsigned short x87ControlWord = 0;
    __asm__ volatile("fnstcw %0" : "=m"(x87ControlWord));
    x87ControlWord |= 0x003F;
    __asm__ volatile("fldcw %0" : : "m"(x87ControlWord));
    _mm_setcsr(_mm_getcsr() | 0x1F80);
}
