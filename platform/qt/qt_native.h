#pragma once

// The Qt 6 back-end's windows, for code that must reach the Qt objects
// behind the components (the window tests do).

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
