// The process's entry point on Windows. The executable is linked with
// -municode (MSVC: /ENTRY:wmainCRTStartup), so the C runtime hands over the
// command line in UTF-16; the program gets it in UTF-8.

#include "platform/entry.h"
#include "platform/win32/win32_native.h"

#include <string>
#include <vector>

extern "C" int wmain(int argc, wchar_t** argv)
{
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(argc));
    for (int i = 0; i < argc; ++i)
        arguments.push_back(Win32::Utf8(argv[i]));
    std::vector<char*> pointers;
    pointers.reserve(arguments.size() + 1);
    for (std::string& argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    return ProgramMain(argc, pointers.data());
}
