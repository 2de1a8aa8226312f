// Describes the Start-menu shortcuts called NAME.lnk as Windows' shell reads
// them, for the Wine test of the installer: in the Start menu's programs of
// all users and of this user, each shortcut found, its target, its working
// folder and its icon, as
//
//   shortcut: C:\ProgramData\Microsoft\Windows\Start Menu\Programs\pyramid.lnk
//   target: C:\Program Files\pyramid\pyramid.exe
//   working directory: C:\Program Files\pyramid
//   icon: C:\windows\Installer\{...}\pyramid.ico, 0
//
// Exits with status 0 when it found one at least, 1 when it found none, and 2
// when the shell could not be asked.
//
//   describe_shortcut NAME

#include "platform/win32/win32_native.h"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>
#include <string>

namespace {

// Prints what the shortcut at path holds; false if it cannot be read.
bool Describe(const std::wstring& path)
{
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
            reinterpret_cast<void**>(&link))))
        return false;
    IPersistFile* file = nullptr;
    bool read = SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))
        && SUCCEEDED(file->Load(path.c_str(), STGM_READ));
    if (read) {
        wchar_t target[MAX_PATH] {};
        wchar_t folder[MAX_PATH] {};
        wchar_t icon[MAX_PATH] {};
        int index = 0;
        link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH);
        link->GetWorkingDirectory(folder, MAX_PATH);
        link->GetIconLocation(icon, MAX_PATH, &index);
        std::printf("shortcut: %s\ntarget: %s\nworking directory: %s\nicon: %s, %d\n",
            Win32::Utf8(path).c_str(), Win32::Utf8(target).c_str(), Win32::Utf8(folder).c_str(),
            Win32::Utf8(icon).c_str(), index);
    }
    if (file != nullptr)
        file->Release();
    link->Release();
    return read;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::printf("usage: describe_shortcut NAME\n");
        return 2;
    }
    if (FAILED(CoInitialize(nullptr)))
        return 2;
    bool found = false;
    for (const int programs : {CSIDL_COMMON_PROGRAMS, CSIDL_PROGRAMS}) {
        wchar_t folder[MAX_PATH] {};
        if (FAILED(SHGetFolderPathW(nullptr, programs, nullptr, SHGFP_TYPE_CURRENT, folder)))
            continue;
        const std::wstring path = std::wstring(folder) + L"\\" + Win32::Wide(argv[1]) + L".lnk";
        if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
            found = Describe(path) || found;
    }
    CoUninitialize();
    return found ? 0 : 1;
}
