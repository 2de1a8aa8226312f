#pragma once

#include "platform/events.h"

#include <QPushButton>

// A push button whose OnClick handler runs on every press, by mouse or key.
class TButton : public QPushButton {
    Q_OBJECT

public:
    explicit TButton(QWidget* parent = nullptr);

    TNotifyEvent OnClick;
};
