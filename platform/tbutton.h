#pragma once

#include "platform/layout.h"
#include "platform/tcomponent.h"

#include <memory>

namespace Native {
class Button;
class Window;
} // namespace Native

// A push button whose OnClick handler runs on every press, by pointer or key.
class TButton : public TComponent {
public:
    explicit TButton(const TComponentLayout& layout);
    ~TButton() override;

    TNotifyEvent OnClick;

    // Presses the button from the program: OnClick runs as for a real press.
    void Click();

    const TComponentLayout& Layout() const { return FLayout; }

    // Creates the button's window-system control in its form's window;
    // throws EAdvisedError, with the system's reason, when it will not.
    void CreateHandle(Native::Window& parent);
    Native::Button* Handle() const { return FHandle.get(); }

private:
    TComponentLayout FLayout;
    std::unique_ptr<Native::Button> FHandle;
};
