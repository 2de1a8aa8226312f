// An error thrown from an event handler reaches the application's dialog:
// OK goes on with the event loop, Cancel ends the program with status 1.

#include "platform/tapplication.h"
#include "platform/ttimer.h"
#include "tests/support/dialog_answerer.h"

#include <QMessageBox>
#include <QTest>

#include <stdexcept>

namespace {

const QString Failure = QStringLiteral("The frame could not be drawn");

// A main window with nothing in it.
const TFormLayout PlainLayout {"PlainForm", "Errors", {100, 100, 240, 120}, {}};

class TPlainForm : public TForm {
public:
    TPlainForm()
    {
        ReadLayout(PlainLayout, [] {});
    }
};

} // namespace

class ErrorDialogTest : public QObject {
    Q_OBJECT

    TPlainForm* FForm = nullptr;

private slots:
    void initTestCase()
    {
        Application->CreateForm(FForm);
        QVERIFY(FForm != nullptr);
    }

    void okGoesOn()
    {
        DialogAnswerer answerer(QMessageBox::Ok, 15);
        int ticksAfterAnswer = 0;
        TTimer timer;
        timer.SetInterval(50);
        timer.SetOnTimer([&](TObject*) {
            if (!answerer.texts.isEmpty() && ++ticksAfterAnswer == 3)
                FForm->Close();
            if (answerer.texts.isEmpty())
                throw std::runtime_error(Failure.toStdString());
        });

        QCOMPARE(Application->Run(), 0);
        QCOMPARE(answerer.texts, QStringList {Failure});
        QCOMPARE(answerer.mostOpenAtOnce, 1);
        QCOMPARE(ticksAfterAnswer, 3);
    }

    void cancelEnds()
    {
        DialogAnswerer answerer(QMessageBox::Cancel, 15);
        // Two timers that fail on every tick: the toolkit never re-enters one
        // timer's handler, but the second one's errors come while the first
        // one's dialog is open.
        const auto fail = [](TObject*) { throw std::runtime_error(Failure.toStdString()); };
        TTimer timer;
        timer.SetInterval(50);
        timer.SetOnTimer(fail);
        TTimer other;
        other.SetInterval(70);
        other.SetOnTimer(fail);

        QCOMPARE(Application->Run(), 1);
        QCOMPARE(answerer.texts, QStringList {Failure});
        QCOMPARE(answerer.mostOpenAtOnce, 1);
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
