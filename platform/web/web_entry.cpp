// The program's entry in the page. The browser gives it no command line.

#include "platform/entry.h"

int main(int argc, char** argv)
{
    return ProgramMain(argc, argv);
}
