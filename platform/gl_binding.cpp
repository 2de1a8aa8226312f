#include "platform/gl_binding.h"

#include "platform/native.h"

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

GLFunctions GL {};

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

// Loads a library into held, once. It stays loaded for the rest of the
// process's life: OpenGL is in use until the very end.
Native::Library& Open(Native::Library*& held, const char* name, const std::string& failure)
{
    if (held == nullptr)
        held = Native::OpenLibrary(name).release();
    if (held == nullptr)
        throw std::runtime_error(failure);
    return *held;
}

template <typename Function>
void Resolve(Native::Library& library, const char* name, Function& slot, const std::string& failure)
{
    slot = reinterpret_cast<Function>(library.Symbol(name));
    if (slot == nullptr)
        throw std::runtime_error(failure);
}

void LoadOpenGL(GLFunctions& gl)
{
    const std::string failure = std::string("Could not load OpenGL from ") + OpenGLLibraryName;
    static Native::Library* held = nullptr;
    Native::Library& library = Open(held, OpenGLLibraryName, failure);
    Resolve(library, "glClearColor", gl.glClearColor, failure);
    Resolve(library, "glClear", gl.glClear, failure);
    Resolve(library, "glEnable", gl.glEnable, failure);
    Resolve(library, "glMatrixMode", gl.glMatrixMode, failure);
    Resolve(library, "glLoadIdentity", gl.glLoadIdentity, failure);
    Resolve(library, "glTranslatef", gl.glTranslatef, failure);
    Resolve(library, "glRotatef", gl.glRotatef, failure);
    Resolve(library, "glBegin", gl.glBegin, failure);
    Resolve(library, "glEnd", gl.glEnd, failure);
    Resolve(library, "glColor3f", gl.glColor3f, failure);
    Resolve(library, "glVertex3f", gl.glVertex3f, failure);
    Resolve(library, "glViewport", gl.glViewport, failure);
}

void LoadGLU(GLFunctions& gl)
{
    const std::string failure = std::string("Could not load library: ") + GLULibraryName;
    static Native::Library* held = nullptr;
    Native::Library& library = Open(held, GLULibraryName, failure);
    Resolve(library, "gluPerspective", gl.gluPerspective, failure);
}

} // namespace

void LoadGLBinding()
{
    MaskFloatingPointExceptions();
    GLFunctions loaded {};
    LoadOpenGL(loaded);
    LoadGLU(loaded);
    GL = loaded;
}
