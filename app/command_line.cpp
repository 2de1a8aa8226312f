#include "app/command_line.h"

#include "platform/native.h"

#include <string_view>

TCommandLineRequest ReadCommandLine(int argc, char** argv)
{
    TCommandLineRequest request = TCommandLineRequest::Run;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h")
            return TCommandLineRequest::Help;
        if (argument == "--version")
            request = TCommandLineRequest::Version;
    }
    return request;
}

std::string UsageText()
{
    std::string text = "Usage: pyramid [--help | --version]\n"
                       "Opens a window with an OpenGL drawing area and a button. Press the button\n"
                       "and a square pyramid with one colour per face turns on a light green\n"
                       "background until the window is closed.\n"
                       "\n"
                       "  -h, --help  show this help and exit\n"
                       "  --version   show the program's version and exit\n";
    const std::string toolkit = Native::ToolkitOptionsHelp();
    if (!toolkit.empty())
        text += "\n" + toolkit + "\n";
    return text;
}

std::string VersionText()
{
    return "pyramid " PYRAMID_VERSION "\n";
}
