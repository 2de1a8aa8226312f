// The benchmark probe's command line: what it runs with and what it refuses.

#include "bench/probe/options.h"

#include <QTest>

#include <string>
#include <vector>

namespace {

// The outcome of one parse in a form that outlives the argument strings, which are local to Parse.
struct Parsed {
    QString error; // empty when the arguments were accepted
    Options options; // without the command, which pointed into the arguments
    QStringList command;
};

// Parses arguments as main would get them after the program's name.
Parsed Parse(const QStringList& arguments)
{
    // ParseOptions reads the mode from argv[1], so the program's name has to fill the first place.
    std::vector<std::string> strings {"pyramid_probe"};
    for (const QString& argument : arguments)
        strings.push_back(argument.toStdString());
    // Pointers are taken only once strings is complete: a later push_back could move the strings
    // and leave the pointers dangling.
    std::vector<char*> argv;
    argv.reserve(strings.size());
    for (std::string& string : strings)
        argv.push_back(string.data());
    Parsed parsed;
    // When ParseOptions throws, the assignment does not happen: options keeps its defaults and its
    // command is empty, so the loop below copies nothing.
    try {
        parsed.options = ParseOptions(static_cast<int>(argv.size()), argv.data());
    } catch (const UsageError& error) {
        parsed.error = QString::fromLocal8Bit(error.what());
    }
    // The words are copied while strings still owns their characters.
    for (const char* word : parsed.options.command)
        parsed.command << QString::fromLocal8Bit(word);
    // These pointers would dangle once Parse returns.
    parsed.options.command.clear();
    return parsed;
}

} // namespace

// Qt Test runs each test once per row of the _data slot that shares its name, so a new case needs
// only a new row.
class ProbeOptionsTest : public QObject {
    Q_OBJECT

private slots:
    // A row that leaves an option out expects its default: 200 resizes, 50 cycles, server 0.
    void accepted_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("resizes");
        QTest::addColumn<int>("cycles");
        QTest::addColumn<int>("server");

