#pragma once

#include "platform/layout.h"
#include "platform/native.h"
#include "platform/tcomponent.h"

#include <memory>
#include <string>

// A component that shows in its form: a window-system control in the form's
// window, at the place its layout gives.
class TControl : public TComponent {
public:
    ~TControl() override;

    // Creates the control's window-system control in its form's window,
    // once. Throws EAdvisedError ("Could not create the button Button1",
    // with the system's reason) when the system will not make it.
    void CreateHandle(Native::Window& parent);

    // What a screen reader is told of the control as it is made: its role,
    // the name and description its layout gives (its caption names it where
    // it has one), and their language.
    const Native::TAccessible& Accessible() const { return FAccessible; }

protected:
    // what: the control as the user is told of it ("the button"); role:
    // what a screen reader is told it is.
    TControl(const TComponentLayout& layout, std::string what, Native::TAccessibleRole role);

    // Makes the window-system control at the layout's place; throws
    // Native::ERefused when the system will not.
    virtual std::unique_ptr<Native::Control> CreateNative(
        Native::Window& parent, const TComponentLayout& layout)
        = 0;
    // The control has just been made.
    virtual void HandleCreated() { }

    Native::Control* NativeHandle() const { return FHandle.get(); }
    const TComponentLayout& Layout() const { return FLayout; }

private:
    TComponentLayout FLayout;
    std::string FWhat;
    Native::TAccessible FAccessible;
    std::unique_ptr<Native::Control> FHandle;
};
