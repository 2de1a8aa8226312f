#include "platform/win32/win32_native.h"

#include <map>
#include <string>

namespace {

// Loads the library name from the system folder and nowhere else.
HMODULE LoadFromSystemFolder(const wchar_t* name)
{
    // LOAD_LIBRARY_SEARCH_SYSTEM32 is understood from Windows 8 on, and on
    // Windows 7 with update KB2533623; Microsoft's documentation of
    // LoadLibraryEx gives kernel32's AddDllDirectory, which came with the same
    // update, as the sign that the flags are there. The library's own
    // dependencies are then looked for in the system folder too.
    static const bool searchFlags
        = GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "AddDllDirectory") != nullptr;
    if (searchFlags)
        return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);

    // Otherwise by its full path; its dependencies are then looked for in
    // the library's own folder first, not in the program's.
    wchar_t folder[MAX_PATH] {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return nullptr;
    std::wstring path(folder, length);
    path += L'\\';
    path += name;
    return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

// A system library the OpenGL binding loaded; it stays loaded until the
// process ends.
class Win32Library final : public Native::Library {
public:
    explicit Win32Library(HMODULE module)
        : FModule(module)
    {
    }

    void* Symbol(const char* name) override { return reinterpret_cast<void*>(GetProcAddress(FModule, name)); }

private:
    HMODULE FModule;
};

} // namespace

HMODULE Win32::SystemLibrary(const wchar_t* name)
{
    static std::map<std::wstring, HMODULE, std::less<>> loaded;
    if (const auto found = loaded.find(std::wstring_view(name)); found != loaded.end())
        return found->second;
    auto* const module = LoadFromSystemFolder(name);
    if (module != nullptr)
        loaded.emplace(name, module);
    return module;
}

std::unique_ptr<Native::Library> Native::OpenLibrary(const char* name)
{
    auto* const module = Win32::SystemLibrary(Win32::Wide(name).c_str());
    if (module == nullptr)
        return nullptr;
    return std::make_unique<Win32Library>(module);
}
