#include "platform/native.h"

#include <QLibrary>

namespace {

class QtLibrary final : public Native::Library {
public:
    explicit QtLibrary(const char* name)
        : FLibrary(QString::fromLocal8Bit(name))
    {
    }

    bool Load() { return FLibrary.load(); }

    void* Symbol(const char* name) override { return reinterpret_cast<void*>(FLibrary.resolve(name)); }

private:
    QLibrary FLibrary;
};

} // namespace

std::unique_ptr<Native::Library> Native::OpenLibrary(const char* name)
{
    auto library = std::make_unique<QtLibrary>(name);
    if (!library->Load())
        return nullptr;
    return library;
}
