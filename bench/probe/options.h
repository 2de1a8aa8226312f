#pragma once

#include <stdexcept>
#include <string>
#include <vector>

// The probe's command line:
//
//   pyramid_probe timing [--idle S] [--ticks N] [--server PID] [--log FILE] -- COMMAND...
//   pyramid_probe soak   [--seconds S] [--window shown|minimised] [--log FILE] -- COMMAND...
//   pyramid_probe storm  [--resizes N] [--cycles N] [--log FILE] -- COMMAND...
struct Options {
    std::string mode; // timing, soak or storm
    double idleSeconds = 5;
    int ticks = 120; // tick periods to time after the first frame
    // Another process whose CPU time over the same frames is reported apart
    // (the Wine server, which does much of a Windows program's work); 0 for
    // none.
    int server = 0;
    double soakSeconds = 600;
    bool soakMinimised = false; // the window minimised through the soak (a window manager's)
    int resizes = 200;
    int cycles = 50; // minimise/restore cycles, each on one of the resizes
    std::string log; // where the program's output goes, if anywhere
    std::vector<char*> command; // points into the arguments
};

// A command line the probe cannot run with; what() says why.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the arguments of main; throws UsageError.
Options ParseOptions(int argc, char** argv);
