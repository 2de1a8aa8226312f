#pragma once

#include "platform/tcontrol.h"

namespace Native {
class Button;
}

// A push button whose OnClick handler runs on every press, by pointer or key.
class TButton : public TControl {
public:
    // The layout's entries for buttons.
    static constexpr TComponentKind LayoutKind = TComponentKind::Button;

    explicit TButton(const TComponentLayout& layout);

    TNotifyEvent OnClick;

    // Presses the button from the program: OnClick runs as for a real press.
    void Click();

    Native::Button* Handle() const;

protected:
    std::unique_ptr<Native::Control> CreateNative(
        Native::Window& parent, const TComponentLayout& layout) override;
};
