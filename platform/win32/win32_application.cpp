#include "platform/win32/win32_native.h"

#include <commctrl.h>

#include <string>

Win32::TIcons& Win32::ApplicationIcons()
{
    static TIcons icons;
    return icons;
}

namespace {

// The program's name as the user sees it on dialogs: the executable's file
// name without its extension.
std::wstring ProgramTitle()
{
    wchar_t path[MAX_PATH] {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring name(path, length);
    const std::size_t slash = name.find_last_of(L"\\/");
    if (slash != std::wstring::npos)
        name.erase(0, slash + 1);
    const std::size_t dot = name.find_last_of(L'.');
    if (dot != std::wstring::npos && dot > 0)
        name.erase(dot);
    return name;
}

class Win32Application final : public Native::Application {
public:
    Win32Application()
    {
        // The manifest asks for version 6 of the common controls, whose
        // buttons are drawn in the system's theme.
        INITCOMMONCONTROLSEX controls {};
        controls.dwSize = sizeof controls;
        controls.dwICC = ICC_STANDARD_CLASSES;
        InitCommonControlsEx(&controls);

        Win32::TIcons& icons = Win32::ApplicationIcons();
        auto* const instance = GetModuleHandleW(nullptr);
        icons.Large = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON,
            GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), LR_SHARED));
        icons.Small = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON,
            GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    }

    int Run() override
    {
        MSG message {};
        for (;;) {
            const BOOL got = GetMessageW(&message, nullptr, 0, 0);
            if (got == 0)
                return static_cast<int>(message.wParam);
            if (got == -1)
                return 1;
            // Tab, Space and Enter work in a form as in a dialog.
            auto* const root = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
            if (Win32FormWindow::IsFormWindow(root) && IsDialogMessageW(root, &message) != FALSE)
                continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }

    void Quit(int exitCode) override { PostQuitMessage(exitCode); }

    bool ShowError(Native::Window* owner, const std::string& text, const std::string& details) override
    {
        auto* const ownerWindow = owner != nullptr ? Win32Handle(owner).Handle() : nullptr;
        const std::wstring message = Win32::Wide(text + "\n\n" + details);
        return MessageBoxW(ownerWindow, message.c_str(), ProgramTitle().c_str(), MB_OKCANCEL | MB_ICONERROR)
            == IDOK;
    }
};

} // namespace

// Windows always has a window system to talk to.
std::unique_ptr<Native::Application> Native::CreateApplication(int, char**)
{
    return std::make_unique<Win32Application>();
}

namespace {

// Writes text to the standard handle which (STD_OUTPUT_HANDLE, ...) if the
// process has one: a console, or a file or pipe it was redirected to. A
// program started from Explorer has none.
bool WriteToStandardHandle(DWORD which, const std::string& text)
{
    auto* const handle = GetStdHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return false;
    const DWORD type = GetFileType(handle);
    if (type == FILE_TYPE_UNKNOWN)
        return false;
    std::string lines;
    for (const char c : text) {
        if (c == '\n')
            lines += '\r';
        lines += c;
    }
    DWORD written = 0;
    if (type == FILE_TYPE_CHAR) {
        const std::wstring wide = Win32::Wide(lines);
        if (WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) != FALSE)
            return true;
    }
    return WriteFile(handle, lines.data(), static_cast<DWORD>(lines.size()), &written, nullptr) != FALSE;
}

} // namespace

void Native::ReportStartupFailure(const std::string& line)
{
    if (!WriteToStandardHandle(STD_ERROR_HANDLE, line + "\n"))
        MessageBoxW(nullptr, Win32::Wide(line).c_str(), ProgramTitle().c_str(), MB_OK | MB_ICONERROR);
}

void Native::ShowInformation(const std::string& text)
{
    if (!WriteToStandardHandle(STD_OUTPUT_HANDLE, text))
        MessageBoxW(nullptr, Win32::Wide(text).c_str(), ProgramTitle().c_str(), MB_OK | MB_ICONINFORMATION);
}

// The back-end takes no options of its own.
std::string Native::ToolkitOptionsHelp()
{
    return {};
}

std::string Native::GraphicsSystemName()
{
    return "Windows";
}

std::string Native::ContextFailureRemedy(TContextStep step)
{
    switch (step) {
    case TContextStep::GetDC:
        return "That happens when the system runs out of graphics resources: close other programs, or sign "
               "out and in again, and start the program anew.";
    case TContextStep::ChoosePixelFormat:
        return "The formats are the display driver's: install the graphics driver from the maker of your "
               "graphics card or computer. Under Wine, the X server must offer OpenGL (GLX): \"glxinfo -B\" "
               "(package mesa-utils) shows what it offers.";
    case TContextStep::SetPixelFormat:
        return "Update the graphics driver, or try without remote desktop or screen-capture software that "
               "hooks into OpenGL.";
    case TContextStep::CreateContext:
        return "The display driver refused it: update or reinstall the graphics driver.";
    }
    return {};
}
