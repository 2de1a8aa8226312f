#include "platform/win32/win32_accessible.h"
#include "platform/win32/win32_native.h"

#include <memory>
#include <utility>

namespace {

constexpr const wchar_t* AreaClassName = L"PyramidGLArea";

// The context functions of opengl32.dll, which the program loads itself
// rather than importing them: resolved once, from the one opengl32.dll the
// OpenGL binding loaded from the system folder.
struct TWgl {
    HGLRC(WINAPI* CreateContext)(HDC) = nullptr;
    BOOL(WINAPI* DeleteContext)(HGLRC) = nullptr;
    BOOL(WINAPI* MakeCurrent)(HDC, HGLRC) = nullptr;
    HGLRC(WINAPI* GetCurrentContext)() = nullptr;

    bool Complete() const
    {
        return CreateContext != nullptr && DeleteContext != nullptr && MakeCurrent != nullptr
            && GetCurrentContext != nullptr;
    }
};

// The table, or null when opengl32.dll lacks any of the functions.
const TWgl* Wgl()
{
    static const TWgl wgl = [] {
        auto* const openGL = Win32::SystemLibrary(L"opengl32.dll");
        TWgl functions;
        Win32::Resolve(openGL, "wglCreateContext", functions.CreateContext);
        Win32::Resolve(openGL, "wglDeleteContext", functions.DeleteContext);
        Win32::Resolve(openGL, "wglMakeCurrent", functions.MakeCurrent);
        Win32::Resolve(openGL, "wglGetCurrentContext", functions.GetCurrentContext);
        return functions;
    }();
    return wgl.Complete() ? &wgl : nullptr;
}

PIXELFORMATDESCRIPTOR ToWin32(const TPixelFormat& format)
{
    const auto bits = [](int count) { return static_cast<BYTE>(count > 0 ? count : 0); };
    PIXELFORMATDESCRIPTOR descriptor {};
    descriptor.nSize = sizeof descriptor;
    descriptor.nVersion = 1;
    if (format.DrawToWindow)
        descriptor.dwFlags |= PFD_DRAW_TO_WINDOW;
    if (format.OpenGL)
        descriptor.dwFlags |= PFD_SUPPORT_OPENGL;
    if (format.DoubleBuffer)
        descriptor.dwFlags |= PFD_DOUBLEBUFFER;
    descriptor.iPixelType = format.RGBA ? PFD_TYPE_RGBA : PFD_TYPE_COLORINDEX;
    descriptor.cColorBits = bits(format.ColourBits);
    descriptor.cRedBits = bits(format.RedBits);
    descriptor.cGreenBits = bits(format.GreenBits);
    descriptor.cBlueBits = bits(format.BlueBits);
    descriptor.cAlphaBits = bits(format.AlphaBits);
    descriptor.cDepthBits = bits(format.DepthBits);
    descriptor.cStencilBits = bits(format.StencilBits);
    descriptor.cAccumBits = bits(format.AccumBits);
    descriptor.iLayerType = PFD_MAIN_PLANE;
    return descriptor;
}

TPixelFormat FromWin32(const PIXELFORMATDESCRIPTOR& descriptor)
{
    TPixelFormat format;
    format.DrawToWindow = (descriptor.dwFlags & PFD_DRAW_TO_WINDOW) != 0;
    format.OpenGL = (descriptor.dwFlags & PFD_SUPPORT_OPENGL) != 0;
    format.DoubleBuffer = (descriptor.dwFlags & PFD_DOUBLEBUFFER) != 0;
    format.RGBA = descriptor.iPixelType == PFD_TYPE_RGBA;
    format.ColourBits = descriptor.cColorBits; // without alpha
    format.RedBits = descriptor.cRedBits;
    format.GreenBits = descriptor.cGreenBits;
    format.BlueBits = descriptor.cBlueBits;
    format.AlphaBits = descriptor.cAlphaBits;
    format.DepthBits = descriptor.cDepthBits;
    format.StencilBits = descriptor.cStencilBits;
    format.AccumBits = descriptor.cAccumBits;
    return format;
}

// A child window with a device context of its own (CS_OWNDC), as a pixel
// format is set once for a window's DC and must stay with it. It has no
// background brush: nothing ever erases it.
class Win32GLArea final : public Native::GLArea, public Win32Control {
public:
    Win32GLArea(Win32FormWindow& parent, const TBounds& bounds, const Native::TAccessible& accessible,
        std::function<void()> paint)
        : FParent(parent)
        , FBounds(bounds)
        , FPaint(std::move(paint))
    {
        WNDCLASSEXW look {};
        look.style = CS_OWNDC;
        look.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
        Win32::RegisterWindowClass(AreaClassName, Win32::OwnedWindowProcedure<Win32GLArea>, look);
        const RECT place = Win32::ToDevice(bounds, parent.Dpi());
        // Screen readers name a window by its text, as they name the form by
        // its title and the button by its caption.
        FHandle = CreateWindowExW(0, AreaClassName, Win32::Wide(accessible.Name).c_str(),
            WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, place.left, place.top,
            place.right - place.left, place.bottom - place.top, parent.Handle(), nullptr,
            GetModuleHandleW(nullptr), this);
        if (FHandle == nullptr)
            throw Native::ERefused(Win32::SystemReason(GetLastError()));
        FAccessible
            = std::make_unique<Win32AccessiblePicture>(FHandle, accessible.Name, accessible.Description);
        parent.AddControl(*this);
    }

