#pragma once

#include <string>

// What the command line asks of the program. The program itself takes only
// --help and --version; the window-system toolkit takes its own standard
// options, and anything else is ignored (a launcher may pass some).
enum class TCommandLineRequest {
    Run,
    Help,
    Version,
};

TCommandLineRequest ReadCommandLine(int argc, char** argv);

// The answers, each ending in a newline.
std::string UsageText();
std::string VersionText();
