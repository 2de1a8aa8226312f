#include "platform/tbutton.h"

TButton::TButton(QWidget* parent)
    : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, [this] { DispatchEvent(OnClick, this); });
}
