#pragma once

// The program's own start-up (app/main.cpp). The process's entry point is
// the back-end's: it calls this with the command line in UTF-8 and returns
// its result as the exit status.
int ProgramMain(int argc, char** argv);
