#pragma once

#include <functional>

class QObject;

// An event handler; Sender is the component that fires the event.
using TNotifyEvent = std::function<void(QObject* Sender)>;

// Calls handler, if one is bound, for sender. An error it throws does not
// escape into the toolkit's event loop: the application object reports it.
void DispatchEvent(const TNotifyEvent& handler, QObject* sender);
