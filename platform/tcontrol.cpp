#include "platform/tcontrol.h"

#include "platform/native.h"

#include <utility>

TControl::TControl(const TComponentLayout& layout, std::string what)
    : TComponent(layout.Name)
    , FLayout(layout)
    , FWhat(std::move(what))
{
}

TControl::~TControl() = default;

void TControl::CreateHandle(Native::Window& parent)
{
    if (FHandle)
        return;
    try {
        FHandle = CreateNative(parent, FLayout);
    } catch (const Native::ERefused& refused) {
        throw CreationFailure(FWhat + " " + Name(), refused.Reason());
    }
    HandleCreated();
}
