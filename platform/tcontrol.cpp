#include "platform/tcontrol.h"

#include "platform/native.h"

#include <utility>

TControl::TControl(const TComponentLayout& layout, std::string what, Native::TAccessibleRole role)
    : TComponent(layout.Name)
    , FLayout(layout)
    , FWhat(std::move(what))
    , FAccessible {role, std::string(layout.AccessibleName.empty() ? layout.Caption : layout.AccessibleName),
          std::string(layout.AccessibleDescription), std::string(layout.Language)}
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
