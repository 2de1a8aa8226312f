// The scale Windows lays windows out at. The functions newer than Windows 7
// are looked up at run time, so that the program still starts there:
// GetDpiForSystem, AdjustWindowRectExForDpi and SystemParametersInfoForDpi
// came with Windows 10 (1607), GetDpiForMonitor with Windows 8.1. Without them the program is system-DPI
// aware (the manifest's dpiAware), and what the system's DPI gives is right.

#include "platform/win32/win32_native.h"

namespace {

// GetDpiForMonitor's MDT_EFFECTIVE_DPI: the DPI the user's scale setting
// gives the monitor.
constexpr int EffectiveDpi = 0;

struct TDpiFunctions {
    UINT(WINAPI* GetDpiForSystem)() = nullptr;
    BOOL(WINAPI* AdjustWindowRectExForDpi)(RECT*, DWORD, BOOL, DWORD, UINT) = nullptr;
    BOOL(WINAPI* SystemParametersInfoForDpi)(UINT, UINT, void*, UINT, UINT) = nullptr;
    HRESULT(WINAPI* GetDpiForMonitor)(HMONITOR, int, UINT*, UINT*) = nullptr;
};

const TDpiFunctions& Functions()
{
    static const TDpiFunctions functions = [] {
        TDpiFunctions found;
        auto* const user32 = GetModuleHandleW(L"user32.dll");
        Win32::Resolve(user32, "GetDpiForSystem", found.GetDpiForSystem);
        Win32::Resolve(user32, "AdjustWindowRectExForDpi", found.AdjustWindowRectExForDpi);
        Win32::Resolve(user32, "SystemParametersInfoForDpi", found.SystemParametersInfoForDpi);
        Win32::Resolve(Win32::SystemLibrary(L"shcore.dll"), "GetDpiForMonitor", found.GetDpiForMonitor);
        return found;
    }();
    return functions;
}

} // namespace

int Win32::SystemDpi()
{
    if (Functions().GetDpiForSystem != nullptr)
        return static_cast<int>(Functions().GetDpiForSystem());
    int dpi = 0;
    if (auto* const screen = GetDC(nullptr)) {
        dpi = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
    }
    return dpi > 0 ? dpi : DefaultDpi;
}

int Win32::MonitorDpi(HMONITOR monitor)
{
    UINT x = 0;
    UINT y = 0;
    if (Functions().GetDpiForMonitor != nullptr && monitor != nullptr
        && SUCCEEDED(Functions().GetDpiForMonitor(monitor, EffectiveDpi, &x, &y)) && y > 0)
        return static_cast<int>(y);
    return SystemDpi();
}

SIZE Win32::FrameSize(SIZE client, DWORD style, DWORD exStyle, int dpi)
{
    RECT frame {0, 0, client.cx, client.cy};
    if (Functions().AdjustWindowRectExForDpi != nullptr)
        Functions().AdjustWindowRectExForDpi(&frame, style, FALSE, exStyle, static_cast<UINT>(dpi));
    else
        AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

HFONT Win32::CreateMessageFont(int dpi)
{
    NONCLIENTMETRICSW metrics {};
    metrics.cbSize = sizeof metrics;
    if (Functions().SystemParametersInfoForDpi != nullptr) {
        if (Functions().SystemParametersInfoForDpi(
                SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, static_cast<UINT>(dpi))
            == FALSE)
            return nullptr;
    } else {
        // The font for the system's DPI, scaled to the window's.
        if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0) == FALSE)
            return nullptr;
        metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, dpi, SystemDpi());
    }
    return CreateFontIndirectW(&metrics.lfMessageFont);
}
