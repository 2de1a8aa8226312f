#pragma once

// The calling thread's Win32 message loop, run by a test for a while (on the
// back-end's clock, Win32::Now()).

#include <functional>

namespace Win32Events {

// Handles the thread's messages for milliseconds.
void ProcessFor(int milliseconds);

// Handles the thread's messages until done() holds or milliseconds have
// passed; returns done().
bool ProcessUntil(const std::function<bool()>& done, int milliseconds);

} // namespace Win32Events
