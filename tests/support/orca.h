#pragma once

// What Orca, the screen reader, says, as its own debug log records it while
// it runs: in the session of tests/support/orca-session.sh, which names the
// log in PYRAMID_ORCA_LOG and has Orca write it line by line. Each of the
// log's "SPEECH OUTPUT:" lines is one utterance, as Orca hands it to speech.

#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

class OrcaSpeech {
public:
    // The session's log; Valid() is false, with Error() saying why, where
    // the test runs in no such session.
    OrcaSpeech();

    bool Valid() const { return FLog.isOpen(); }
    QString Error() const { return FError; }

    // From now on, what is said after this alone.
    void Mark();
    // What Orca has said since the mark, an utterance each, without the
    // blanks at its ends.
    QStringList Heard();

    // Waits until what Orca has said since the mark holds an utterance that
    // matches each of expected in whole, in that order (others may come
    // between them); false when milliseconds pass first. matched, where
    // given, gets the utterances from the mark to the last one matched.
    bool WaitFor(const QList<QRegularExpression>& expected, int milliseconds, QStringList* matched = nullptr);

    // Waits until what Orca has said since the mark, its utterances joined
    // by blanks, holds a match of pattern (Orca's versions cut the same
    // speech into utterances differently); false when milliseconds pass
    // first.
    bool WaitForText(const QRegularExpression& pattern, int milliseconds);

    // What Orca has said since the mark, an utterance a line, for a failure
    // message.
    QString Describe();

private:
    void Read();

    QFile FLog;
    QString FError;
    QByteArray FPartial; // the last line, until it is whole
    QStringList FHeard; // since the mark
};

// Presses keys on the X server, as xdotool names them ("KP_Insert+KP_Begin":
// the first held while the second is pressed), and holds them for a tenth
// of a second and a half, as a hand does: Orca 51 handles a key's command
// after it has taken the key's release as the last thing the user did when
// the release comes at once, and then takes flat review's keys for others.
// False when xdotool fails.
bool PressKeys(const QString& keys);

// The pattern, for WaitForText(), of text said as a whole: as an utterance
// or words of one, with or without a full stop.
inline QRegularExpression Said(const QString& text)
{
    return QRegularExpression(
        QStringLiteral("(^| )") + QRegularExpression::escape(text) + QStringLiteral("\\.?( |$)"));
}
