#pragma once

// A very small test harness in plain C++20, for the tests that build for
// every target: natively on Linux, and as Windows executables run under
// Wine, where Qt Test is not available.
//
// A test is a list of named cases; a case may walk a table of named rows.
// A failed check ends its case (or its row: the other rows still run) with a
// message naming the row, the check's source line and what was found. The
// program's exit status is 0 when every case passed or was skipped, 1
// otherwise, and SkippedStatus when the whole test was skipped.

#include <concepts>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Check {

inline constexpr int SkippedStatus = 77;

// What a failed check throws; the runner catches it.
struct Failure {
    std::string message;
};

// What a case that cannot judge throws (Skip()); the runner catches it.
struct Skipped {
    std::string reason;
};

// Each check takes its caller's place in the source for its failure
// message, as std::source_location would, through builtins that every
// compiler here has.

// Ends the running case (or row) as failed.
[[noreturn]] void Fail(
    std::string_view message, const char* file = __builtin_FILE(), int line = __builtin_LINE());

// Ends the running case as skipped, for reason: it cannot judge here (the
// machine too busy to time it, say), which is neither a pass nor a failure.
[[noreturn]] void Skip(std::string_view reason);

// Fails with message unless condition holds.
void Require(bool condition, std::string_view message, const char* file = __builtin_FILE(),
    int line = __builtin_LINE());

// How a value is shown in a failure message: floating-point values with
// every digit they need to be told apart.
std::string Text(double value);
std::string Text(float value);
std::string Text(std::string_view value);
template <std::integral Integer> std::string Text(Integer value)
{
    return std::to_string(value);
}
template <typename T> std::string Text(const std::vector<T>& values)
{
    std::string text = "{";
    for (std::size_t i = 0; i < values.size(); ++i)
        text += (i > 0 ? ", " : "") + Text(values[i]);
    return text + "}";
}

// Fails unless actual equals expected, showing both.
template <typename T>
void RequireEqual(const T& actual, const T& expected, std::string_view what,
    const char* file = __builtin_FILE(), int line = __builtin_LINE())
{
    if (!(actual == expected))
        Fail(std::string(what) + ": got " + Text(actual) + ", expected " + Text(expected), file, line);
}

// Runs body for every row of rows (each with a name); a row that fails does
// not keep the others from running. Fails with every failed row's message,
// each prefixed with its row's name.
void ForEachRowOf(std::size_t count, const std::function<std::string_view(std::size_t)>& name,
    const std::function<void(std::size_t)>& body);

template <typename Row, typename Body> void ForEachRow(std::span<const Row> rows, Body body)
{
    ForEachRowOf(
        rows.size(), [&](std::size_t i) { return std::string_view(rows[i].name); },
        [&](std::size_t i) { body(rows[i]); });
}

struct Case {
    std::string_view name;
    std::function<void()> body;
};

// Runs the cases in order (only those named on the command line, if any),
// prints one line for each, and returns the exit status.
int Run(std::string_view test, std::span<const Case> cases, int argc, char** argv);

// Prints why the whole test is skipped and returns SkippedStatus.
int SkipAll(std::string_view test, std::string_view reason);

} // namespace Check
