#include "platform/tbutton.h"

#include "platform/native.h"

TButton::TButton(const TComponentLayout& layout)
    : TComponent(layout.Name)
    , FLayout(layout)
{
}

TButton::~TButton() = default;

void TButton::Click()
{
    DispatchEvent(OnClick, this);
}

void TButton::CreateHandle(Native::Window& parent)
{
    if (FHandle)
        return;
    try {
        FHandle = Native::CreatePushButton(parent, FLayout, [this] { Click(); });
    } catch (const Native::ERefused& refused) {
        throw CreationFailure("the button " + Name(), refused.Reason());
    }
}
