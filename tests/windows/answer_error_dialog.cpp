// Waits for a program's error dialog to open on this desktop, prints its
// title and message, and answers it: the Windows helper with which the Wine
// tests drive the real pyramid.exe from outside.
//
//   answer_error_dialog ok|cancel [SECONDS]
//
// Prints "title: TITLE", then "message: MESSAGE" with the message's lines
// joined by "|". Exit status 0 once it has answered, 1 when no dialog opened
// within SECONDS (default 30), 2 on a wrong command line.

#include "tests/windows/dialogs.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

std::string OneLine(const std::string& text)
{
    std::string line;
    for (const char c : text) {
        if (c == '\r')
            continue;
        line += c == '\n' ? '|' : c;
    }
    return line;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || (std::string_view(argv[1]) != "ok" && std::string_view(argv[1]) != "cancel")) {
        std::fprintf(stderr, "usage: answer_error_dialog ok|cancel [SECONDS]\n");
        return 2;
    }
    const int answer = std::string_view(argv[1]) == "ok" ? IDOK : IDCANCEL;
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 30;

    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(seconds) * 1000;
    while (GetTickCount64() < deadline) {
        const std::vector<HWND> dialogs = Win32Dialogs::OpenDialogs();
        if (!dialogs.empty()) {
            auto* const dialog = dialogs.front();
            // Its controls are made while it opens; give them a moment.
            Sleep(200);
            std::printf("title: %s\n", Win32Dialogs::Title(dialog).c_str());
            std::printf("message: %s\n", OneLine(Win32Dialogs::Message(dialog)).c_str());
            std::fflush(stdout);
            return Win32Dialogs::Answer(dialog, answer) ? 0 : 1;
        }
        Sleep(50);
    }
    std::printf("no dialog opened within %d seconds\n", seconds);
    return 1;
}
