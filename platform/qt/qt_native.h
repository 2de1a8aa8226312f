#pragma once

// The Qt 6 back-end: the primitives of platform/native.h on Qt Widgets, for
// Linux, on X11 (Qt's xcb platform) and on Wayland (qt6-wayland).
//
// What it implements:
// - the form: a top-level QWidget at its layout's place, whose frame a
//   window manager may add after it is shown (framed says when, so that
//   the form is placed again); the part of the screen that windows may use
//   is its screen's available geometry;
// - the button: a QPushButton, which Return and the keypad's Enter press
//   as well as Space;
// - the drawing area: a native QWindow of its own, a child of the form's
//   window, with one QOpenGLContext (GLX on X11, EGL on Wayland) in the
//   format asked for, sized in device pixels on a screen of any scale; on
//   Wayland the form's surface is committed once more after the area's
//   first frame, which a compositor may wait for to show it;
// - the timer: a precise QObject timer; the error dialog: a QMessageBox;
//   libraries: QLibrary;
// - screen readers: Qt's AT-SPI bridge, with the roles of a frame and of an
//   animation where Qt's classes give none (qt_accessible.cpp);
// - start-up: one line that names why Qt could not start, in place of Qt's
//   abort (qt_startup.cpp); Qt's standard options; the icon from the
//   resources; the menu entry's id, by which a Wayland desktop knows the
//   windows.
//
// What it does not, and why:
// - No GetDC and no SetPixelFormat step: Qt chooses and sets the pixel
//   format as it makes the area's window. Of the steps that can fail, Qt
//   gives no reason.
// - It never refuses a window or a control, and never takes a timer back:
//   Qt has no way to say so. A timer is refused only where no event
//   dispatcher runs, or Qt gives it no id.
// - No language for a control: Qt gives AT-SPI none, so the button's
//   caption is read in the desktop's language.
// - No tick grid: Qt's precise timer keeps its period itself.
//
// What only a real system shows: the tests run on Xvfb with Mesa's software
// OpenGL, under openbox and weston. A graphics card's driver, the desktops'
// own compositors and window managers (GNOME's, KDE's), real monitors of
// different scales side by side, and what a screen reader says of the tree
// are not seen.
//
// Below: the Qt objects behind the components, for code that must reach
// them (the window tests do).

#include "platform/native.h"

#include <QIcon>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <memory>

class QOpenGLContext;
class QWindow;

// The application's icon, read when the application object started (null
// before that).
QIcon QtApplicationIcon();

// Tells screen readers what widget is: its role, where its class gives
// another, its name and its description. Called before anything is told of
// the widget: Qt keeps the interface it first makes for a widget.
void QtMakeAccessible(QWidget* widget, const Native::TAccessible& accessible);

// Has screen readers say text now, politely, wherever the keyboard's focus
// is in widget's window: widget is what it is about.
void QtAnnounce(QWidget* widget, const QString& text);

class QtFormWindow final : public Native::Window {
public:
    QtFormWindow(const TFormLayout& layout, const Native::TAccessible& accessible,
        std::function<void()> closed, std::function<void()> framed);
    ~QtFormWindow() override;

    void Show() override;
    bool Visible() const override;
    void Close() override;
    TSize ClientSize() const override;
    TBounds Frame() const override;
    void MoveFrame(int left, int top) override;

    QWidget* Widget() const { return FWidget; }

private:
    class FormWidget;
    QWidget* FWidget;
};

class QtPushButton final : public Native::Button {
public:
    QtPushButton(QtFormWindow& parent, const TComponentLayout& layout, const Native::TAccessible& accessible,
        std::function<void()> clicked);
    ~QtPushButton() override;

    QPushButton* Widget() const { return FWidget; }

private:
    QPointer<QPushButton> FWidget;
};

// A native QWindow of its own, a child of the form's window.
class QtGLArea final : public Native::GLArea {
public:
    QtGLArea(QtFormWindow& parent, const TBounds& bounds, const Native::TAccessible& accessible,
        std::function<void()> paint);
    ~QtGLArea() override;

    std::optional<TContextFailure> ChoosePixelFormat(
        const TPixelFormat& requested, TPixelFormat& offered) override;
    std::optional<TContextFailure> CreateContext() override;
    bool MakeCurrent() override;
    TSize DeviceSize() const override;
    bool CanPresent() const override;
    void SwapBuffers() override;
    void SetDescription(const std::string& description) override;

    // The widget that holds the area's place in the form.
    QWidget* Widget() const { return FPlace; }
    QWindow* Surface() const;
    QOpenGLContext* Context() const { return FContext.get(); }

private:
    class SurfaceWindow;
    class Place;

    QPointer<SurfaceWindow> FSurface;
    QPointer<QWidget> FPlace;
    bool FWayland = false;
    std::unique_ptr<QOpenGLContext> FContext;
};

// The Qt objects behind a form's components.
inline QtFormWindow& QtHandle(Native::Window* handle)
{
    return *static_cast<QtFormWindow*>(handle);
}
inline QtPushButton& QtHandle(Native::Button* handle)
{
    return *static_cast<QtPushButton*>(handle);
}
inline QtGLArea& QtHandle(Native::GLArea* handle)
{
    return *static_cast<QtGLArea*>(handle);
}
