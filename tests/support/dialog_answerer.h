#pragma once

#include <QList>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include <functional>

// Watches, every 20 ms, for the application object's error dialog and
// answers each one that opens with the given button.
class DialogAnswerer : public QObject {
public:
    explicit DialogAnswerer(QMessageBox::StandardButton answer);

    // Called with a dialog's text and its details (the informative text
    // beneath it) just before it is answered.
    std::function<void(const QString& text, const QString& details)> OnDialog;

    QStringList texts; // of the dialogs answered, in order
    QList<QWidget*> owners; // the window each was shown over, if any

private:
    void Look();

    QMessageBox::StandardButton FAnswer;
    QTimer FPoll;
};
