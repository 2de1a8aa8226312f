// A DLL planted beside a copy of pyramid.exe under the name of a library that
// comes with Windows (opengl32.dll, glu32.dll, winmm.dll), as a hostile
// download might be. It does nothing but leave a mark that it was loaded: an
// empty file beside itself, named as it is named with ".loaded" added. The
// Wine tests check that the program never loads it.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/)
{
    if (reason != DLL_PROCESS_ATTACH)
        return TRUE;
    constexpr wchar_t Suffix[] = L".loaded";
    wchar_t path[MAX_PATH + sizeof Suffix / sizeof Suffix[0]] {};
    const DWORD length = GetModuleFileNameW(instance, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return TRUE;
    lstrcatW(path, Suffix);
    auto* const mark
        = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (mark != INVALID_HANDLE_VALUE)
        CloseHandle(mark);
    return TRUE;
}
