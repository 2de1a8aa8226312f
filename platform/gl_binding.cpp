#include "platform/gl_binding.h"

#include <QLibrary>

#include <cfenv>
#include <stdexcept>
#include <string>

#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
#include <xmmintrin.h>
#define PYRAMID_X86 1
#endif
#if defined(_MSC_VER)
#include <float.h>
#endif

GLFunctions GL{};

void MaskFloatingPointExceptions()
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

namespace {

// Resolves name from library into slot; false when the library lacks it.
template <typename Function>
bool Resolve(QLibrary& library, const char* name, Function& slot)
{
    slot = reinterpret_cast<Function>(library.resolve(name));
    return slot != nullptr;
}

void LoadOpenGL(GLFunctions& gl)
{
    static QLibrary library(QString::fromLatin1(OpenGLLibraryName));
    const bool complete = library.load()
        && Resolve(library, "glClearColor", gl.glClearColor)
        && Resolve(library, "glClear", gl.glClear)
        && Resolve(library, "glEnable", gl.glEnable)
        && Resolve(library, "glMatrixMode", gl.glMatrixMode)
        && Resolve(library, "glLoadIdentity", gl.glLoadIdentity)
        && Resolve(library, "glTranslatef", gl.glTranslatef)
        && Resolve(library, "glRotatef", gl.glRotatef)
        && Resolve(library, "glBegin", gl.glBegin)
        && Resolve(library, "glEnd", gl.glEnd)
        && Resolve(library, "glColor3f", gl.glColor3f)
        && Resolve(library, "glVertex3f", gl.glVertex3f)
        && Resolve(library, "glViewport", gl.glViewport);
    if (!complete)
        throw std::runtime_error(std::string("Could not load OpenGL from ") + OpenGLLibraryName);
}

void LoadGLU(GLFunctions& gl)
{
    static QLibrary library(QString::fromLatin1(GLULibraryName));
    if (!library.load() || !Resolve(library, "gluPerspective", gl.gluPerspective))
        throw std::runtime_error(std::string("Could not load library: ") + GLULibraryName);
}

} // namespace

void LoadGLBinding()
{
    MaskFloatingPointExceptions();
    GLFunctions loaded{};
    LoadOpenGL(loaded);
    LoadGLU(loaded);
    GL = loaded;
}
