#include "platform/win32/win32_native.h"

namespace {

class Win32Library final : public Native::Library {
public:
    explicit Win32Library(HMODULE module)
        : FModule(module)
    {
    }

    ~Win32Library() override { FreeLibrary(FModule); }

    Win32Library(const Win32Library&) = delete;
    Win32Library& operator=(const Win32Library&) = delete;

    void* Symbol(const char* name) override { return reinterpret_cast<void*>(GetProcAddress(FModule, name)); }

private:
    HMODULE FModule;
};

} // namespace

std::unique_ptr<Native::Library> Native::OpenLibrary(const char* name)
{
    auto* const module = LoadLibraryW(Win32::Wide(name).c_str());
    if (module == nullptr)
        return nullptr;
    return std::make_unique<Win32Library>(module);
}
