#include "platform/tform.h"

#include "platform/tapplication.h"
#include "platform/topenglcontrol.h"

#include <QCloseEvent>

TForm::TForm(QWidget* parent)
    : QWidget(parent)
{
}

void TForm::DoCreate()
{
    if (OnCreate)
        OnCreate(this);
}

void TForm::CreateHandle()
{
    const QVariant left = property("Left");
    const QVariant top = property("Top");
    if (left.isValid() && top.isValid())
        move(left.toInt(), top.toInt());
    winId();
    for (TOpenGLControl* area : findChildren<TOpenGLControl*>())
        area->CreateHandle();
}

void TForm::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted() && Application != nullptr && Application->MainForm() == this)
        Application->Terminate(0);
}
