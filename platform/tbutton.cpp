#include "platform/tbutton.h"

#include "platform/native.h"

TButton::TButton(const TComponentLayout& layout)
    : TControl(layout, "the button", Native::TAccessibleRole::PushButton)
{
}

void TButton::Click()
{
    DispatchEvent(OnClick, this);
}

Native::Button* TButton::Handle() const
{
    return static_cast<Native::Button*>(NativeHandle());
}

std::unique_ptr<Native::Control> TButton::CreateNative(Native::Window& parent, const TComponentLayout& layout)
{
    return Native::CreatePushButton(parent, layout, Accessible(), [this] { Click(); });
}
