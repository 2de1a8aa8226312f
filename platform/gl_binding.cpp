#include "platform/gl_binding.h"

#include "platform/floating_point.h"
#include "platform/native.h"

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>

GLFunctions GL {};

namespace {

template <typename Function>
void Resolve(Native::Library& library, const char* name, Function& slot, const std::string& failure)
{
    slot = reinterpret_cast<Function>(library.Symbol(name));
    if (slot == nullptr)
        throw std::runtime_error(failure);
}

// Loads the library name, once: it stays loaded for the rest of the process's
// life, as OpenGL is in use until the very end. From it, the functions of the
// list that come from which. failure is the user's message when the library
// or one of the functions is missing.
void Load(GLFunctions& gl, TGLLibrary which, const char* name, const std::string& failure)
{
    static std::array<Native::Library*, 2> loaded {};
    Native::Library*& library = loaded.at(static_cast<std::size_t>(which));
    if (library == nullptr)
        library = Native::OpenLibrary(name).release();
    if (library == nullptr)
        throw std::runtime_error(failure);
#define PYRAMID_RESOLVE(from, function, parameters, arguments)                                               \
    if (TGLLibrary::from == which)                                                                           \
        Resolve(*library, #function, gl.function, failure);
    PYRAMID_GL_FUNCTIONS(PYRAMID_RESOLVE)
#undef PYRAMID_RESOLVE
}

// A function of the table's type that does nothing.
template <typename Function> struct TNothing;

template <typename... Parameters> struct TNothing<void(PYRAMID_GLAPI*)(Parameters...)> {
    static void PYRAMID_GLAPI Call(Parameters...) { }
};

// What GL held before it was muted, and how many TGLMuted there are.
GLFunctions Unmuted {};
int Mutes = 0;

} // namespace

TGLMuted::TGLMuted()
{
    if (Mutes++ > 0)
        return;
    Unmuted = GL;
#define PYRAMID_MUTE(library, function, parameters, arguments)                                               \
    GL.function = &TNothing<decltype(GL.function)>::Call;
    PYRAMID_GL_FUNCTIONS(PYRAMID_MUTE)
#undef PYRAMID_MUTE
}

TGLMuted::~TGLMuted()
{
    if (--Mutes == 0)
        GL = Unmuted;
}

void LoadGLBinding()
{
    MaskFloatingPointExceptions();
    GLFunctions loaded {};
    Load(loaded, TGLLibrary::OpenGL, OpenGLLibraryName,
        std::string("Could not load OpenGL from ") + OpenGLLibraryName);
    Load(loaded, TGLLibrary::GLU, GLULibraryName, std::string("Could not load library: ") + GLULibraryName);
    GL = loaded;
}
