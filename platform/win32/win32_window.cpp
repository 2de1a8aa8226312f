#include "platform/win32/win32_native.h"

#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace {

constexpr const wchar_t* FormClassName = L"PyramidForm";

// A resizable top-level window with system menu, minimise and maximise
// buttons, whose own painting leaves its child windows alone.
constexpr DWORD FormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD FormExStyle = WS_EX_CONTROLPARENT;

// Buttons are told apart by their window, not their identifier; these stay
// clear of the dialog manager's IDOK and IDCANCEL.
constexpr int FirstControlId = 100;

// The forms' window class, registered with the first form. The message loop
// asks for it on every message (IsFormWindow), so once registered it is kept
// here.
ATOM FormClass()
{
    static ATOM atom = 0;
    if (atom != 0)
        return atom;
    const Win32::TIcons& icons = Win32::ApplicationIcons();
    WNDCLASSEXW look {};
    look.hIcon = icons.Large;
    look.hIconSm = icons.Small;
    look.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    look.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    atom = Win32::RegisterWindowClass(FormClassName, Win32::OwnedWindowProcedure<Win32FormWindow>, look);
    return atom;
}

} // namespace

Win32FormWindow::Win32FormWindow(const TFormLayout& layout, std::function<void()> closed)
    : FClosed(std::move(closed))
    , FClientSize {layout.Bounds.Width, layout.Bounds.Height}
{
    FormClass();
    // The layout places the frame and sizes the client area, at the scale of
    // the monitor the frame's place is on; the frame's size follows from
    // the client area's.
    const int systemDpi = Win32::SystemDpi();
    const POINT place {
        Win32::ToDevice(layout.Bounds.Left, systemDpi), Win32::ToDevice(layout.Bounds.Top, systemDpi)};
    FDpi = Win32::MonitorDpi(MonitorFromPoint(place, MONITOR_DEFAULTTONEAREST));
    const SIZE frame = Win32::FrameSize(
        {Win32::ToDevice(layout.Bounds.Width, FDpi), Win32::ToDevice(layout.Bounds.Height, FDpi)}, FormStyle,
        FormExStyle, FDpi);
    FHandle = CreateWindowExW(FormExStyle, FormClassName, Win32::Wide(layout.Caption).c_str(), FormStyle,
        Win32::ToDevice(layout.Bounds.Left, FDpi), Win32::ToDevice(layout.Bounds.Top, FDpi), frame.cx,
        frame.cy, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (FHandle == nullptr)
        throw Native::ERefused(Win32::SystemReason(GetLastError()));
    RECT client {};
    GetClientRect(FHandle, &client);
    FClientSize = {Win32::ToLogical(client.right, FDpi), Win32::ToLogical(client.bottom, FDpi)};
}

Win32FormWindow::~Win32FormWindow()
{
    Win32::DestroyOwnedWindow(FHandle);
}

bool Win32FormWindow::IsFormWindow(HWND window)
{
    return window != nullptr && GetClassLongPtrW(window, GCW_ATOM) == FormClass();
}

void Win32FormWindow::Show()
{
    ShowWindow(FHandle, SW_SHOWNORMAL);
    UpdateWindow(FHandle);
}

bool Win32FormWindow::Visible() const
{
    return IsWindowVisible(FHandle) != FALSE;
}

void Win32FormWindow::Close()
{
    SendMessageW(FHandle, WM_CLOSE, 0, 0);
}

TSize Win32FormWindow::ClientSize() const
{
    return FClientSize;
}

TBounds Win32FormWindow::Frame() const
{
    RECT frame {};
    GetWindowRect(FHandle, &frame);
    return Win32::ToLogical(frame, FDpi);
}

void Win32FormWindow::MoveFrame(int left, int top)
{
    SetWindowPos(FHandle, nullptr, Win32::ToDevice(left, FDpi), Win32::ToDevice(top, FDpi), 0, 0,
        SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Messages that come while the window is being made, before
// CreateWindowExW has returned it, are handled with window.
LRESULT Win32FormWindow::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        // The window hides; the application object decides what closing
        // means and destroys the window with the form.
        ShowWindow(window, SW_HIDE);
        if (FClosed)
            FClosed();
        return 0;
    case WM_SIZE:
        // Minimised, the window keeps the size it had: the picture's aspect
        // ratio stays what it was.
        if (wParam != SIZE_MINIMIZED)
            FClientSize = {Win32::ToLogical(LOWORD(lParam), FDpi), Win32::ToLogical(HIWORD(lParam), FDpi)};
        else
            for (Win32Control* control : FControls)
                control->Minimised();
        break;
    case WM_DPICHANGED: {
        // Moved to a monitor of another scale, or the user changed the
        // scale: the window takes the place and size Windows suggests for
        // it, and its controls their places at the new scale.
        FDpi = HIWORD(wParam);
        const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
        for (Win32Control* control : FControls)
            control->ScaleTo(FDpi);
        SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
            suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_ACTIVATE:
        // As a dialog does: the control that had the focus gets it back.
        if (LOWORD(wParam) == WA_INACTIVE) {
            auto* const focus = GetFocus();
            if (focus != nullptr && IsChild(window, focus))
                FFocus = focus;
        } else if (HIWORD(wParam) == 0) { // not minimised
            FocusControl();
        }
        return 0;
    case WM_SETFOCUS:
        FocusControl();
        return 0;
    case DM_GETDEFID:
        // Enter presses the focused button, as in a dialog.
        if (const Win32PushButton* button = ButtonOf(GetFocus()))
            return MAKELRESULT(GetDlgCtrlID(button->Handle()), DC_HASDEFID);
        return 0;
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED) {
            // From the button itself, or from the dialog manager for Enter.
            auto* const control
                = lParam != 0 ? reinterpret_cast<HWND>(lParam) : GetDlgItem(window, LOWORD(wParam));
            if (const Win32PushButton* button = ButtonOf(control))
                button->Clicked();
            return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

const Win32PushButton* Win32FormWindow::ButtonOf(HWND control) const
{
    if (control == nullptr || GetParent(control) != FHandle)
        return nullptr;
    wchar_t className[16] {};
    GetClassNameW(control, className, 16);
    if (lstrcmpiW(className, L"Button") != 0)
        return nullptr;
    return reinterpret_cast<const Win32PushButton*>(GetWindowLongPtrW(control, GWLP_USERDATA));
}

void Win32FormWindow::FocusControl()
{
    if (FFocus == nullptr || !IsWindow(FFocus) || !IsChild(FHandle, FFocus))
        FFocus = GetNextDlgTabItem(FHandle, nullptr, FALSE);
    if (FFocus != nullptr)
        SetFocus(FFocus);
}

ATOM Win32::RegisterWindowClass(const wchar_t* name, WNDPROC procedure, WNDCLASSEXW look)
{
    static std::map<std::wstring, ATOM, std::less<>> registered;
    if (const auto found = registered.find(std::wstring_view(name)); found != registered.end())
        return found->second;
    look.cbSize = sizeof look;
    look.lpfnWndProc = procedure;
    look.hInstance = GetModuleHandleW(nullptr);
    look.lpszClassName = name;
    const ATOM atom = RegisterClassExW(&look);
    if (atom != 0)
        registered.emplace(name, atom);
    return atom;
}

// Windows tells screen readers what a window and a button are, and names
// them by their title and caption.
std::unique_ptr<Native::Window> Native::CreateFormWindow(
    const TFormLayout& layout, const TAccessible&, std::function<void()> closed, std::function<void()> framed)
{
    // Windows frames a window itself as it makes it: the frame is known
    // before the window is shown, so there is nothing to be told later.
    framed = nullptr;
    return std::make_unique<Win32FormWindow>(layout, std::move(closed));
}

TBounds Native::AvailableArea(const TBounds& frame)
{
    const RECT rectangle = Win32::ToDevice(frame, Win32::SystemDpi());
    auto* const monitor = MonitorFromRect(&rectangle, MONITOR_DEFAULTTONEAREST);
    MONITORINFO information {};
    information.cbSize = sizeof information;
    if (GetMonitorInfoW(monitor, &information) == FALSE)
        return {};
    // The monitor without the task bar and the docked tool bars, at its scale.
    return Win32::ToLogical(information.rcWork, Win32::MonitorDpi(monitor));
}

Win32PushButton::Win32PushButton(
    Win32FormWindow& parent, const TComponentLayout& layout, std::function<void()> clicked)
    : FParent(parent)
    , FBounds(layout.Bounds)
    , FClicked(std::move(clicked))
{
    static int nextId = FirstControlId;
    DWORD style = WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON;
    if (layout.TabStop)
        style |= WS_TABSTOP;
    const RECT place = Win32::ToDevice(FBounds, parent.Dpi());
    FHandle = CreateWindowExW(0, L"BUTTON", Win32::Wide(layout.Caption).c_str(), style, place.left, place.top,
        place.right - place.left, place.bottom - place.top, parent.Handle(),
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(nextId++)), GetModuleHandleW(nullptr), nullptr);
    if (FHandle == nullptr)
        throw Native::ERefused(Win32::SystemReason(GetLastError()));
    SetWindowLongPtrW(FHandle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    FFont = Win32::CreateMessageFont(parent.Dpi());
    if (FFont != nullptr)
        SendMessageW(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(FFont), FALSE);
    parent.AddControl(*this);
}

Win32PushButton::~Win32PushButton()
{
    FParent.RemoveControl(*this);
    SetWindowLongPtrW(FHandle, GWLP_USERDATA, 0);
    DestroyWindow(FHandle);
    if (FFont != nullptr)
        DeleteObject(FFont);
}

void Win32PushButton::ScaleTo(int dpi)
{
    const RECT place = Win32::ToDevice(FBounds, dpi);
    SetWindowPos(FHandle, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
        SWP_NOZORDER | SWP_NOACTIVATE);
    // The message font for the new scale, once the button no longer uses
    // the old one.
    HFONT font = Win32::CreateMessageFont(dpi);
    if (font == nullptr)
        return;
    SendMessageW(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    if (FFont != nullptr)
        DeleteObject(FFont);
    FFont = font;
}

void Win32PushButton::Clicked() const
{
    if (FClicked)
        FClicked();
}

std::unique_ptr<Native::Button> Native::CreatePushButton(
    Window& parent, const TComponentLayout& layout, const TAccessible&, std::function<void()> clicked)
{
    return std::make_unique<Win32PushButton>(Win32Handle(&parent), layout, std::move(clicked));
}
