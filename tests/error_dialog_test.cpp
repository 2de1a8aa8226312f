// An error thrown from an event handler reaches the application's dialog:
// OK goes on with the event loop, Cancel ends the program with status 1.

#include "platform/tapplication.h"
#include "platform/ttimer.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <stdexcept>

namespace {

// Watches for the application's error dialog and answers it once it has been
// up for a while, long enough for more errors to try to stack on top.
class DialogAnswerer : public QObject {
public:
    explicit DialogAnswerer(QMessageBox::StandardButton answer)
        : FAnswer(answer)
    {
        FPoll.setInterval(20);
        connect(&FPoll, &QTimer::timeout, this, [this] { Poll(); });
        FPoll.start();
    }

    int dialogsSeen = 0; // the most open at once
    QString text;
    bool answered = false;

private:
    void Poll()
    {
        const auto boxes = QApplication::topLevelWidgets();
        int open = 0;
        QMessageBox* shown = nullptr;
        for (QWidget* widget : boxes) {
            if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible()) {
                ++open;
                shown = box;
            }
        }
        dialogsSeen = std::max(dialogsSeen, open);
        if (shown == nullptr || answered)
            return;
        if (++FPollsWhileShown < 15)
            return;
        text = shown->text();
        answered = true;
        shown->button(FAnswer)->click();
    }

    QMessageBox::StandardButton FAnswer;
    QTimer FPoll;
    int FPollsWhileShown = 0;
};

const QString Failure = QStringLiteral("The frame could not be drawn");

} // namespace

class ErrorDialogTest : public QObject {
    Q_OBJECT

    TForm* FForm = nullptr;

private slots:
    void initTestCase()
    {
        Application->CreateForm(FForm);
        QVERIFY(FForm != nullptr);
    }

    void okGoesOn()
    {
        DialogAnswerer answerer(QMessageBox::Ok);
        int ticksAfterAnswer = 0;
        TTimer timer;
        timer.SetInterval(50);
        timer.SetOnTimer([&](QObject*) {
            if (answerer.answered && ++ticksAfterAnswer == 3)
                FForm->close();
            if (!answerer.answered)
                throw std::runtime_error(Failure.toStdString());
        });

        QCOMPARE(Application->Run(), 0);
        QCOMPARE(answerer.text, Failure);
        QCOMPARE(answerer.dialogsSeen, 1);
        QCOMPARE(ticksAfterAnswer, 3);
    }

    void cancelEnds()
    {
        DialogAnswerer answerer(QMessageBox::Cancel);
        TTimer timer;
        timer.SetInterval(50);
        timer.SetOnTimer([](QObject*) { throw std::runtime_error(Failure.toStdString()); });

        QCOMPARE(Application->Run(), 1);
        QCOMPARE(answerer.text, Failure);
        QCOMPARE(answerer.dialogsSeen, 1);
    }
};

// Each case ends the event loop for good, so each runs in a process of its
// own: the test function to run is named on the command line.
int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    ErrorDialogTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "error_dialog_test.moc"
