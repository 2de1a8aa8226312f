#include "platform/tform.h"

#include "platform/native.h"
#include "platform/tbutton.h"
#include "platform/topenglcontrol.h"
#include "platform/ttimer.h"

#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

// A form read from no layout at all: no caption, no controls.
const TFormLayout EmptyLayout {};

} // namespace

TForm::TForm()
    : FLayout(&EmptyLayout)
{
}

TForm::~TForm()
{
    // The controls' windows go before the form's window that holds them.
    FComponents.clear();
    FHandle.reset();
}

void TForm::ReadLayout(const TFormLayout& layout, const std::function<void()>& bindFields)
{
    FLayout = &layout;
    const auto addControl = [this](std::unique_ptr<TControl> control) {
        FControls.push_back(control.get());
        FComponents.push_back(std::move(control));
    };
    for (const TComponentLayout& component : layout.Components) {
        switch (component.Kind) {
        case TComponentKind::OpenGLControl:
            addControl(std::make_unique<TOpenGLControl>(component));
            break;
        case TComponentKind::Button:
            addControl(std::make_unique<TButton>(component));
            break;
        case TComponentKind::Timer:
            FComponents.push_back(std::make_unique<TTimer>(component.Name));
            break;
        }
        FComponents.back()->BeginLoading();
    }
    bindFields();
    for (const std::unique_ptr<TComponent>& component : FComponents)
        component->Loaded();
}

void TForm::DoCreate()
{
    if (OnCreate)
        OnCreate(this);
}

void TForm::CreateHandle()
{
    if (FHandle)
        return;
    // The window is made where it will be shown: its frame's size is not
    // known yet, so its client area stands for it.
    FWindowLayout = *FLayout;
    FPlacedAt = PlaceFrame(FWindowLayout.Bounds, Native::AvailableArea(FWindowLayout.Bounds));
    FWindowLayout.Bounds.Left = FPlacedAt.X;
    FWindowLayout.Bounds.Top = FPlacedAt.Y;
    try {
        FHandle = Native::CreateFormWindow(
            FWindowLayout,
            {Native::TAccessibleRole::Frame, std::string(FLayout->Caption), {},
                std::string(FLayout->Language)},
            [this] {
                if (FOnClosed)
                    FOnClosed();
            },
            [this] { Framed(); });
    } catch (const Native::ERefused& refused) {
        throw CreationFailure("the window " + std::string(FLayout->Name), refused.Reason());
    }
    std::exception_ptr firstFailure;
    for (TControl* control : FControls) {
        try {
            control->CreateHandle(*FHandle);
        } catch (const std::exception&) {
            if (!firstFailure)
                firstFailure = std::current_exception();
        }
    }
    if (firstFailure)
        std::rethrow_exception(firstFailure);
}

void TForm::Show()
{
    if (!FHandle)
        return;
    if (FShown) {
        FHandle->Show();
        return;
    }
    FShown = true;
    // Where the window system knows the frame before the window appears,
    // the window is placed again with it.
    const TBounds frame = FHandle->Frame();
    PlaceAgain({FPlacedAt.X, FPlacedAt.Y, frame.Width, frame.Height});
    FHandle->Show();
    // The window system may have put it elsewhere as it showed it (the user
    // can ask for a place on the command line).
    const TBounds shown = FHandle->Frame();
    FPlacedAt = {shown.Left, shown.Top};
}

void TForm::PlaceAgain(const TBounds& frame)
{
    const TPoint at = PlaceFrame(frame, Native::AvailableArea(frame));
    if (at == FPlacedAt)
        return;
    FPlacedAt = at;
    FHandle->MoveFrame(at.X, at.Y);
}

void TForm::Framed()
{
    // A window manager frames a window when it first appears, before the
    // user can have moved it; later changes of the frame move nothing. The
    // window is taken to be where it was put: what the window system says
    // of its place while it is being framed may be out of date.
    if (!FShown || FFramed)
        return;
    FFramed = true;
    const TBounds frame = FHandle->Frame();
    PlaceAgain({FPlacedAt.X, FPlacedAt.Y, frame.Width, frame.Height});
}

bool TForm::Visible() const
{
    return FHandle && FHandle->Visible();
}

void TForm::Close()
{
    if (FHandle)
        FHandle->Close();
}

int TForm::Width() const
{
    return FHandle ? FHandle->ClientSize().Width : FLayout->Bounds.Width;
}

int TForm::Height() const
{
    return FHandle ? FHandle->ClientSize().Height : FLayout->Bounds.Height;
}
