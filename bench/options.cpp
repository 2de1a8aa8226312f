#include "bench/options.h"

#include <cstdlib>
#include <cstring>

namespace {

const char* const Usage = "usage: pyramid_probe timing|soak|storm [options] -- COMMAND...";

} // namespace

Options ParseOptions(int argc, char** argv)
{
    Options options;
    if (argc < 2)
        throw UsageError(Usage);
    options.mode = argv[1];
    if (options.mode != "timing" && options.mode != "soak" && options.mode != "storm")
        throw UsageError("unknown mode " + options.mode + "; " + Usage);
    int i = 2;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc)
            throw UsageError("missing value for " + option);
        const char* value = argv[++i];
        if (option == "--idle")
            options.idleSeconds = std::atof(value);
        else if (option == "--ticks")
            options.ticks = std::atoi(value);
        else if (option == "--seconds")
            options.soakSeconds = std::atof(value);
        else if (option == "--resizes")
            options.resizes = std::atoi(value);
        else if (option == "--cycles")
            options.cycles = std::atoi(value);
        else if (option == "--log")
            options.log = value;
        else
            throw UsageError("unknown option " + option);
    }
    for (++i; i < argc; ++i)
        options.command.push_back(argv[i]);
    if (options.command.empty())
        throw UsageError("no command given after --");
    return options;
}
