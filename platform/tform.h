#pragma once

#include "platform/layout.h"
#include "platform/placement.h"
#include "platform/tcomponent.h"
#include "platform/tcontrol.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace Native {
class Window;
}

// A top-level window built from its layout description. Its Width and
// Height are those of its client area, and its controls keep their designed
// places when it is resized.
class TForm : public TComponent {
public:
    TForm();
    ~TForm() override;

    TNotifyEvent OnCreate;

    // Fires OnCreate. The application object calls it once the form's
    // layout has been read, before any window-system window exists.
    void DoCreate();

    // Creates the window-system windows of the form and its controls, still
    // hidden, at the places the layout gives. A control that fails does not
    // keep the others from being made; the first failure is thrown once
    // all have been tried. When the form's own window cannot be made,
    // that is thrown at once, and the form has no window.
    void CreateHandle();
    Native::Window* Handle() const { return FHandle.get(); }

    // Shows the form's window once it exists. Before it first appears, the
    // window is placed: at its designed place if it fits on the screen,
    // moved (never resized) so that as much of it as can be is in view if
    // it does not.
    void Show();
    bool Visible() const;
    // Closes the window, as its close button does.
    void Close();

    // The client area's size.
    int Width() const;
    int Height() const;

    // The component of that name and class made from the layout, or null:
    // the layout says which class each of its components is (a class's
    // LayoutKind).
    template <typename TClass> TClass* FindComponent(std::string_view name) const
    {
        for (std::size_t i = 0; i < FComponents.size(); ++i)
            if (FComponents[i]->Name() == name)
                return FLayout->Components[i].Kind == TClass::LayoutKind
                    ? static_cast<TClass*>(FComponents[i].get())
                    : nullptr;
        return nullptr;
    }

    // Called once the form's window has been closed. The application object
    // sets it on its main form.
    void SetOnClosed(std::function<void()> closed) { FOnClosed = std::move(closed); }

protected:
    // Reads the layout: makes its components, owned by the form, then calls
    // bindFields, in which the form takes its references to them and binds
    // their events, and then lets the components act on their settings.
    void ReadLayout(const TFormLayout& layout, const std::function<void()>& bindFields);

private:
    // Moves the window where PlaceFrame() puts a frame of that size on its
    // screen, if that is not where it was put.
    void PlaceAgain(const TBounds& frame);
    // The window manager has framed the window: the first time, it is
    // placed again with its real frame.
    void Framed();

    const TFormLayout* FLayout = nullptr;
    // The layout the window is made from: the form's, at its place on the screen.
    TFormLayout FWindowLayout;
    TPoint FPlacedAt;
    bool FShown = false;
    bool FFramed = false;
    std::vector<std::unique_ptr<TComponent>> FComponents;
    std::vector<TControl*> FControls; // those of the components that show, in layout order
    std::unique_ptr<Native::Window> FHandle;
    std::function<void()> FOnClosed;
};
