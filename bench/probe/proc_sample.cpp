/*
 * Reads a process's numbers from /proc: SampleProcess sums CPU time and context switches over the
 * threads alive at the moment of the call, while StatusKiB looks up one field of the process's
 * status file.
 */
#include "bench/probe/proc_sample.h"

#include <dirent.h>

#include <fstream>
#include <string>

ProcessSample SampleProcess(pid_t pid)
{
    ProcessSample sample;
    const std::string taskDir = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(taskDir.c_str());
    if (dir == nullptr)
        return sample;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string base = taskDir + "/" + entry->d_name;
        std::ifstream schedstat(base + "/schedstat");
        unsigned long long runNs = 0;
        // The first number is the thread's running time in nanoseconds: 2500000000 adds 2.5 s. A
        // thread that has ended since readdir fails here and is not counted.
        if (schedstat >> runNs) {
            sample.cpuSeconds += static_cast<double>(runNs) * 1e-9;
            ++sample.threads;
        }
        std::ifstream status(base + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0
                || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                sample.switches += std::stol(line.substr(line.find(':') + 1));
        }
    }
    closedir(dir);
    return sample;
}

long StatusKiB(pid_t pid, const char* field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line)) {
        // stol skips the blanks after the colon and stops at the unit.
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(key.size()));
    }
    return -1;
}
