// The real window of the Win32 back-end, looked at from inside with the
// system's own calls: the form's frame and client area, the button and the
// drawing area at their places, the drawing area's pixel format, context and
// viewport, and what resizing, minimising and a change of the monitor's
// scale change. (The button's keys are wine_program_test's, pressed from
// outside; its font at each scale is controlsFollowTheMonitorsScale's.)

#include "mainwindow/unit1.h"
#include "platform/gl_binding.h"
#include "platform/tapplication.h"
#include "platform/win32/win32_native.h"
#include "tests/support/check.h"
#include "tests/windows/events.h"

#include <string>

namespace {

HWND FormWindow()
{
    return Win32Handle(Form1->Handle()).Handle();
}

HWND ButtonWindow()
{
    return Win32Handle(Form1->Button1->Handle()).Handle();
}

HWND AreaWindow()
{
    return FindWindowExW(FormWindow(), nullptr, L"PyramidGLArea", nullptr);
}

std::string Text(const RECT& rectangle)
{
    return std::to_string(rectangle.left) + ", " + std::to_string(rectangle.top) + ", "
        + std::to_string(rectangle.right - rectangle.left) + " x "
        + std::to_string(rectangle.bottom - rectangle.top);
}

// A child window's place in its form's client area.
std::string PlaceInForm(HWND child)
{
    RECT place {};
    GetWindowRect(child, &place);
    MapWindowPoints(nullptr, FormWindow(), reinterpret_cast<POINT*>(&place), 2);
    return Text(place);
}

std::string ClientSize(HWND window)
{
    RECT client {};
    GetClientRect(window, &client);
    return Text(client);
}

std::wstring WindowText(HWND window)
{
    wchar_t text[64] {};
    const int length = GetWindowTextW(window, text, 64);
    return {text, static_cast<std::size_t>(length > 0 ? length : 0)};
}

// Sets the form's client area to width x height, as a user's drag of its
// border does.
void ResizeClient(int width, int height)
{
    RECT frame {0, 0, width, height};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(FormWindow(), GWL_STYLE)), FALSE,
        static_cast<DWORD>(GetWindowLongPtrW(FormWindow(), GWL_EXSTYLE)));
    SetWindowPos(FormWindow(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
        SWP_NOMOVE | SWP_NOZORDER);
    Win32Events::ProcessFor(100);
}

// What the drawing area's context holds, read with OpenGL's own functions.
struct ContextState {
    HGLRC current = nullptr;
    GLint viewport[4] = {};
};

ContextState ReadContext()
{
    HMODULE openGL = GetModuleHandleW(L"opengl32.dll");
    using GetCurrentContext = HGLRC(WINAPI*)();
    using GetIntegerv = void(WINAPI*)(GLenum, GLint*);
    const auto getCurrentContext = reinterpret_cast<GetCurrentContext>(
        reinterpret_cast<void*>(GetProcAddress(openGL, "wglGetCurrentContext")));
    const auto getIntegerv
        = reinterpret_cast<GetIntegerv>(reinterpret_cast<void*>(GetProcAddress(openGL, "glGetIntegerv")));
    if (getCurrentContext == nullptr || getIntegerv == nullptr)
        Check::Fail("opengl32.dll lacks its functions");
    ContextState state;
    state.current = getCurrentContext();
    constexpr GLenum viewport = 0x0BA2; // GL_VIEWPORT
    if (state.current != nullptr)
        getIntegerv(viewport, state.viewport);
    return state;
}

// Placed as the layout says: the frame at 257, 145 and the client area
// 687 x 491, the drawing area and the button at their places in it, each
// with its caption (the button's in Cyrillic, which the layout gives in
// UTF-8 and Windows takes in UTF-16).
void FormIsLaidOutAsDesigned()
{
    RECT frame {};
    GetWindowRect(FormWindow(), &frame);
    Check::RequireEqual(frame.left, LONG {257}, "the frame's left");
    Check::RequireEqual(frame.top, LONG {145}, "the frame's top");
    Check::RequireEqual(ClientSize(FormWindow()), std::string("0, 0, 687 x 491"), "the client area");
    Check::RequireEqual(Form1->Width(), 687, "Width");
    Check::RequireEqual(Form1->Height(), 491, "Height");
    Check::Require(WindowText(FormWindow()) == L"Form1", "the caption is not Form1");
    Check::RequireEqual(PlaceInForm(AreaWindow()), std::string("16, 8, 558 x 466"), "the drawing area");
    Check::RequireEqual(PlaceInForm(ButtonWindow()), std::string("584, 128, 100 x 213"), "the button");
    Check::Require(WindowText(ButtonWindow()) == L"\u0416\u043C\u0438", "the button's caption is not Жми");

    // Resizable, with system menu, minimise and maximise, shown as is.
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(FormWindow(), GWL_STYLE));
    for (const DWORD bit : {DWORD {WS_CAPTION}, DWORD {WS_SYSMENU}, DWORD {WS_THICKFRAME},
             DWORD {WS_MINIMIZEBOX}, DWORD {WS_MAXIMIZEBOX}})
        Check::Require((style & bit) == bit, "the form's style lacks " + std::to_string(bit));
    Check::Require(IsWindowVisible(FormWindow()) != FALSE && IsZoomed(FormWindow()) == FALSE
            && IsIconic(FormWindow()) == FALSE,
        "the form is not shown in its normal state");
}

