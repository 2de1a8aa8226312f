/*
 * Fills the GL table from one function list, exiting at the first missing name.
 */
#include "bench/floors/floor_common.h"

#include <cstdio>
#include <cstdlib>

void Fail(const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n", FloorName, message.c_str());
    std::fflush(stderr);
    std::exit(2);
}

GLFunctions LoadFrameFunctions(const SymbolLookup& openGL, const SymbolLookup& glu)
{
    GLFunctions gl {};
// Each entry's name is both the string looked up and the slot filled.
#define PYRAMID_RESOLVE(library, name, parameters, arguments)                                                \
    Resolve(TGLLibrary::library == TGLLibrary::OpenGL ? openGL : glu, #name, gl.name);
    PYRAMID_GL_FUNCTIONS(PYRAMID_RESOLVE)
#undef PYRAMID_RESOLVE
    return gl;
}
