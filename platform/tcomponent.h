#pragma once

#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

// The root of everything that fires events. A handler is told which object
// fired it (its Sender) and may ignore it.
class TObject {
public:
    TObject() = default;
    virtual ~TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// A named part of a form, made while the form's layout is read.
class TComponent : public TObject {
public:
    explicit TComponent(std::string_view name = {});

    const std::string& Name() const { return FName; }

    // While its owner's layout is being read, a component is loading: it
    // takes its settings but acts on none of them until Loaded().
    void BeginLoading() { FLoading = true; }
    virtual void Loaded() { FLoading = false; }
    bool Loading() const { return FLoading; }

private:
    std::string FName;
    bool FLoading = false;
};

// An error that can say more than what went wrong: what the user can do
// about it, and the system's own reason for it where the system gave one.
// Its text is what went wrong; the error dialog shows the advice and the
// reason beneath it. Either may be empty.
class EAdvisedError : public std::runtime_error {
public:
    EAdvisedError(const std::string& text, std::string advice, std::string reason = {});
    const std::string& Advice() const { return FAdvice; }
    const std::string& Reason() const { return FReason; }

private:
    std::string FAdvice;
    std::string FReason;
};

// The error raised when the window system will not make what (the window
// Form1, the button Button1, ...): "Could not create " and what, with the
// system's reason.
EAdvisedError CreationFailure(const std::string& what, std::string reason);

// Where errors thrown by event handlers are reported (an std::exception, or
// one derived from it). The application object registers itself here while
// it exists; nothing else needs to know it.
using TErrorSink = std::function<void(std::exception_ptr error)>;
void SetErrorSink(TErrorSink sink);

// Calls handler, if one is bound, for sender. An error it throws does not
// escape into the window system's event loop: it goes to the error sink
// (and is rethrown when there is none).
void DispatchEvent(const TNotifyEvent& handler, TObject* sender);
