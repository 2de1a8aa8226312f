#pragma once

#include "platform/layout.h"
#include "platform/tcomponent.h"

#include <memory>
#include <string>

namespace Native {
class Control;
class Window;
} // namespace Native

// A component that shows in its form: a window-system control in the form's
// window, at the place its layout gives.
class TControl : public TComponent {
public:
    ~TControl() override;

    // Creates the control's window-system control in its form's window,
    // once. Throws EAdvisedError ("Could not create the button Button1",
    // with the system's reason) when the system will not make it.
    void CreateHandle(Native::Window& parent);

protected:
    // what: the control as the user is told of it ("the button").
    TControl(const TComponentLayout& layout, std::string what);

    // Makes the window-system control at the layout's place; throws
    // Native::ERefused when the system will not.
    virtual std::unique_ptr<Native::Control> CreateNative(
        Native::Window& parent, const TComponentLayout& layout)
        = 0;
    // The control has just been made.
    virtual void HandleCreated() { }

    Native::Control* NativeHandle() const { return FHandle.get(); }

private:
    TComponentLayout FLayout;
    std::string FWhat;
    std::unique_ptr<Native::Control> FHandle;
};
