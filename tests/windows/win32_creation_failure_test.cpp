// Windows that Windows will not make. A hook of the test's own refuses the
// first window of a class, as a system out of resources would, and gives
// the reason of the test's choosing. The application's error dialog names
// what could not be made, with Windows' reason beneath it; the controls that
// could be made still are; without its window the program ends. A timer
// whose window is refused is "No timers available", with the reason.

#include "mainwindow/unit1.h"
#include "platform/gl_binding.h"
#include "platform/tapplication.h"
#include "tests/support/check.h"
#include "tests/windows/dialogs.h"

#include <string>
#include <vector>

namespace {

// The reason the hook gives: ERROR_NOT_ENOUGH_QUOTA, as when a process has
// used up its window handles.
constexpr DWORD Refusal = 1816;

// Refuses the first window of class made on this thread while it exists.
class RefuseWindow {
public:
    explicit RefuseWindow(const wchar_t* windowClass)
    {
        Class() = windowClass;
        Refused() = false;
        FHook = SetWindowsHookExW(WH_CBT, Hook, nullptr, GetCurrentThreadId());
        if (FHook == nullptr)
            Check::Fail("no hook");
    }
    ~RefuseWindow() { UnhookWindowsHookEx(FHook); }
    RefuseWindow(const RefuseWindow&) = delete;
    RefuseWindow& operator=(const RefuseWindow&) = delete;

private:
    static std::wstring& Class()
    {
        static std::wstring windowClass;
        return windowClass;
    }
    static bool& Refused()
    {
        static bool refused = false;
        return refused;
    }

    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HCBT_CREATEWND && !Refused()) {
            wchar_t name[64] {};
            GetClassNameW(reinterpret_cast<HWND>(wParam), name, 64);
            if (lstrcmpiW(name, Class().c_str()) == 0) {
                Refused() = true;
                SetLastError(Refusal);
                return 1;
            }
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    HHOOK FHook = nullptr;
};

// What the dialog's details say of Refusal: Windows' own words for it.
std::string Reason()
{
    wchar_t text[512] {};
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, Refusal, 0, text, 512, nullptr);
    std::wstring wide(text, length);
    while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L' '))
        wide.pop_back();
    std::string narrow(static_cast<std::size_t>(wide.size() * 3), '\0');
    narrow.resize(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, wide.data(),
        static_cast<int>(wide.size()), narrow.data(), static_cast<int>(narrow.size()), nullptr, nullptr)));
    return "Windows error " + std::to_string(Refusal) + ": " + narrow;
}

struct Row {
    const char* name;
    const wchar_t* windowClass;
    const char* text;
    bool buttonMade; // where the form's window is made
    bool areaMade;
};

const Row Rows[] = {
    {"the form's window", L"PyramidForm", "Could not create the window Form1", false, false},
    {"the button", L"Button", "Could not create the button Button1", false, true},
    {"the drawing area", L"PyramidGLArea", "Could not create the drawing area OpenGLControl1", true, false},
};

void RefusedWindowIsNamedWithWindowsReason()
{
    Check::ForEachRow<Row>(Rows, [](const Row& row) {
        Win32Dialogs::DialogAnswerer answerer(IDOK);
        TApplication application(0, nullptr);
        {
            const RefuseWindow refuse(row.windowClass);
            application.CreateForm(Form1);
        }
        Check::RequireEqual(answerer.messages,
            std::vector<std::string> {std::string(row.text) + "\n\n" + Reason()
                + "\n\nPress OK to ignore the error and go on, or Cancel to end the program."},
            "dialogs answered");
        Check::Require(Form1 != nullptr, "no form");
        if (Form1->Handle() == nullptr) {
            // With nothing to show, the program ends at once.
            Check::RequireEqual(application.Run(), 1, "exit status");
            return;
        }
        // The rest of the form is made.
        Check::RequireEqual(Form1->Button1->Handle() != nullptr, row.buttonMade, "the button made");
        Check::RequireEqual(
            Form1->OpenGLControl1->Handle() != nullptr, row.areaMade, "the drawing area made");
    });
}

void RefusedTimerWindowMeansNoTimers()
{
    TTimer timer;
    std::string text;
    std::string reason;
    {
        const RefuseWindow refuse(L"PyramidTimer");
        try {
            timer.SetOnTimer([](TObject*) {});
        } catch (const EAdvisedError& error) {
            text = error.what();
            reason = error.Reason();
        }
    }
    Check::RequireEqual(text, std::string("No timers available"), "the error");
    Check::RequireEqual(reason, Reason(), "the reason");
    Check::Require(timer.Enabled() && !timer.Running(), "the timer should count as on without running");
}

const Check::Case Cases[] = {
    {"refusedWindowIsNamedWithWindowsReason", RefusedWindowIsNamedWithWindowsReason},
    {"refusedTimerWindowMeansNoTimers", RefusedTimerWindowMeansNoTimers},
};

} // namespace

int main(int argc, char** argv)
{
    LoadGLBinding();
    return Check::Run("win32_creation_failure_test", Cases, argc, argv);
}
