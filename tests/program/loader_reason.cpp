// Says on standard output what the dynamic loader says of an empty library
// file (/dev/null, under which startup_failure_test hides a library), in
// the language of this process's environment, as the program sets it up:
// the test expects the program to pass that reason on as it comes.

#include <clocale>
#include <cstdio>

#include <dlfcn.h>

int main()
{
    std::setlocale(LC_ALL, "");
    void* const library = dlopen("/dev/null", RTLD_NOW);
    if (library != nullptr) {
        dlclose(library);
        return 1;
    }
    std::puts(dlerror());
    return 0;
}
