#include "platform/web/web_native.h"

#include <algorithm>
#include <array>
#include <utility>

WebFormWindow::WebFormWindow(
    const TFormLayout& layout, const Native::TAccessible& accessible, std::function<void()> closed)
    : FHandle(pyramid_form_create(layout.Caption.data(), Length(layout.Caption), accessible.Language.data(),
        Length(accessible.Language), layout.Bounds.Left, layout.Bounds.Top, layout.Bounds.Width,
        layout.Bounds.Height))
    , FClosed(std::move(closed))
{
}

WebFormWindow::~WebFormWindow()
{
    pyramid_element_remove(FHandle);
}

void WebFormWindow::Show()
{
    pyramid_form_show(FHandle);
    FVisible = true;
    // The page shows the form as soon as the program gives the browser back
    // its event loop: the areas in it are painted now, before any event
    // (a press of the button, say) can reach the form.
    for (const WebGLArea* area : FAreas)
        area->Paint();
}

bool WebFormWindow::Visible() const
{
    return FVisible;
}

// A page has no window to close: the form leaves the page.
void WebFormWindow::Close()
{
    pyramid_form_hide(FHandle);
    FVisible = false;
    if (FClosed)
        FClosed();
}

TSize WebFormWindow::ClientSize() const
{
    const TBounds bounds = Frame();
    return {bounds.Width, bounds.Height};
}

// The form is a plain block: its frame is its client area.
TBounds WebFormWindow::Frame() const
{
    std::array<int, 4> bounds {};
    pyramid_form_bounds(FHandle, bounds.data());
    return {bounds[0], bounds[1], bounds[2], bounds[3]};
}

void WebFormWindow::MoveFrame(int left, int top)
{
    pyramid_form_move(FHandle, left, top);
}

void WebFormWindow::AddArea(WebGLArea* area)
{
    FAreas.push_back(area);
}

void WebFormWindow::RemoveArea(WebGLArea* area)
{
    std::erase(FAreas, area);
}

std::unique_ptr<Native::Window> Native::CreateFormWindow(const TFormLayout& layout,
    const TAccessible& accessible, std::function<void()> closed, std::function<void()> framed)
{
    // No window manager frames the block: there is nothing to be told later.
    framed = nullptr;
    return std::make_unique<WebFormWindow>(layout, accessible, std::move(closed));
}

// The page is the screen the form is placed on: the part of it in view.
TBounds Native::AvailableArea(const TBounds&)
{
    std::array<int, 4> bounds {};
    pyramid_page_view(bounds.data());
    return {bounds[0], bounds[1], bounds[2], bounds[3]};
}

namespace {

class WebPushButton final : public Native::Button, public WebEventTarget {
public:
    WebPushButton(const WebFormWindow& parent, const TComponentLayout& layout,
        const Native::TAccessible& accessible, std::function<void()> clicked)
        : FHandle(pyramid_button_create(parent.Handle(), this, layout.Caption.data(), Length(layout.Caption),
            accessible.Language.data(), Length(accessible.Language), layout.Bounds.Left, layout.Bounds.Top,
            layout.Bounds.Width, layout.Bounds.Height, layout.TabStop ? 1 : 0))
        , FClicked(std::move(clicked))
    {
    }

    ~WebPushButton() override { pyramid_element_remove(FHandle); }
    WebPushButton(const WebPushButton&) = delete;
    WebPushButton& operator=(const WebPushButton&) = delete;

    // The browser presses a button on a click, and on Space or Enter while it
    // has the keyboard's focus.
    void PageEvent() override { FClicked(); }

private:
    WebHandle FHandle;
    std::function<void()> FClicked;
};

} // namespace

std::unique_ptr<Native::Button> Native::CreatePushButton(Window& parent, const TComponentLayout& layout,
    const TAccessible& accessible, std::function<void()> clicked)
{
    return std::make_unique<WebPushButton>(
        static_cast<WebFormWindow&>(parent), layout, accessible, std::move(clicked));
}
