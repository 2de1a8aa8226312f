// pyramid_floor.exe: the least a Windows program can do to show what
// pyramid.exe shows, for the benchmark to measure pyramid.exe against. Bare
// Win32, nothing else: user32 and gdi32, no common controls, no manifest,
// no resources.
//
// - the form's window "Form1" with the frame and client area the program's
//   form has (the frame placed and the client area sized by the form's
//   layout), in the system's default icon;
// - the drawing area's child window at its place, with a DC of its own
//   (CS_OWNDC), the program's pixel format request and a context made before
//   the form is shown; the context is made current and given its viewport on
//   the area's first paint, as the drawing area does;
// - a plain child window in the button's place, with no text: a click on it
//   (press and release) starts a plain 100 ms window timer (SetTimer);
// - on every WM_TIMER the program's own frame (DrawPyramidFrame and
//   AdvancePose, through a table of GL and GLU functions loaded from
//   opengl32.dll and glu32.dll with LoadLibrary, as the program loads its
//   own) and SwapBuffers.
//
// It exits with status 0 when its form is closed; it prints nothing unless
// something fails (exit status 2).

#include "bench/floors/floor_common.h"
#include "mainwindow/unit1.h"
#include "platform/floating_point.h"
#include "platform/gl_binding.h"
#include "render/pyramid_frame.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

const char* const FloorName = "pyramid_floor";

