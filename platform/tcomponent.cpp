#include "platform/tcomponent.h"

#include <utility>

namespace {

TErrorSink& ErrorSink()
{
    static TErrorSink sink;
    return sink;
}

} // namespace

TComponent::TComponent(std::string_view name)
    : FName(name)
{
}

EAdvisedError::EAdvisedError(const std::string& text, std::string advice, std::string reason)
    : std::runtime_error(text)
    , FAdvice(std::move(advice))
    , FReason(std::move(reason))
{
}

EAdvisedError CreationFailure(const std::string& what, std::string reason)
{
    return {"Could not create " + what, {}, std::move(reason)};
}

void SetErrorSink(TErrorSink sink)
{
    ErrorSink() = std::move(sink);
}

void DispatchEvent(const TNotifyEvent& handler, TObject* sender)
{
    if (!handler)
        return;
    try {
        handler(sender);
    } catch (const std::exception&) {
        const TErrorSink& sink = ErrorSink();
        if (!sink)
            throw;
        sink(std::current_exception());
    }
}
