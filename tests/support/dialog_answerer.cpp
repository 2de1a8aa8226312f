/*
 * Polls the top-level widgets and clicks the chosen button on the first visible message box, after
 * noting its text and owner.
 */
#include "tests/support/dialog_answerer.h"

#include <QAbstractButton>
#include <QApplication>

DialogAnswerer::DialogAnswerer(QMessageBox::StandardButton answer)
    : FAnswer(answer)
{
    // The timer also fires inside a modal dialog's own event loop, while the code that opened it
    // waits.
    connect(&FPoll, &QTimer::timeout, this, [this] { Look(); });
    FPoll.start(20);
}

void DialogAnswerer::Look()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box == nullptr || !box->isVisible())
            continue;
        texts << box->text();
        owners << box->parentWidget();
        if (OnDialog)
            OnDialog(texts.last(), box->informativeText());
        box->button(FAnswer)->click();
        return;
    }
}
