#pragma once

#include <QWidget>

#include <memory>

class QOpenGLContext;
class QSurfaceFormat;
class QWindow;

// The OpenGL drawing area: a native, double-buffered window of its own inside
// the form, with one OpenGL context (RGBA 8/8/8, no alpha, 16 depth bits, no
// stencil or accumulation buffer).
//
// The context is created with the area's window and is not current until the
// window system first asks the area to paint. Every paint makes the context
// current and draws nothing: the program draws only when it chooses to and
// then presents its frame with SwapBuffers(). The first time the context is
// bound, its viewport is set to the area's full size in device pixels.
class TOpenGLControl : public QWidget {
    // The form finds its drawing areas by their class.
    Q_OBJECT

public:
    explicit TOpenGLControl(QWidget* parent = nullptr);
    ~TOpenGLControl() override;

    // Creates the area's native window and its context. Throws
    // std::runtime_error naming the step that failed: "LOpenGLCreateContext
    // ChoosePixelFormat failed" when the window system offers no format the
    // picture can be drawn in, "LOpenGLCreateContext wglCreateContext failed"
    // when it cannot create the context.
    void CreateHandle();

    // Whether a format the window system offers for the area is good enough:
    // OpenGL, double-buffered, with colour and depth bits.
    static bool PixelFormatMatches(const QSurfaceFormat& offered);

    // Presents the back buffer. Does nothing while the area cannot be seen
    // (its window minimised, say) or before it has a context.
    void SwapBuffers();

    // The attributes asked of the window system for the area's surface.
    static QSurfaceFormat RequestedFormat();

    QOpenGLContext* Context() const { return FContext.get(); }
    QWindow* Surface() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class SurfaceWindow;

    // What the area does when the window system asks it to paint.
    void Paint();

    SurfaceWindow* FSurface;
    QWidget* FContainer;
    std::unique_ptr<QOpenGLContext> FContext;
    bool FViewportSet = false;
};
