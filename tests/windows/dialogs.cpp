#include "tests/windows/dialogs.h"

#include <string_view>

namespace Win32Dialogs {

namespace {

    // The class of the system's dialog boxes, message boxes among them.
    constexpr std::wstring_view DialogClass = L"#32770";

    std::wstring ClassOf(HWND window)
    {
        wchar_t name[64] {};
        const int length = GetClassNameW(window, name, 64);
        return {name, static_cast<std::size_t>(length > 0 ? length : 0)};
    }

    // A window's text, asked for by message, which also reaches windows of
    // other processes.
    std::wstring TextOf(HWND window)
    {
        DWORD_PTR length = 0;
        if (SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length) == 0)
            return {};
        std::wstring text(length + 1, L'\0');
        DWORD_PTR copied = 0;
        if (SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                SMTO_ABORTIFHUNG, 2000, &copied)
            == 0)
            return {};
        text.resize(copied);
        return text;
    }

    std::string Utf8(const std::wstring& wide)
    {
        if (wide.empty())
            return {};
        const int size = static_cast<int>(wide.size());
        const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
        std::string narrow(static_cast<std::size_t>(length), '\0');
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, narrow.data(), length, nullptr, nullptr);
        return narrow;
    }

    BOOL CALLBACK CollectDialog(HWND window, LPARAM found)
    {
        if (IsWindowVisible(window) != FALSE && ClassOf(window) == DialogClass)
            reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
        return TRUE;
    }

    BOOL CALLBACK CollectMessage(HWND control, LPARAM message)
    {
        // The message is the box's one static control with text; the icon
        // is a static control without.
        if (ClassOf(control) == L"Static") {
            const std::wstring text = TextOf(control);
            if (!text.empty())
                *reinterpret_cast<std::wstring*>(message) += text;
        }
        return TRUE;
    }

} // namespace

std::vector<HWND> OpenDialogs(DWORD thread)
{
    std::vector<HWND> found;
    if (thread != 0)
        EnumThreadWindows(thread, CollectDialog, reinterpret_cast<LPARAM>(&found));
    else
        EnumWindows(CollectDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

std::string Title(HWND dialog)
{
    return Utf8(TextOf(dialog));
}

std::string Message(HWND dialog)
{
    std::wstring message;
    EnumChildWindows(dialog, CollectMessage, reinterpret_cast<LPARAM>(&message));
    return Utf8(message);
}

bool Answer(HWND dialog, int answer)
{
    auto* const button = GetDlgItem(dialog, answer);
    if (button == nullptr)
        return false;
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    return true;
}

} // namespace Win32Dialogs

namespace Win32Dialogs {

namespace {

    // The one answerer at work; the system's timer callback finds it here.
    DialogAnswerer* Watching = nullptr;

} // namespace

DialogAnswerer::DialogAnswerer(int answer)
    : FAnswer(answer)
{
    Watching = this;
    FTimer = SetTimer(nullptr, 0, 20, &DialogAnswerer::OnTimer);
}

DialogAnswerer::~DialogAnswerer()
{
    KillTimer(nullptr, FTimer);
    Watching = nullptr;
}

void CALLBACK DialogAnswerer::OnTimer(HWND, UINT, UINT_PTR, DWORD)
{
    if (Watching != nullptr)
        Watching->Look();
}

void DialogAnswerer::Look()
{
    const std::vector<HWND> open = OpenDialogs(GetCurrentThreadId());
    if (open.empty())
        return;
    messages.push_back(Message(open.front()));
    owners.push_back(GetWindow(open.front(), GW_OWNER));
    Answer(open.front(), FAnswer);
}

} // namespace Win32Dialogs