    Win32GLArea(const Win32GLArea&) = delete;
    Win32GLArea& operator=(const Win32GLArea&) = delete;

    ~Win32GLArea() override
    {
        if (FContext != nullptr) {
            if (FWgl->GetCurrentContext() == FContext)
                FWgl->MakeCurrent(nullptr, nullptr);
            FWgl->DeleteContext(FContext);
        }
        FParent.RemoveControl(*this);
        Win32::DestroyOwnedWindow(FHandle);
        FAccessible.reset();
    }

    // MSAA has no way to have a screen reader say something of what has not
    // the focus: it is told that the description changed, which it reads
    // when the user comes to the area.
    void SetDescription(const std::string& description) override { FAccessible->SetDescription(description); }

    std::optional<TContextFailure> ChoosePixelFormat(
        const TPixelFormat& requested, TPixelFormat& offered) override
    {
        // The window's own DC: it stays valid for the window's life.
        SetLastError(ERROR_SUCCESS);
        FDC = GetDC(FHandle);
        if (FDC == nullptr)
            return Refused(TContextStep::GetDC);

        const PIXELFORMATDESCRIPTOR wanted = ToWin32(requested);
        SetLastError(ERROR_SUCCESS);
        FFormat = ::ChoosePixelFormat(FDC, &wanted);
        if (FFormat == 0 || DescribePixelFormat(FDC, FFormat, sizeof FOffered, &FOffered) == 0)
            return Refused(TContextStep::ChoosePixelFormat);
        offered = FromWin32(FOffered);
        return std::nullopt;
    }

    std::optional<TContextFailure> CreateContext() override
    {
        SetLastError(ERROR_SUCCESS);
        if (SetPixelFormat(FDC, FFormat, &FOffered) == FALSE)
            return Refused(TContextStep::SetPixelFormat);

        FWgl = Wgl();
        if (FWgl == nullptr)
            return TContextFailure {TContextStep::CreateContext, {}};
        SetLastError(ERROR_SUCCESS);
        FContext = FWgl->CreateContext(FDC);
        if (FContext == nullptr)
            return Refused(TContextStep::CreateContext);
        return std::nullopt;
    }

    bool MakeCurrent() override { return FContext != nullptr && FWgl->MakeCurrent(FDC, FContext) != FALSE; }

    TSize DeviceSize() const override
    {
        RECT client {};
        GetClientRect(FHandle, &client);
        return {client.right - client.left, client.bottom - client.top};
    }

    // Its place at the new scale; a paint then gives the context the
    // viewport of its new size in device pixels.
    void ScaleTo(int dpi) override
    {
        const RECT place = Win32::ToDevice(FBounds, dpi);
        SetWindowPos(FHandle, nullptr, place.left, place.top, place.right - place.left,
            place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
        InvalidateRect(FHandle, nullptr, FALSE);
    }

    // Its form minimised, it is told so as a paint would (it gets no
    // WM_PAINT until the form is restored).
    void Minimised() override
    {
        if (FPaint)
            FPaint();
    }

    // Not while its form is hidden or minimised.
    bool CanPresent() const override
    {
        return IsWindowVisible(FHandle) != FALSE && IsIconic(GetAncestor(FHandle, GA_ROOT)) == FALSE;
    }

    void SwapBuffers() override { ::SwapBuffers(FDC); }

    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        switch (message) {
        case WM_ERASEBKGND:
            return 1; // never erased
        case WM_GETOBJECT:
            if (const std::optional<LRESULT> answer
                = FAccessible ? FAccessible->Answer(wParam, lParam) : std::nullopt)
                return *answer;
            return DefWindowProcW(window, message, wParam, lParam);
        case WM_PAINT:
            // The program draws only on its own ticks: a paint makes the
            // context current and draws nothing.
            ValidateRect(window, nullptr);
            if (FPaint)
                FPaint();
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
        }
    }

private:
    // A step that Windows refused, with its reason.
    static TContextFailure Refused(TContextStep step) { return {step, Win32::SystemReason(GetLastError())}; }

    Win32FormWindow& FParent;
    TBounds FBounds; // in logical units
    HWND FHandle = nullptr;
    HDC FDC = nullptr;
    // The pixel format Windows offered, once it has.
    int FFormat = 0;
    PIXELFORMATDESCRIPTOR FOffered {};
    const TWgl* FWgl = nullptr; // once the context is being made
    HGLRC FContext = nullptr;
    std::function<void()> FPaint;
    std::unique_ptr<Win32AccessiblePicture> FAccessible;
};

} // namespace

std::unique_ptr<Native::GLArea> Native::CreateGLArea(
    Window& parent, const TBounds& bounds, const TAccessible& accessible, std::function<void()> paint)
{
    return std::make_unique<Win32GLArea>(Win32Handle(&parent), bounds, accessible, std::move(paint));
}
