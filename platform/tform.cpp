#include "platform/tform.h"

#include "platform/native.h"
#include "platform/tbutton.h"
#include "platform/topenglcontrol.h"
#include "platform/ttimer.h"

#include <exception>
#include <stdexcept>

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
    for (const TComponentLayout& component : layout.Components) {
        switch (component.Kind) {
        case TComponentKind::OpenGLControl:
            FComponents.push_back(std::make_unique<TOpenGLControl>(component));
            break;
        case TComponentKind::Button:
            FComponents.push_back(std::make_unique<TButton>(component));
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
    FHandle = Native::CreateFormWindow(
        *FLayout,
        [this] {
            if (FOnClosed)
                FOnClosed();
        },
        [this] { Framed(); });
    std::exception_ptr firstFailure;
    for (const std::unique_ptr<TComponent>& component : FComponents) {
        try {
            if (auto* button = dynamic_cast<TButton*>(component.get()))
                button->CreateHandle(*FHandle);
            else if (auto* area = dynamic_cast<TOpenGLControl*>(component.get()))
                area->CreateHandle(*FHandle);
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
    if (!FPlaced) {
        Place();
        FPlaced = true;
    }
    FHandle->Show();
}

void TForm::Place()
{
    const TBounds frame = FHandle->Frame();
    const TPoint at = PlaceFrame(frame, Native::AvailableArea(frame));
    if (at != TPoint {frame.Left, frame.Top})
        FHandle->MoveFrame(at.X, at.Y);
}

void TForm::Framed()
{
    // A window manager frames a window when it first appears, before the
    // user can have moved it; later changes of the frame move nothing.
    if (!FPlaced || FFramed)
        return;
    FFramed = true;
    Place();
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

std::string_view TForm::Caption() const
{
    return FLayout->Caption;
}
