#pragma once

#include "platform/events.h"

#include <QWidget>

// A top-level window built from its layout. Its size is that of its client
// area, and its controls keep their designed places when it is resized.
class TForm : public QWidget {
    Q_OBJECT

public:
    explicit TForm(QWidget* parent = nullptr);

    TNotifyEvent OnCreate;

    // Fires OnCreate. The application object calls it once the form's
    // layout has been read, before any window-system window exists.
    void DoCreate();

    // Creates the window-system windows of the form and its drawing areas,
    // still hidden, at the position the layout gives ("Left", "Top").
    void CreateHandle();

protected:
    // Closing the application's main form ends the program.
    void closeEvent(QCloseEvent* event) override;
};
