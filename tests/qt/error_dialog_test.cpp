// The application object's error dialog as Qt shows it: a message box over
// the main form, with the error's text, the details beneath it, and OK and
// Cancel, which really answer: OK goes on with the event loop, Cancel ends
// the program with status 1. The rules around it (no dialog stacked on an
// open one, the details' form) are components_test's.

#include "platform/tapplication.h"
#include "platform/ttimer.h"
#include "tests/support/dialog_answerer.h"
#include "tests/support/plain_form.h"
#include "tests/support/widgets.h"

#include <QMessageBox>
#include <QTest>

#include <stdexcept>

namespace {

const QString Failure = QStringLiteral("The frame could not be drawn");
const QString Choice
    = QStringLiteral("Press OK to ignore the error and go on, or Cancel to end the program.");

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
        DialogAnswerer answerer(QMessageBox::Ok);
        QString details;
        answerer.OnDialog = [&](const QString&, const QString& shown) { details = shown; };
        int ticksAfterAnswer = 0;
        TTimer timer;
        timer.SetInterval(50);
        timer.SetOnTimer([&](TObject*) {
            if (answerer.texts.isEmpty())
                throw std::runtime_error(Failure.toStdString());
            if (++ticksAfterAnswer == 3)
                FForm->Close();
        });

        QCOMPARE(Application->Run(), 0);
        QCOMPARE(answerer.texts, QStringList {Failure});
        QCOMPARE(details, Choice);
        QCOMPARE(answerer.owners, QList<QWidget*> {&WidgetOf(*FForm)});
        QCOMPARE(ticksAfterAnswer, 3);
    }

    void cancelEnds()
    {
        DialogAnswerer answerer(QMessageBox::Cancel);
        TTimer timer;
        timer.SetInterval(50);
        timer.SetOnTimer([](TObject*) { throw std::runtime_error(Failure.toStdString()); });

        QCOMPARE(Application->Run(), 1);
        QCOMPARE(answerer.texts, QStringList {Failure});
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
