#include "platform/web/web_opengl.h"

#include <cmath>
#include <cstddef>
#include <cstring>

namespace WebOpenGL {

// The page reads a corner as six floats.
static_assert(sizeof(TCorner) == 6 * sizeof(float));

namespace {

    constexpr TMatrix Identity {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    TContext* Current = nullptr;

    // The current context where a call other than glColor and glVertex may
    // act: outside glBegin and glEnd.
    TContext* Acting()
    {
        return Current != nullptr && !Current->InPrimitive ? Current : nullptr;
    }

    // product := product x factor, in single precision, each element's sum
    // formed left to right, as Mesa forms it.
    void Multiply(TMatrix& product, const TMatrix& factor)
    {
        const TMatrix a = product;
        for (std::size_t row = 0; row < 4; ++row)
            for (std::size_t column = 0; column < 4; ++column)
                product[4 * column + row] = a[row] * factor[4 * column] + a[4 + row] * factor[4 * column + 1]
                    + a[8 + row] * factor[4 * column + 2] + a[12 + row] * factor[4 * column + 3];
    }

    void MatrixMode(GLenum mode)
    {
        if (TContext* context = Acting()) {
            if (mode == GL_MODELVIEW)
                context->Current = &context->Modelview;
            else if (mode == GL_PROJECTION)
                context->Current = &context->Projection;
        }
    }

    void LoadIdentity()
    {
        if (TContext* context = Acting())
            *context->Current = Identity;
    }

    void Translate(GLfloat x, GLfloat y, GLfloat z)
    {
        if (TContext* context = Acting()) {
            TMatrix& m = *context->Current;
            for (std::size_t row = 0; row < 4; ++row)
                m[12 + row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row];
        }
    }

    // A rotation by angle degrees about (x, y, z). About an axis along x, y
    // or z the matrix is made of the sine and cosine alone; about any other
    // it is normalised first, and one shorter than 1e-4 (the zero axis among
    // them) leaves the matrix as it is. So does an angle of 0.
    void Rotate(GLfloat angle, GLfloat x, GLfloat y, GLfloat z)
    {
        TContext* context = Acting();
        if (context == nullptr || angle == 0.0f)
            return;
        // (As Mesa: the angle in radians worked out in double precision, its
        // sine and cosine in single.)
        const auto radians
            = static_cast<GLfloat>(static_cast<double>(angle) * 3.14159265358979323846 / 180.0);
        const GLfloat s = std::sin(radians);
        const GLfloat c = std::cos(radians);
        TMatrix rotation = Identity;
        // (row, column)
        const auto at = [&rotation](std::size_t row, std::size_t column) -> GLfloat& {
            return rotation[4 * column + row];
        };
        if (x == 0.0f && y == 0.0f && z != 0.0f) {
            at(0, 0) = at(1, 1) = c;
            at(0, 1) = z < 0.0f ? s : -s;
            at(1, 0) = z < 0.0f ? -s : s;
        } else if (x == 0.0f && y != 0.0f && z == 0.0f) {
            at(0, 0) = at(2, 2) = c;
            at(0, 2) = y < 0.0f ? -s : s;
            at(2, 0) = y < 0.0f ? s : -s;
        } else if (x != 0.0f && y == 0.0f && z == 0.0f) {
            at(1, 1) = at(2, 2) = c;
            at(1, 2) = x < 0.0f ? s : -s;
            at(2, 1) = x < 0.0f ? -s : s;
        } else {
            const GLfloat length = std::sqrt(x * x + y * y + z * z);
            if (length <= 1.0e-4f)
                return;
            x /= length;
            y /= length;
            z /= length;
            const GLfloat xx = x * x;
            const GLfloat yy = y * y;
            const GLfloat zz = z * z;
            const GLfloat xy = x * y;
            const GLfloat yz = y * z;
            const GLfloat zx = z * x;
            const GLfloat xs = x * s;
            const GLfloat ys = y * s;
            const GLfloat zs = z * s;
            const GLfloat oneLessC = 1.0f - c;
            at(0, 0) = oneLessC * xx + c;
            at(0, 1) = oneLessC * xy - zs;
            at(0, 2) = oneLessC * zx + ys;
            at(1, 0) = oneLessC * xy + zs;
            at(1, 1) = oneLessC * yy + c;
            at(1, 2) = oneLessC * yz - xs;
            at(2, 0) = oneLessC * zx - ys;
            at(2, 1) = oneLessC * yz + xs;
            at(2, 2) = oneLessC * zz + c;
        }
        Multiply(*context->Current, rotation);
    }

    // GLU's perspective: worked out in double precision, then multiplied
    // onto the current matrix as glMultMatrixd does, in single precision.
    // A field of view whose sine is 0, an aspect ratio of 0 or planes at
    // one depth leave the matrix as it is.
    void Perspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar)
    {
        TContext* context = Acting();
        const double radians = fovy / 2 * 3.14159265358979323846 / 180;
        const double depth = zFar - zNear;
        const double sine = std::sin(radians);
        if (context == nullptr || depth == 0 || sine == 0 || aspect == 0)
            return;
        const double cotangent = std::cos(radians) / sine;
        TMatrix perspective {};
        perspective[0] = static_cast<GLfloat>(cotangent / aspect);
        perspective[5] = static_cast<GLfloat>(cotangent);
        perspective[10] = static_cast<GLfloat>(-(zFar + zNear) / depth);
        perspective[11] = -1.0f;
        perspective[14] = static_cast<GLfloat>(-2 * zNear * zFar / depth);
        Multiply(*context->Current, perspective);
    }

