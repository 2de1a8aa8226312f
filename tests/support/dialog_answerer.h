#pragma once

#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include <functional>

// Watches, every 20 ms, for the application object's error dialog and
// answers each one that opens with the given button, once it has been open
// for the given number of looks (long enough, say, for more errors to try to
// stack on top of it).
class DialogAnswerer : public QObject {
public:
    explicit DialogAnswerer(QMessageBox::StandardButton answer, int looksBeforeAnswer = 0);

    // Called with a dialog's text and its details (the informative text
    // beneath it) just before it is answered.
    std::function<void(const QString& text, const QString& details)> OnDialog;

    QStringList texts; // of the dialogs answered, in order
    int mostOpenAtOnce = 0;

private:
    void Look();

    QMessageBox::StandardButton FAnswer;
    int FLooksBeforeAnswer;
    int FLooksAtThisOne = 0;
    QTimer FPoll;
};
