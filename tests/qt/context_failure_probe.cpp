// Starts the program the way app/main.cpp does, and answers the error dialog
// of the application object as the first argument says ("ok" or "cancel").
// Prints what a user would have seen, one line each:
//   dialog: TEXT     the dialog's message, each time one opens
//   details: TEXT    the details beneath it, line breaks written as \n
//   shown: yes|no    whether the main window is on screen once the event loop runs
//   ticking: yes|no  whether, after a press of the button, the timer ticks
//   exit: STATUS     what the application object's Run() returned

#include "mainwindow/unit1.h"
#include "platform/gl_binding.h"
#include "platform/tapplication.h"
#include "tests/support/dialog_answerer.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <exception>

namespace {

void Say(const char* what, const QString& value)
{
    std::printf("%s: %s\n", what, value.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    const bool answerOk = argc > 1 && std::strcmp(argv[1], "ok") == 0;
    try {
        LoadGLBinding();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 2;
    }
    TApplication application(1, argv);

    DialogAnswerer answerer(answerOk ? QMessageBox::Ok : QMessageBox::Cancel);
    answerer.OnDialog = [](const QString& text, const QString& details) {
        Say("dialog", text);
        Say("details", QString(details).replace(QLatin1Char('\n'), QLatin1String("\\n")));
    };
    application.CreateForm(Form1);

    QElapsedTimer sincePress;
    QTimer watcher;
    watcher.setInterval(20);
    QObject::connect(&watcher, &QTimer::timeout, [&sincePress, &watcher] {
        const bool ticked = Form1->Angle != 0.0f;
        if (!ticked && sincePress.elapsed() < 5000)
            return;
        watcher.stop();
        Say("ticking", ticked ? QStringLiteral("yes") : QStringLiteral("no"));
        Form1->Close();
    });
    if (Form1 != nullptr) {
        QTimer::singleShot(0, [&sincePress, &watcher] {
            Say("shown", Form1->Visible() ? QStringLiteral("yes") : QStringLiteral("no"));
            Form1->Button1->Click();
            sincePress.start();
            watcher.start();
        });
    }
    const int status = application.Run();
    Say("exit", QString::number(status));
    return status;
}