// A window of its own with its own device context, in the pixel format
// asked for, its context current since it was painted, its viewport the
// area's full size.
void DrawingAreaHasItsOwnWindowAndContext()
{
    const auto classStyle = static_cast<UINT>(GetClassLongPtrW(AreaWindow(), GCL_STYLE));
    Check::Require((classStyle & CS_OWNDC) != 0, "the drawing area has no device context of its own");

    HDC dc = GetDC(AreaWindow());
    const int format = GetPixelFormat(dc);
    PIXELFORMATDESCRIPTOR offered {};
    Check::Require(format > 0 && DescribePixelFormat(dc, format, sizeof offered, &offered) != 0,
        "the drawing area has no pixel format");
    Check::Require((offered.dwFlags & PFD_DRAW_TO_WINDOW) != 0 && (offered.dwFlags & PFD_SUPPORT_OPENGL) != 0
            && (offered.dwFlags & PFD_DOUBLEBUFFER) != 0 && offered.iPixelType == PFD_TYPE_RGBA,
        "the pixel format is not a double-buffered RGBA OpenGL window format");
    Check::RequireEqual(int {offered.cRedBits}, 8, "red bits");
    Check::RequireEqual(int {offered.cGreenBits}, 8, "green bits");
    Check::RequireEqual(int {offered.cBlueBits}, 8, "blue bits");
    Check::RequireEqual(int {offered.cColorBits}, 24, "colour bits");
    Check::RequireEqual(int {offered.cAlphaBits}, 0, "alpha bits");
    Check::Require(offered.cDepthBits >= 16, "fewer than 16 depth bits");
    Check::RequireEqual(int {offered.cStencilBits}, 0, "stencil bits");
    Check::RequireEqual(int {offered.cAccumBits}, 0, "accumulation bits");

    const ContextState context = ReadContext();
    Check::Require(context.current != nullptr, "no context is current after the paint");
    Check::RequireEqual(context.viewport[2], 558, "the viewport's width");
    Check::RequireEqual(context.viewport[3], 466, "the viewport's height");
}

// Resizing moves and resizes nothing inside the form; Width and Height
// follow the client area. Minimised, the form keeps them, and a tick runs
// there (drawing to nothing, presenting nothing).
void ResizingMovesNothingInside()
{
    ResizeClient(1000, 300);
    Check::RequireEqual(Form1->Width(), 1000, "Width");
    Check::RequireEqual(Form1->Height(), 300, "Height");
    Check::RequireEqual(PlaceInForm(AreaWindow()), std::string("16, 8, 558 x 466"), "the drawing area");
    Check::RequireEqual(PlaceInForm(ButtonWindow()), std::string("584, 128, 100 x 213"), "the button");

    ShowWindow(FormWindow(), SW_MINIMIZE);
    Win32Events::ProcessFor(100);
    Check::Require(IsIconic(FormWindow()) != FALSE, "the form did not minimise");
    Check::RequireEqual(Form1->Width(), 1000, "Width while minimised");
    Check::RequireEqual(Form1->Height(), 300, "Height while minimised");
    Form1->Timer1Timer(Form1->Timer1);

    ShowWindow(FormWindow(), SW_RESTORE);
    ResizeClient(687, 491);
    Check::RequireEqual(Form1->Width(), 687, "Width");
    const ContextState context = ReadContext();
    Check::RequireEqual(context.viewport[2], 558, "the viewport's width after all that");
    Check::RequireEqual(context.viewport[3], 466, "the viewport's height after all that");
}

