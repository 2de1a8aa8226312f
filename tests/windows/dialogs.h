#pragma once

// The application object's error dialog as the Win32 back-end shows it (a
// system message box), found and answered from a test as a user would.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>
#include <vector>

namespace Win32Dialogs {

// The visible message boxes among the top-level windows of thread (of every
// thread when 0), oldest first as the system lists them.
std::vector<HWND> OpenDialogs(DWORD thread = 0);

// The dialog's title and its message, in UTF-8.
std::string Title(HWND dialog);
std::string Message(HWND dialog);

// Presses the dialog's button with the identifier answer (IDOK, IDCANCEL).
// Returns false when the dialog has no such button.
bool Answer(HWND dialog, int answer);

// Watches, every 20 ms from the calling thread's message loop (which a
// message box runs too), for message boxes of that thread and answers each
// one with answer.
class DialogAnswerer {
public:
    explicit DialogAnswerer(int answer);
    ~DialogAnswerer();
    DialogAnswerer(const DialogAnswerer&) = delete;
    DialogAnswerer& operator=(const DialogAnswerer&) = delete;

    std::vector<std::string> messages; // of the dialogs answered, in order
    std::vector<HWND> owners; // the window each was shown over, if any

private:
    static void CALLBACK OnTimer(HWND window, UINT message, UINT_PTR timer, DWORD time);
    void Look();

    int FAnswer;
    UINT_PTR FTimer = 0;
};

} // namespace Win32Dialogs
