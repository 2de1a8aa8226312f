/*
 * Turns the probe's arguments into an Options, throwing UsageError at the first thing it refuses.
 * ParseOptions walks the words in order: the mode, option and value pairs up to "--", then the
 * command, kept as pointers into argv. Numeric values go through Number, and Count adds the
 * whole-number rule on top. The check of cycles against resizes waits until the pairs are read, so
 * their order does not matter.
 */
#include "bench/probe/options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

const char* const Usage = "usage: pyramid_probe timing|soak|storm [options] -- COMMAND...";

// The whole of value as a number from least up to what an int holds.
double Number(const std::string& option, const char* value, int least)
{
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so a leftover value
    // would refuse a good number.
    errno = 0;
    const double number = std::strtod(value, &end);
    // "5s" stops at the s and an empty value consumes nothing; "inf" parses cleanly, so only
    // isfinite refuses it.
    if (end == value || *end != '\0' || errno != 0 || !std::isfinite(number))
        throw UsageError(option + " takes a number, not \"" + value + "\"");
    // The upper bound also keeps Count's cast to int defined.
    if (number < least || number > std::numeric_limits<int>::max())
        throw UsageError(option + " must be from " + std::to_string(least) + " to "
            + std::to_string(std::numeric_limits<int>::max()) + ", not " + value);
    return number;
}

int Count(const std::string& option, const char* value, int least)
{
    const double number = Number(option, value, least);
    if (number != std::floor(number))
        throw UsageError(option + " takes a whole number, not \"" + std::string(value) + "\"");
    return static_cast<int>(number);
}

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
    // Each round uses two words: the body steps onto the value, the loop onto the next option.
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc)
            throw UsageError("missing value for " + option);
        const char* value = argv[++i];
        if (option == "--idle")
            options.idleSeconds = Number(option, value, 0);
        else if (option == "--ticks")
            options.ticks = Count(option, value, 1);
        else if (option == "--server")
            options.server = Count(option, value, 1);
        else if (option == "--seconds")
            options.soakSeconds = Number(option, value, 0);
        else if (option == "--resizes")
            options.resizes = Count(option, value, 0);
        else if (option == "--cycles")
            options.cycles = Count(option, value, 0);
        else if (option == "--window"
            && (std::strcmp(value, "shown") == 0 || std::strcmp(value, "minimised") == 0))
            options.soakMinimised = std::strcmp(value, "minimised") == 0;
        else if (option == "--window")
            throw UsageError("--window is shown or minimised, not " + std::string(value));
        else if (option == "--log")
            options.log = value;
        else
            throw UsageError("unknown option " + option);
    }
    // The storm minimises on every (resizes / cycles)th resize.
    if (options.mode == "storm" && options.cycles > options.resizes)
        throw UsageError("--cycles (" + std::to_string(options.cycles) + ") must not exceed --resizes ("
            + std::to_string(options.resizes)
            + "): each minimise/restore cycle goes with one of the resizes");
    // Skips the "--" itself; without one, i is already at argc and the command stays empty.
    for (++i; i < argc; ++i)
        options.command.push_back(argv[i]);
    if (options.command.empty())
        throw UsageError("no command given after --");
    return options;
}
