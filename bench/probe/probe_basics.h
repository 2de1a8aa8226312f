#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

// The probe's clock: seconds on the monotonic clock.
inline double Now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Gives up: the message on stderr, status 2.
[[noreturn]] inline void Fail(const std::string& message)
{
    std::fprintf(stderr, "pyramid_probe: %s\n", message.c_str());
    std::exit(2);
}
