#include "tests/support/dialog_answerer.h"

#include <QAbstractButton>
#include <QApplication>

#include <algorithm>

DialogAnswerer::DialogAnswerer(QMessageBox::StandardButton answer, int looksBeforeAnswer)
    : FAnswer(answer)
    , FLooksBeforeAnswer(looksBeforeAnswer)
{
    connect(&FPoll, &QTimer::timeout, this, [this] { Look(); });
    FPoll.start(20);
}

void DialogAnswerer::Look()
{
    int open = 0;
    QMessageBox* shown = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible()) {
            ++open;
            shown = box;
        }
    }
    mostOpenAtOnce = std::max(mostOpenAtOnce, open);
    if (shown == nullptr || FLooksAtThisOne++ < FLooksBeforeAnswer)
        return;
    FLooksAtThisOne = 0;
    texts << shown->text();
    if (OnDialog)
        OnDialog(texts.last(), shown->informativeText());
    shown->button(FAnswer)->click();
}
