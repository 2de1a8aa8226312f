// OpenGL 1.1 and GLU in the page: Emscripten's emulation of them on WebGL,
// linked into the program. There is no shared library to load; OpenLibrary
// gives the binding these functions under their names.
//
// Two things are mended on the way in, so that the emulation behaves as
// OpenGL does for the frame:
// - Without a current context (a browser without WebGL, the user having
//   chosen to go on) OpenGL ignores the calls; the emulation would stop the
//   program. Every call is ignored then.
// - Between glBegin and glEnd the emulation gives a vertex a colour only if
//   glColor comes before that very vertex, and keeps it in 8 bits cut off,
//   not rounded. OpenGL gives each vertex the current colour. A primitive is
//   therefore gathered and handed on at glEnd: in one colour, set before its
//   glBegin, where all its vertices share one (exactly the frame's colours);
//   otherwise each vertex with its own.

#include "platform/gl_binding.h"
#include "platform/native.h"

#include <EGL/egl.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

bool HasContext()
{
    return eglGetCurrentContext() != EGL_NO_CONTEXT;
}

struct Colour {
    GLfloat red = 1.0f, green = 1.0f, blue = 1.0f; // OpenGL's initial colour
    friend bool operator==(const Colour&, const Colour&) = default;
};

struct Vertex {
    Colour colour;
    GLfloat x, y, z;
};

// The current colour, and the primitive between glBegin and glEnd.
Colour Current;
bool InPrimitive = false;
GLenum PrimitiveMode = 0;
std::vector<Vertex> Vertices;

void Begin(GLenum mode)
{
    if (!HasContext())
        return;
    InPrimitive = true;
    PrimitiveMode = mode;
    Vertices.clear();
}

void Colour3(GLfloat red, GLfloat green, GLfloat blue)
{
    if (!HasContext())
        return;
    Current = {red, green, blue};
    if (!InPrimitive)
        glColor3f(red, green, blue);
}

void Vertex3(GLfloat x, GLfloat y, GLfloat z)
{
    if (InPrimitive)
        Vertices.push_back({Current, x, y, z});
}

void End()
{
    if (!InPrimitive)
        return;
    InPrimitive = false;
    const bool oneColour = std::all_of(Vertices.begin(), Vertices.end(),
        [](const Vertex& vertex) { return vertex.colour == Vertices.front().colour; });
    if (oneColour && !Vertices.empty())
        glColor3f(Vertices.front().colour.red, Vertices.front().colour.green, Vertices.front().colour.blue);
    glBegin(PrimitiveMode);
    for (const Vertex& vertex : Vertices) {
        if (!oneColour)
            glColor3f(vertex.colour.red, vertex.colour.green, vertex.colour.blue);
        glVertex3f(vertex.x, vertex.y, vertex.z);
    }
    glEnd();
    glColor3f(Current.red, Current.green, Current.blue);
}

struct Entry {
    const char* name;
    void* function;
};

template <typename Function> void* Address(Function* function)
{
    return reinterpret_cast<void*>(function);
}

// A primitive's calls, gathered.
const Entry Gathered[] = {
    {"glBegin", Address(&Begin)},
    {"glEnd", Address(&End)},
    {"glColor3f", Address(&Colour3)},
    {"glVertex3f", Address(&Vertex3)},
};

// Every function the program calls, handed on to the emulation's when there
// is a current context.
// The list's entries are spliced in whole: they take no parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define PYRAMID_WHEN_CURRENT(library, name, parameters, arguments)                                           \
    {#name, Address(+[] parameters {                                                                         \
         if (HasContext())                                                                                   \
             name arguments;                                                                                 \
     })},
const Entry WhenCurrent[] = {PYRAMID_GL_FUNCTIONS(PYRAMID_WHEN_CURRENT)};
#undef PYRAMID_WHEN_CURRENT
// NOLINTEND(bugprone-macro-parentheses)

void* Find(const Entry* begin, const Entry* end, const char* name)
{
    const Entry* found
        = std::find_if(begin, end, [name](const Entry& entry) { return std::strcmp(entry.name, name) == 0; });
    return found != end ? found->function : nullptr;
}

class WebGLLibrary final : public Native::Library {
public:
    void* Symbol(const char* name) override
    {
        if (void* gathered = Find(std::begin(Gathered), std::end(Gathered), name))
            return gathered;
        return Find(std::begin(WhenCurrent), std::end(WhenCurrent), name);
    }
};

} // namespace

std::unique_ptr<Native::Library> Native::OpenLibrary(const char* name)
{
    if (std::strcmp(name, OpenGLLibraryName) != 0 && std::strcmp(name, GLULibraryName) != 0)
        return nullptr;
    return std::make_unique<WebGLLibrary>();
}
