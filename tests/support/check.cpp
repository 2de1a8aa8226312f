/*
 * Turns exceptions into test results. Fail() and Skip() throw, and Run() catches per case, prints
 * a line and counts it. ForEachRowOf() sits between them: it holds back each row's Failure and
 * throws a single joined one at the end, so a table counts as one case.
 */
#include "tests/support/check.h"

#include <cstdio>
#include <exception>
#include <limits>
#include <sstream>

namespace Check {

namespace {

    std::string Where(const char* file, int line)
    {
        std::string name = file;
        // The path from the project's root is enough.
        const std::size_t tests = name.rfind("tests/");
        if (tests != std::string::npos)
            name.erase(0, tests);
        return name + ":" + std::to_string(line);
    }

    template <typename Floating> std::string FloatingText(Floating value)
    {
        std::ostringstream text;
        // That is 17 digits for double and 9 for float; with the stream's default of 6, two
        // neighbouring values could print alike in a "got, expected" message.
        text.precision(std::numeric_limits<Floating>::max_digits10);
        text << value;
        return text.str();
    }

} // namespace

void Fail(std::string_view message, const char* file, int line)
{
    throw Failure {std::string(message) + " (" + Where(file, line) + ")"};
}

void Skip(std::string_view reason)
{
    throw Skipped {std::string(reason)};
}

void Require(bool condition, std::string_view message, const char* file, int line)
{
    if (!condition)
        Fail(message, file, line);
}

std::string Text(double value)
{
    return FloatingText(value);
}

std::string Text(float value)
{
    return FloatingText(value) + "f";
}

std::string Text(std::string_view value)
{
    return "\"" + std::string(value) + "\"";
}

void ForEachRowOf(std::size_t count, const std::function<std::string_view(std::size_t)>& name,
    const std::function<void(std::size_t)>& body)
{
    std::string failures;
    for (std::size_t i = 0; i < count; ++i) {
        try {
            // Only Failure is held back; a Skipped thrown by a row leaves the loop and ends the
            // whole case.
            body(i);
        } catch (const Failure& failure) {
            failures += (failures.empty() ? "" : "\n    ") + std::string("row \"") + std::string(name(i))
                + "\": " + failure.message;
        }
    }
    if (!failures.empty())
        throw Failure {failures};
}

int Run(std::string_view test, std::span<const Case> cases, int argc, char** argv)
{
    const auto chosen = [&](std::string_view name) {
        // argv[0] is the program itself, so an argc of 1 means no names were given and every case
        // runs.
        if (argc <= 1)
            return true;
        for (int i = 1; i < argc; ++i)
            if (name == argv[i])
                return true;
        return false;
    };
    int passed = 0;
    int failed = 0;
    int skippedCases = 0;
    for (const Case& testCase : cases) {
        if (!chosen(testCase.name))
            continue;
        const std::string name = std::string(test) + "::" + std::string(testCase.name);
        try {
            testCase.body();
            std::printf("PASS   %s\n", name.c_str());
            ++passed;
        } catch (const Skipped& skipped) {
            std::printf("SKIP   %s: %s\n", name.c_str(), skipped.reason.c_str());
            ++skippedCases;
        } catch (const Failure& failure) {
            std::printf("FAIL!  %s\n    %s\n", name.c_str(), failure.message.c_str());
            ++failed;
        } catch (const std::exception& error) {
            std::printf("FAIL!  %s\n    uncaught exception: %s\n", name.c_str(), error.what());
            ++failed;
        }
        // Flushed after each case so that a crash in a later one does not lose the lines already
        // printed.
        std::fflush(stdout);
    }
    // Nothing counted means no case was chosen; returning 1 keeps a mistyped name from passing as
    // success.
    if (passed + failed + skippedCases == 0) {
        // A string_view need not end in a zero byte, so its length is passed along.
        std::printf("FAIL!  %.*s: no case of that name\n", static_cast<int>(test.size()), test.data());
        return 1;
    }
    std::printf("Totals: %d passed, %d failed, %d skipped\n", passed, failed, skippedCases);
    return failed == 0 ? 0 : 1;
}

int SkipAll(std::string_view test, std::string_view reason)
{
    std::printf("SKIP   %.*s: %.*s\n", static_cast<int>(test.size()), test.data(),
        static_cast<int>(reason.size()), reason.data());
    return SkippedStatus;
}

} // namespace Check