    void ClearColour(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha)
    {
        if (TContext* context = Acting())
            pyramid_webgl_clear_colour(context->Page, red, green, blue, alpha);
    }

    // Of the buffers, the context has colour and depth; a mask with a bit
    // that names no buffer of OpenGL's clears nothing.
    void Clear(GLbitfield mask)
    {
        constexpr GLbitfield Accumulation = 0x0200;
        constexpr GLbitfield Stencil = 0x0400;
        TContext* context = Acting();
        if (context == nullptr
            || (mask & ~(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | Accumulation | Stencil)) != 0)
            return;
        if ((mask & (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT)) != 0)
            pyramid_webgl_clear(context->Page, mask & (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT));
    }

    void Enable(GLenum capability)
    {
        TContext* context = Acting();
        if (context != nullptr && capability == GL_DEPTH_TEST)
            pyramid_webgl_enable_depth_test(context->Page);
    }

    void Viewport(GLint x, GLint y, GLsizei width, GLsizei height)
    {
        TContext* context = Acting();
        if (context != nullptr && width >= 0 && height >= 0)
            pyramid_webgl_viewport(context->Page, x, y, width, height);
    }

    void Begin(GLenum mode)
    {
        if (TContext* context = Acting()) {
            context->InPrimitive = true;
            context->Mode = mode;
            context->Vertices = 0;
            context->Corners.clear();
        }
    }

    void Colour(GLfloat red, GLfloat green, GLfloat blue)
    {
        if (Current != nullptr)
            Current->Colour = {red, green, blue};
    }

    // A quad's fourth corner makes its second triangle, of its first, third
    // and fourth corners.
    void Vertex(GLfloat x, GLfloat y, GLfloat z)
    {
        if (Current == nullptr || !Current->InPrimitive)
            return;
        std::vector<TCorner>& corners = Current->Corners;
        const TCorner corner {x, y, z, Current->Colour[0], Current->Colour[1], Current->Colour[2]};
        if (Current->Mode == GL_QUADS && Current->Vertices % 4 == 3) {
            const TCorner first = corners[corners.size() - 3];
            const TCorner third = corners.back();
            corners.push_back(first);
            corners.push_back(third);
        }
        corners.push_back(corner);
        ++Current->Vertices;
    }

    // The primitive's whole triangles or quads are drawn, each corner where
    // the modelview and the projection matrix take it; the corners of one
    // left incomplete are not.
    void End()
    {
        if (Current == nullptr || !Current->InPrimitive)
            return;
        Current->InPrimitive = false;
        int count = 0;
        if (Current->Mode == GL_TRIANGLES)
            count = Current->Vertices / 3 * 3;
        else if (Current->Mode == GL_QUADS)
            count = Current->Vertices / 4 * 6;
        if (count == 0)
            return;
        TMatrix transform = Current->Projection;
        Multiply(transform, Current->Modelview);
        pyramid_webgl_triangles(Current->Page, transform.data(), Current->Corners.data(), count);
    }

    // The library's functions, each in its slot of the binding's table.
    GLFunctions Table()
    {
        GLFunctions table {};
        table.glClearColor = &ClearColour;
        table.glClear = &Clear;
        table.glEnable = &Enable;
        table.glMatrixMode = &MatrixMode;
        table.glLoadIdentity = &LoadIdentity;
        table.glTranslatef = &Translate;
        table.glRotatef = &Rotate;
        table.glBegin = &Begin;
        table.glEnd = &End;
        table.glColor3f = &Colour;
        table.glVertex3f = &Vertex;
        table.glViewport = &Viewport;
        table.gluPerspective = &Perspective;
        return table;
    }

    const GLFunctions Functions = Table();

} // namespace

TContext::TContext(int page)
    : Page(page)
    , Modelview(Identity)
    , Projection(Identity)
    , Current(&Modelview)
{
}

TContext::~TContext()
{
    pyramid_webgl_destroy(Page);
}

std::unique_ptr<TContext> CreateContext(int canvas)
{
    const int page = pyramid_webgl_create(canvas);
    if (page == 0)
        return nullptr;
    return std::make_unique<TContext>(page);
}

void MakeCurrent(TContext* context)
{
    Current = context;
}

TContext* CurrentContext()
{
    return Current;
}

// A function the binding's list names that the table has no slot filled
// for is missing, as from a system library that lacks it.
void* Function(const char* name)
{
#define PYRAMID_FIND(library, function, parameters, arguments)                                               \
    if (std::strcmp(name, #function) == 0)                                                                   \
        return reinterpret_cast<void*>(Functions.function);
    PYRAMID_GL_FUNCTIONS(PYRAMID_FIND)
#undef PYRAMID_FIND
    return nullptr;
}

} // namespace WebOpenGL
