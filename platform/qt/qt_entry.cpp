// The process's entry point with the Qt back-end: the command line is
// already UTF-8 (or the locale's bytes, which Qt takes as they come).

#include "platform/entry.h"

int main(int argc, char** argv)
{
    return ProgramMain(argc, argv);
}