// The height of the button's font, and of the system's message font at dpi.
struct FontHeights {
    LONG button = 0;
    LONG message = 0;
};

FontHeights FontHeightsAt(int dpi)
{
    using ForDpi = BOOL(WINAPI*)(UINT, UINT, void*, UINT, UINT);
    const auto forDpi = reinterpret_cast<ForDpi>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "SystemParametersInfoForDpi")));
    NONCLIENTMETRICSW metrics {};
    metrics.cbSize = sizeof metrics;
    if (forDpi == nullptr
        || forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, static_cast<UINT>(dpi)) == FALSE)
        Check::Fail("no message font for a DPI");
    auto* const font = reinterpret_cast<HFONT>(SendMessageW(ButtonWindow(), WM_GETFONT, 0, 0));
    LOGFONTW used {};
    if (font == nullptr || GetObjectW(font, sizeof used, &used) == 0)
        Check::Fail("the button has no font");
    return {used.lfHeight, metrics.lfMessageFont.lfHeight};
}

// Tells the form, as Windows does, that its monitor's scale is now dpi, and
// suggests the frame around its client area at that scale.
void ChangeDpi(int dpi)
{
    RECT frame {};
    RECT client {};
    GetWindowRect(FormWindow(), &frame);
    GetClientRect(FormWindow(), &client);
    RECT suggested {frame.left, frame.top,
        frame.left + (frame.right - frame.left - client.right) + MulDiv(687, dpi, 96),
        frame.top + (frame.bottom - frame.top - client.bottom) + MulDiv(491, dpi, 96)};
    SendMessageW(FormWindow(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    Win32Events::ProcessFor(200);
}

// Moved to a monitor at 150 %, the form takes the frame Windows suggests; its
// controls follow at their places and sizes times 1.5, the button with the
// message font for that scale, and the viewport is the drawing area's new
// size in device pixels. Width and Height stay in the layout's units. Back
// at 100 %, all is as it was.
void ControlsFollowTheMonitorsScale()
{
    ChangeDpi(144);
    Check::RequireEqual(ClientSize(FormWindow()), std::string("0, 0, 1031 x 737"), "the client area");
    Check::RequireEqual(Form1->Width(), 687, "Width");
    Check::RequireEqual(Form1->Height(), 491, "Height");
    Check::RequireEqual(PlaceInForm(AreaWindow()), std::string("24, 12, 837 x 699"), "the drawing area");
    Check::RequireEqual(PlaceInForm(ButtonWindow()), std::string("876, 192, 150 x 320"), "the button");
    const FontHeights scaled = FontHeightsAt(144);
    Check::RequireEqual(scaled.button, scaled.message, "the button's font height at 150 %");
    ContextState context = ReadContext();
    Check::RequireEqual(context.viewport[2], 837, "the viewport's width at 150 %");
    Check::RequireEqual(context.viewport[3], 699, "the viewport's height at 150 %");

    ChangeDpi(96);
    Check::RequireEqual(ClientSize(FormWindow()), std::string("0, 0, 687 x 491"), "the client area");
    Check::RequireEqual(PlaceInForm(AreaWindow()), std::string("16, 8, 558 x 466"), "the drawing area");
    Check::RequireEqual(PlaceInForm(ButtonWindow()), std::string("584, 128, 100 x 213"), "the button");
    const FontHeights plain = FontHeightsAt(96);
    Check::RequireEqual(plain.button, plain.message, "the button's font height at 100 %");
    context = ReadContext();
    Check::RequireEqual(context.viewport[2], 558, "the viewport's width at 100 %");
    Check::RequireEqual(context.viewport[3], 466, "the viewport's height at 100 %");
}

const Check::Case Cases[] = {
    {"formIsLaidOutAsDesigned", FormIsLaidOutAsDesigned},
    {"drawingAreaHasItsOwnWindowAndContext", DrawingAreaHasItsOwnWindowAndContext},
    {"resizingMovesNothingInside", ResizingMovesNothingInside},
    {"controlsFollowTheMonitorsScale", ControlsFollowTheMonitorsScale},
};

} // namespace

int main(int argc, char** argv)
{
    LoadGLBinding();
    TApplication application(argc, argv);
    application.CreateForm(Form1);
    if (Form1 == nullptr)
        return 1;
    Form1->Show();
    // The first paint makes the drawing area's context current.
    Win32Events::ProcessFor(300);
    return Check::Run("win32_window_test", Cases, argc, argv);
}
