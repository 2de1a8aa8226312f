// The page's own OpenGL (platform/web/web_opengl.h) works out its matrices
// as desktop OpenGL does: each row's matrix calls, as the frame makes them,
// through the system's OpenGL and GLU (Mesa's libGL.so.1 and libGLU.so.1,
// loaded by the program's binding, in a context of their own) and through
// the library built here, whose page side is written down. The matrix a
// triangle is drawn through must be Mesa's projection times its modelview,
// bit for bit. The rows are the frame's poses and window shapes, and the
// rotations whose matrix Mesa works out a way of its own.

#include "platform/gl_binding.h"
#include "render/pyramid_frame.h"
#include "tests/support/recording_gl.h"
#include "tests/support/recording_webgl.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QTest>

#include <array>
#include <cmath>
#include <limits>
#include <memory>

namespace {

constexpr GLenum ModelviewMatrix = 0x0BA6;
constexpr GLenum ProjectionMatrix = 0x0BA7;

using TMatrix = std::array<float, 16>;

// The calls of the frame that make its matrices, with glRotatef(angle, x,
// y, z) and gluPerspective's aspect ratio, then a triangle.
void MatrixCalls(const GLFunctions& gl, float angle, float x, float y, float z, double aspect)
{
    gl.glMatrixMode(GL_PROJECTION);
    gl.glLoadIdentity();
    gl.gluPerspective(45.0, aspect, 0.1, 100.0);
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glLoadIdentity();
    gl.glTranslatef(0.0f, 0.0f, -6.0f);
    gl.glRotatef(angle, x, y, z);
    gl.glBegin(GL_TRIANGLES);
    gl.glVertex3f(0.0f, 0.0f, 0.0f);
    gl.glVertex3f(1.0f, 0.0f, 0.0f);
    gl.glVertex3f(0.0f, 1.0f, 0.0f);
    gl.glEnd();
}

// Equal bit for bit, but for the sign of a zero and which NaN.
bool Same(const TMatrix& a, const TMatrix& b)
{
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i]))))
            return false;
    return true;
}

QString Describe(const TMatrix& matrix)
{
    QStringList values;
    for (const float value : matrix)
        values << QString::fromStdString(RecordingGL::Arg(value));
    return values.join(QLatin1Char(' '));
}

struct Pose {
    float angle, axisX, axisY;
};

// The pose the frame draws on tick k.
Pose PoseOfTick(int k)
{
    Pose pose {0.0f, 0.0f, 0.0f};
    for (int tick = 0; tick < k; ++tick)
        AdvancePose(pose.angle, pose.axisX, pose.axisY, 1.0);
    return pose;
}

} // namespace

class PageOpenGLMesaTest : public QObject {
    Q_OBJECT

