#pragma once

// The calling thread's Win32 message loop, run by a test for a while.

#include <functional>

namespace Win32Events {

// Milliseconds on the performance counter, from an arbitrary start.
double Now();

// Handles the thread's messages for milliseconds.
void ProcessFor(int milliseconds);

// Handles the thread's messages until done() holds or milliseconds have
// passed; returns done().
bool ProcessUntil(const std::function<bool()>& done, int milliseconds);

} // namespace Win32Events