namespace {

constexpr const wchar_t* FormClassName = L"PyramidFloorForm";
constexpr const wchar_t* AreaClassName = L"PyramidFloorArea";
constexpr const wchar_t* ButtonClassName = L"PyramidFloorButton";
constexpr UINT_PTR TimerId = 1;
constexpr UINT Period = 100; // milliseconds

// The form's window style, as the program's: a resizable top-level window
// whose painting leaves its children alone.
constexpr DWORD FormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

std::wstring Wide(std::string_view utf8)
{
    if (utf8.empty())
        return {};
    const int size = static_cast<int>(utf8.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

HMODULE Open(const char* name)
{
    HMODULE library = LoadLibraryA(name);
    if (library == nullptr)
        Fail(std::string("cannot load ") + name);
    return library;
}

// The functions of a library loaded with Open().
SymbolLookup SymbolsOf(HMODULE library)
{
    // GetProcAddress returns a generic function pointer; Resolve() gives
    // each slot the function's real type.
    return [library](const char* name) { return reinterpret_cast<void*>(GetProcAddress(library, name)); };
}

// The context functions the floor calls itself.
struct WglFunctions {
    HGLRC(WINAPI* CreateContext)(HDC) = nullptr;
    BOOL(WINAPI* DeleteContext)(HGLRC) = nullptr;
    BOOL(WINAPI* MakeCurrent)(HDC, HGLRC) = nullptr;
};

WglFunctions LoadWgl(const SymbolLookup& openGL)
{
    WglFunctions wgl;
    Resolve(openGL, "wglCreateContext", wgl.CreateContext);
    Resolve(openGL, "wglDeleteContext", wgl.DeleteContext);
    Resolve(openGL, "wglMakeCurrent", wgl.MakeCurrent);
    return wgl;
}

// The program's request: double-buffered RGBA on a window, 24 colour bits,
// 16 depth bits, no alpha, stencil or accumulation buffer.
PIXELFORMATDESCRIPTOR RequestedFormat()
{
    PIXELFORMATDESCRIPTOR descriptor {};
    descriptor.nSize = sizeof descriptor;
    descriptor.nVersion = 1;
    descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    descriptor.iPixelType = PFD_TYPE_RGBA;
    descriptor.cColorBits = 24;
    descriptor.cRedBits = 8;
    descriptor.cGreenBits = 8;
    descriptor.cBlueBits = 8;
    descriptor.iLayerType = PFD_MAIN_PLANE;
    descriptor.cDepthBits = 16;
    return descriptor;
}

class Floor {
public:
    Floor();
    ~Floor();
    Floor(const Floor&) = delete;
    Floor& operator=(const Floor&) = delete;

    // Handles messages until the form is closed; the exit status.
    int Run();

private:
    static void RegisterClasses();
    static LRESULT CALLBACK FormProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK AreaProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ButtonProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HWND MakeChild(const wchar_t* className, const TBounds& bounds, DWORD style);
    void MakeContext();
    void Paint();
    void Tick();
    void Destroyed();

    HMODULE FOpenGL;
    GLFunctions FGL;
    WglFunctions FWgl;
    HWND FForm = nullptr;
    HWND FArea = nullptr;
    HWND FButton = nullptr;
    HDC FDC = nullptr;
    HGLRC FContext = nullptr;

    float FAngle = 0.0f;
    float FAxisX = 0.0f;
    float FAxisY = 0.0f;
    int FWidth = Unit1Layout.Bounds.Width;
    int FHeight = Unit1Layout.Bounds.Height;
    bool FCurrent = false;
    bool FPressed = false;
    bool FRunning = false;
};

// The one floor of the process, for the window procedures.
Floor* TheFloor = nullptr;

Floor::Floor()
    : FOpenGL(Open(OpenGLLibraryName))
    , FGL(LoadFrameFunctions(SymbolsOf(FOpenGL), SymbolsOf(Open(GLULibraryName))))
    , FWgl(LoadWgl(SymbolsOf(FOpenGL)))
{
    TheFloor = this;
    RegisterClasses();
    // The layout places the frame and sizes the client area.
    const TBounds bounds = Unit1Layout.Bounds;
    RECT frame {0, 0, bounds.Width, bounds.Height};
    AdjustWindowRectEx(&frame, FormStyle, FALSE, 0);
    FForm = CreateWindowExW(0, FormClassName, Wide(Unit1Layout.Caption).c_str(), FormStyle, bounds.Left,
        bounds.Top, frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
        GetModuleHandleW(nullptr), nullptr);
    if (FForm == nullptr)
        Fail("cannot make the form's window");
    FArea = MakeChild(AreaClassName, BoundsOf(Unit1Layout, TComponentKind::OpenGLControl),
        WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    MakeContext();
    FButton = MakeChild(ButtonClassName, BoundsOf(Unit1Layout, TComponentKind::Button), 0);
    ShowWindow(FForm, SW_SHOWNORMAL);
    UpdateWindow(FForm);
}

Floor::~Floor()
{
    TheFloor = nullptr;
}

void Floor::RegisterClasses()
{
    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW

    windowClass.lpfnWndProc = FormProcedure;
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = FormClassName;
    RegisterClassExW(&windowClass);

    // Never erased: only the frame draws on it.
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = AreaProcedure;
    windowClass.hbrBackground = nullptr;
    windowClass.lpszClassName = AreaClassName;
    RegisterClassExW(&windowClass);

    windowClass.style = 0;
    windowClass.lpfnWndProc = ButtonProcedure;
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNSHADOW);
    windowClass.lpszClassName = ButtonClassName;
    RegisterClassExW(&windowClass);
}

HWND Floor::MakeChild(const wchar_t* className, const TBounds& bounds, DWORD style)
{
    HWND child = CreateWindowExW(0, className, L"", WS_CHILD | WS_VISIBLE | style, bounds.Left, bounds.Top,
        bounds.Width, bounds.Height, FForm, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (child == nullptr)
        Fail("cannot make a child window");
    return child;
}

// The area's own DC, the pixel format Windows offers for the program's
// request, and a context (not current).
void Floor::MakeContext()
{
    FDC = GetDC(FArea);
    if (FDC == nullptr)
        Fail("no DC for the drawing area");
    const PIXELFORMATDESCRIPTOR wanted = RequestedFormat();
    const int index = ChoosePixelFormat(FDC, &wanted);
    PIXELFORMATDESCRIPTOR offered {};
    if (index == 0 || DescribePixelFormat(FDC, index, sizeof offered, &offered) == 0)
        Fail("no pixel format");
    if (SetPixelFormat(FDC, index, &offered) == FALSE)
        Fail("cannot set the pixel format");
    FContext = FWgl.CreateContext(FDC);
    if (FContext == nullptr)
        Fail("no context");
}

int Floor::Run()
{
    MSG message {};
    for (;;) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0)
            return static_cast<int>(message.wParam);
        if (got == -1)
            return 1;
        DispatchMessageW(&message);
    }
}

// The area's paint: its context made current, and given the area's viewport
// the first time.
void Floor::Paint()
{
    if (FCurrent)
        return;
    FCurrent = FWgl.MakeCurrent(FDC, FContext) != FALSE;
    if (FCurrent) {
        RECT client {};
        GetClientRect(FArea, &client);
        FGL.glViewport(0, 0, client.right - client.left, client.bottom - client.top);
    }
}

void Floor::Tick()
{
    if (!FCurrent)
        return;
    DrawPyramidFrame(FGL, FAngle, FAxisX, FAxisY, static_cast<double>(FWidth) / static_cast<double>(FHeight));
    AdvancePose(FAngle, FAxisX, FAxisY, 1.0);
    // Nothing is presented while the form is minimised.
    if (IsIconic(FForm) == FALSE)
        SwapBuffers(FDC);
}

void Floor::Destroyed()
{
    if (FRunning)
        KillTimer(FForm, TimerId);
    if (FContext != nullptr) {
        FWgl.MakeCurrent(nullptr, nullptr);
        FWgl.DeleteContext(FContext);
        FContext = nullptr;
    }
    PostQuitMessage(0);
}

LRESULT CALLBACK Floor::FormProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (TheFloor == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_SIZE:
        // Minimised, the form keeps the size it had.
        if (wParam != SIZE_MINIMIZED) {
            TheFloor->FWidth = LOWORD(lParam);
            TheFloor->FHeight = HIWORD(lParam);
        }
        return 0;
    case WM_TIMER:
        if (wParam == TimerId)
            TheFloor->Tick();
        return 0;
    case WM_DESTROY:
        TheFloor->Destroyed();
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

LRESULT CALLBACK Floor::AreaProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        ValidateRect(window, nullptr);
        if (TheFloor != nullptr)
            TheFloor->Paint();
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

LRESULT CALLBACK Floor::ButtonProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (TheFloor == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_LBUTTONDOWN:
        TheFloor->FPressed = true;
        SetCapture(window);
        return 0;
    case WM_LBUTTONUP: {
        // A click: a press and a release on the window. The clock starts,
        // its first tick a period from now.
        const bool pressed = TheFloor->FPressed;
        TheFloor->FPressed = false;
        ReleaseCapture();
        RECT client {};
        GetClientRect(window, &client);
        const POINT point {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        if (pressed && PtInRect(&client, point) != FALSE && !TheFloor->FRunning)
            TheFloor->FRunning = SetTimer(TheFloor->FForm, TimerId, Period, nullptr) != 0;
        return 0;
    }
    case WM_CAPTURECHANGED:
        TheFloor->FPressed = false;
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    MaskFloatingPointExceptions();
    Floor floor;
    return floor.Run();
}