    QOffscreenSurface FSurface;
    std::unique_ptr<QOpenGLContext> FContext;
    void(PYRAMID_GLAPI* FGetFloatv)(GLenum, GLfloat*) = nullptr;
    void(PYRAMID_GLAPI* FMultMatrixf)(const GLfloat*) = nullptr;
    GLFunctions FLibrary {};

private slots:
    void initTestCase()
    {
        // A compatibility context, in which the fixed-function calls work.
        QSurfaceFormat format;
        format.setVersion(2, 1);
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
        FSurface.setFormat(format);
        FSurface.create();
        FContext = std::make_unique<QOpenGLContext>();
        FContext->setFormat(format);
        QVERIFY2(FContext->create(), "no OpenGL context");
        QVERIFY(FContext->makeCurrent(&FSurface));
        QVERIFY2(FContext->isOpenGLES() == false, "not desktop OpenGL");
        LoadGLBinding();
        FGetFloatv = reinterpret_cast<decltype(FGetFloatv)>(FContext->getProcAddress("glGetFloatv"));
        FMultMatrixf = reinterpret_cast<decltype(FMultMatrixf)>(FContext->getProcAddress("glMultMatrixf"));
        QVERIFY(FGetFloatv != nullptr && FMultMatrixf != nullptr);
#define PYRAMID_FIND(library, name, parameters, arguments)                                                   \
    FLibrary.name = reinterpret_cast<decltype(FLibrary.name)>(WebOpenGL::Function(#name));
        PYRAMID_GL_FUNCTIONS(PYRAMID_FIND)
#undef PYRAMID_FIND
    }

    void cleanupTestCase()
    {
        FContext->doneCurrent();
    }

    void drawsThroughTheMatrixMesaMakes_data()
    {
        QTest::addColumn<float>("angle");
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("y");
        QTest::addColumn<float>("z");
        QTest::addColumn<double>("aspect");

        const double designed = 687.0 / 491.0;
        for (const int tick : {0, 1, 2, 3, 10, 1000, 100000}) {
            const Pose pose = PoseOfTick(tick);
            QTest::addRow("tick %d", tick) << pose.angle << pose.axisX << pose.axisY << 0.0f << designed;
        }
        const Pose second = PoseOfTick(1);
        QTest::newRow("a wide form") << second.angle << second.axisX << second.axisY << 0.0f
                                     << 1000.0 / 491.0;
        QTest::newRow("a form of no height") << second.angle << second.axisX << second.axisY << 0.0f
                                             << std::numeric_limits<double>::infinity();
        QTest::newRow("a form of no size") << second.angle << second.axisX << second.axisY << 0.0f
                                           << std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("a form of no width") << second.angle << second.axisX << second.axisY << 0.0f << 0.0;

        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float infinity = std::numeric_limits<float>::infinity();
        QTest::newRow("about x") << 30.0f << 2.0f << 0.0f << 0.0f << designed;
        QTest::newRow("about minus x") << 30.0f << -2.0f << 0.0f << 0.0f << designed;
        QTest::newRow("about y") << 30.0f << 0.0f << 3.0f << 0.0f << designed;
        QTest::newRow("about minus y") << 30.0f << 0.0f << -3.0f << 0.0f << designed;
        QTest::newRow("about z") << 30.0f << 0.0f << 0.0f << 0.5f << designed;
        QTest::newRow("about minus z") << 30.0f << 0.0f << 0.0f << -0.5f << designed;
        QTest::newRow("about a skew axis") << -75.5f << 1.0f << -2.0f << 3.0f << designed;
        QTest::newRow("about an axis shorter than 1e-4") << 30.0f << 5e-5f << 5e-5f << 5e-5f << designed;
        QTest::newRow("about an axis just longer than 1e-4") << 30.0f << 6e-5f << 6e-5f << 6e-5f << designed;
        QTest::newRow("about a short axis along x") << 30.0f << 1e-6f << 0.0f << 0.0f << designed;
        QTest::newRow("about a short axis along y") << 30.0f << 0.0f << -1e-6f << 0.0f << designed;
        QTest::newRow("about a short axis along z") << 30.0f << 0.0f << 0.0f << 1e-6f << designed;
        QTest::newRow("about an axis of NaN along x") << 30.0f << nan << 0.0f << 0.0f << designed;
        QTest::newRow("about an axis of infinite length") << 30.0f << infinity << 1.0f << 0.0f << designed;
        QTest::newRow("by 0 degrees about an axis of infinite length")
            << 0.0f << infinity << 1.0f << 0.0f << designed;
        QTest::newRow("by minus 0 degrees") << -0.0f << 1.0f << 1.0f << 0.0f << designed;
        QTest::newRow("by NaN degrees") << nan << 1.0f << 1.0f << 0.0f << designed;
        QTest::newRow("by a million degrees") << 1e6f << 1.0f << 4.0f << 0.0f << designed;
    }

    void drawsThroughTheMatrixMesaMakes()
    {
        QFETCH(float, angle);
        QFETCH(float, x);
        QFETCH(float, y);
        QFETCH(float, z);
        QFETCH(double, aspect);

        MatrixCalls(GL, angle, x, y, z, aspect);
        TMatrix modelview {};
        FGetFloatv(ModelviewMatrix, modelview.data());
        GL.glMatrixMode(GL_PROJECTION);
        FMultMatrixf(modelview.data());
        TMatrix mesa {};
        FGetFloatv(ProjectionMatrix, mesa.data());

        const std::unique_ptr<WebOpenGL::TContext> page = WebOpenGL::CreateContext(1);
        WebOpenGL::MakeCurrent(page.get());
        RecordingWebGL::Clear();
        MatrixCalls(FLibrary, angle, x, y, z, aspect);
        WebOpenGL::MakeCurrent(nullptr);
        QCOMPARE(RecordingWebGL::Draws().size(), std::size_t {1});
        const TMatrix& library = RecordingWebGL::Draws()[0].matrix;
        QVERIFY2(Same(library, mesa),
            qPrintable(QStringLiteral("the library's %1, Mesa's %2").arg(Describe(library), Describe(mesa))));
    }
};

QTEST_MAIN(PageOpenGLMesaTest)
#include "page_opengl_mesa_test.moc"
