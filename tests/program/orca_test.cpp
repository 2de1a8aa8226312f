// The real program as a blind user hears it on Linux: Orca, the screen
// reader, runs in the test's own desktop session (tests/support/orca-session.sh),
// and what it says is read from its own log as it says it. The keys are a
// user's, pressed on the session's X server, where Orca hears them as the
// program does: Orca's flat review on the keypad (with its modifier,
// Insert), and Space on the button.
//
// Orca speaks the words of the session's locale, C: its own English ones.
// Where Orca's versions word it differently, each is taken: Orca 43 (Debian
// 12) says "push button" and ends some of its sentences with a full stop,
// later ones say "button" and end fewer so, and Orca 51 (Debian testing)
// names a window without saying it is a frame.

#include "tests/support/layout.h"
#include "tests/support/orca.h"
#include "tests/support/process.h"

#include <QGuiApplication>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>

namespace {

// How long Orca may take to say what it is to say.
constexpr int Patience = 10000;

QRegularExpression Pattern(const QString& pattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern));
}

QString Escaped(std::string_view text)
{
    return QRegularExpression::escape(Designed::Text(text));
}

const TComponentLayout& Area()
{
    return Designed::Component(TComponentKind::OpenGLControl);
}

const TComponentLayout& Button()
{
    return Designed::Component(TComponentKind::Button);
}

// What Orca says when the window takes the focus: the window, then the
// button, which has the focus in it.
QList<QRegularExpression> FocusSpeech()
{
    return {Pattern(Escaped(Unit1Layout.Caption) + QStringLiteral("( frame)?\\.?")),
        Pattern(Escaped(Button().Caption) + QStringLiteral(" (push )?button\\.?"))};
}

// What flat review says of the drawing area with Orca's key for the object
// under review: its name, that it is a picture, and what it shows (in two
// utterances or one).
QRegularExpression ReviewedArea(std::string_view description)
{
    return QRegularExpression(
        Escaped(Area().AccessibleName) + QStringLiteral(" image\\.? ") + Escaped(description));
}

} // namespace

class OrcaTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("this test drives the program through an X server");
        QVERIFY2(FSpeech.Valid(), qPrintable(FSpeech.Error()));
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(), "xdotool is missing");
    }

    void cleanup() { FProgram.Stop(); }

    // Nothing of what Orca said of the window before is lost: the window's
    // title and role, then the button's caption and role.
    void focusNamesTheFormAndItsButton() { QVERIFY(Start()); }

    // Flat review reaches the drawing area, left of the button, and speaks
    // it as a picture: "Pyramid image", with what it shows.
    void flatReviewSpeaksTheAreaAsAPicture()
    {
        QVERIFY(Start());
        QVERIFY(ReviewArea(Area().AccessibleDescription));
    }

    // The press is heard: after the key, Orca says that the pyramid turns,
    // though the focus stays on the button, which Orca does not announce
    // again; flat review then finds the area described as turning.
    void pressIsHeardWithTheFocusOnTheButton()
    {
        QVERIFY(Start());
        FSpeech.Mark();
        QVERIFY(PressKeys(QStringLiteral("space")));
        const QString animated = Escaped(Area().AnimatedDescription);
        QStringList heard;
        QVERIFY2(FSpeech.WaitFor(
                     {Pattern(QStringLiteral("space")),
                         Pattern(QStringLiteral("(notification )?") + animated + QStringLiteral("\\.?"))},
                     Patience, &heard),
            qPrintable(FSpeech.Describe()));
        QVERIFY2(heard.filter(Designed::Text(Button().Caption)).isEmpty(), qPrintable(FSpeech.Describe()));
        QVERIFY(ReviewArea(Area().AnimatedDescription));
    }

private:
    // Starts the program and waits until Orca has spoken its window's focus.
    bool Start()
    {
        FSpeech.Mark();
        FProgram.start(QStringLiteral(PYRAMID_EXECUTABLE), {});
        if (!FProgram.waitForStarted()) {
            qWarning("the program did not start");
            return false;
        }
        if (!FSpeech.WaitFor(FocusSpeech(), Patience)) {
            qWarning("%s", qPrintable(FSpeech.Describe()));
            return false;
        }
        return true;
    }

    // Flat review from the focused button, its line first, to the item
    // before it, the drawing area, which Orca then speaks in full; it is
    // described as description.
    bool ReviewArea(std::string_view description)
    {
        const QList<std::pair<QString, QRegularExpression>> steps = {
            {QStringLiteral("KP_Up"), Said(Designed::Text(Button().Caption))},
            {QStringLiteral("KP_Left"), Said(Designed::Text(Area().AccessibleName))},
            {QStringLiteral("KP_Insert+KP_Begin"), ReviewedArea(description)},
        };
        return std::ranges::all_of(steps, [this](const std::pair<QString, QRegularExpression>& step) {
            FSpeech.Mark();
            if (PressKeys(step.first) && FSpeech.WaitForText(step.second, Patience))
                return true;
            qWarning("flat review, %s: %s", qPrintable(step.first), qPrintable(FSpeech.Describe()));
            return false;
        });
    }

    OrcaSpeech FSpeech;
    ChildProcess FProgram;
};

QTEST_MAIN(OrcaTest)
#include "orca_test.moc"
