// OpenGL 1.1 and GLU in the page: the page's own (web_opengl.h), linked into
// the program. There is no shared library to load; OpenLibrary gives the
// binding its functions under their names, as a system's loader would.

#include "platform/gl_binding.h"
#include "platform/native.h"
#include "platform/web/web_opengl.h"

#include <cstring>

namespace {

class WebGLLibrary final : public Native::Library {
public:
    void* Symbol(const char* name) override { return WebOpenGL::Function(name); }
};

} // namespace

std::unique_ptr<Native::Library> Native::OpenLibrary(const char* name)
{
    if (std::strcmp(name, OpenGLLibraryName) != 0 && std::strcmp(name, GLULibraryName) != 0)
        return nullptr;
    return std::make_unique<WebGLLibrary>();
}