        QTest::newRow("defaults") << QStringList {"storm", "--", "pyramid"} << 200 << 50 << 0;
        // The command has an option of its own, -f, which must come through as a plain word
        // because it stands after "--".
        QTest::newRow("a wrapped command")
            << QStringList {"timing", "--ticks", "30", "--", "/usr/bin/time", "-f", "%M", "pyramid"} << 200
            << 50 << 0;
        // The limit itself: 10 cycles do not exceed 10 resizes.
        QTest::newRow("a cycle on every resize")
            << QStringList {"storm", "--resizes", "10", "--cycles", "10", "--", "pyramid"} << 10 << 10 << 0;
        QTest::newRow("no cycles") << QStringList {"storm", "--resizes", "5", "--cycles", "0", "--",
            "pyramid"} << 5 << 0 << 0;
        QTest::newRow("no storm at all")
            << QStringList {"storm", "--resizes", "0", "--cycles", "0", "--", "pyramid"} << 0 << 0 << 0;
        QTest::newRow("the Wine server watched too")
            << QStringList {"timing", "--server", "4242", "--", "wine", "pyramid.exe"} << 200 << 50 << 4242;
        // The word "minimised" is also what accepted() looks for when it works out the expected
        // soakMinimised.
        QTest::newRow("a soak minimised")
            << QStringList {"soak", "--window", "minimised", "--", "pyramid"} << 200 << 50 << 0;
    }

    void accepted()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, resizes);
        QFETCH(int, cycles);
        QFETCH(int, server);

        const Parsed parsed = Parse(arguments);
        QCOMPARE(parsed.error, QString());
        // The expected command is whatever follows the first "--", so rows need no column for it.
        QCOMPARE(parsed.command, arguments.mid(arguments.indexOf(QStringLiteral("--")) + 1));
        QCOMPARE(parsed.options.resizes, resizes);
        QCOMPARE(parsed.options.cycles, cycles);
        QCOMPARE(parsed.options.server, server);
        // contains matches whole words of the list, so this expects true only for a row with
        // "minimised" as an argument of its own.
        QCOMPARE(parsed.options.soakMinimised, arguments.contains(QStringLiteral("minimised")));
    }

    // Arguments that would break a run, or make no sense, are refused with
    // a message that names what is wrong.
    void refused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");

        // Only --resizes is given, so the default of 50 cycles is what exceeds it.
        QTest::newRow("more cycles than resizes") << QStringList {"storm", "--resizes", "10", "--", "pyramid"}
                                                  << "--cycles (50) must not exceed --resizes (10)";
        QTest::newRow("cycles but no resizes") << QStringList {"storm", "--resizes", "0", "--cycles", "1",
            "--", "pyramid"} << "--cycles (1) must not exceed --resizes (0)";
        QTest::newRow("negative resizes")
            << QStringList {"storm", "--resizes", "-1", "--", "pyramid"} << "--resizes must be from 0";
        QTest::newRow("no ticks") << QStringList {"timing", "--ticks", "0", "--", "pyramid"}
                                  << "--ticks must be from 1";
        // 2.5 passes Number's range check, being at least 1, and fails in Count because its floor
        // is 2.
        QTest::newRow("part of a tick")
            << QStringList {"timing", "--ticks", "2.5", "--", "pyramid"} << "--ticks takes a whole number";
        // Zero is the default that stands for no server, so it cannot be given as a process.
        QTest::newRow("no such process")
            << QStringList {"timing", "--server", "0", "--", "pyramid"} << "--server must be from 1";
        QTest::newRow("not a number")
            << QStringList {"storm", "--cycles", "many", "--", "pyramid"} << "--cycles takes a number";
        QTest::newRow("trailing letters")
            << QStringList {"timing", "--idle", "5s", "--", "pyramid"} << "--idle takes a number";
        // strtod reads "inf" as a number, so the refusal comes from the finiteness check, before
        // the range is looked at.
        QTest::newRow("not finite") << QStringList {"soak", "--seconds", "inf", "--", "pyramid"}
                                    << "--seconds takes a number";
        QTest::newRow("negative time")
            << QStringList {"soak", "--seconds", "-10", "--", "pyramid"} << "--seconds must be from 0";
        // 1e10 is a whole number that a double holds, but it is beyond int, so Number refuses it
        // before Count converts it.
        QTest::newRow("too large") << QStringList {"storm", "--resizes", "1e10", "--", "pyramid"}
                                   << "--resizes must be from 0 to 2147483647";
        QTest::newRow("no value") << QStringList {"storm", "--resizes"} << "missing value for --resizes";
        QTest::newRow("a window neither shown nor minimised") << QStringList {
            "soak", "--window", "hidden", "--", "pyramid"} << "--window is shown or minimised, not hidden";
        QTest::newRow("unknown option")
            << QStringList {"storm", "--size", "5", "--", "pyramid"} << "unknown option --size";
        QTest::newRow("unknown mode") << QStringList {"race", "--", "pyramid"} << "unknown mode race";
        // With the program's name alone argc is 1, which gives the bare usage text.
        QTest::newRow("no mode") << QStringList {} << "usage: pyramid_probe";
        QTest::newRow("no command") << QStringList {"timing", "--"} << "no command given after --";
    }

    // Each row gives just a part of the message, since the full text may go on, for instance with
    // the upper limit or the refused value. Arguments that were accepted leave the error empty,
    // which contains none of these parts, so the test fails then too.
    void refused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);

        const QString error = Parse(arguments).error;
        QVERIFY2(error.contains(message), qPrintable(QStringLiteral("got \"%1\"").arg(error)));
    }
};

// Parsing needs no application object or event loop, so the main without one is enough.
QTEST_APPLESS_MAIN(ProbeOptionsTest)
#include "probe_options_test.moc"
