// The Debian package cpack makes of the build, made once and unpacked: its
// dependencies against what the program loads, its files and version,
// lintian's verdict, and the packaged program itself.

#include "platform/gl_binding.h"
#include "tests/support/installation.h"
#include "tests/support/qt_plugins.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// The installed packages that hold a file whose path matches pattern (which
// may hold wildcards), as dpkg-query tells them: "PACKAGE[:ARCH][, ...]:
// PATH", a line for each file.
QStringList PackagesHolding(const QString& pattern)
{
    const ProcessResult search = Command(QStringLiteral("dpkg-query"), {QStringLiteral("--search"), pattern});
    QStringList packages;
    if (!search.ExitedWith(0))
        return packages;
    for (const QString& line : search.standardOutput.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype path = line.indexOf(QStringLiteral(": /"));
        if (path < 0 || line.startsWith(QLatin1String("diversion by ")))
            continue;
        for (const QString& package : line.left(path).split(QStringLiteral(", ")))
            packages.append(package.section(QLatin1Char(':'), 0, 0));
    }
    packages.removeDuplicates();
    return packages;
}

} // namespace

class DebianPackageTest : public QObject {
    Q_OBJECT

private slots:
    // One package, which every test here reads.
    void initTestCase()
    {
        if (!HasTool("dpkg-deb") || !HasTool("dpkg-shlibdeps"))
            return;
        const ProcessResult pack = Command(QStringLiteral(CPACK_COMMAND),
            {QStringLiteral("--config"), QStringLiteral(PYRAMID_BINARY_DIR "/CPackConfig.cmake"),
                QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), FOutput.path()},
            120000);
        const QStringList debs = QDir(FOutput.path()).entryList({QStringLiteral("*.deb")});
        QVERIFY2(pack.ExitedWith(0) && debs.size() == 1, qPrintable(pack.Describe()));
        FFile = FOutput.filePath(debs.first());
        const ProcessResult extract
            = Command(QStringLiteral("dpkg-deb"), {QStringLiteral("--extract"), FFile, FUnpacked.path()});
        QVERIFY2(extract.ExitedWith(0), qPrintable(extract.Describe()));
    }

    void dependsOnWhatTheProgramLoads()
    {
        // Every dependency names a package, and at least one of each set of
        // alternatives is installed here, where the program runs.
        QStringList names;
        for (const QString& clause : Field("Depends").split(QLatin1Char(','))) {
            bool satisfied = false;
            for (const QString& alternative : clause.split(QLatin1Char('|'))) {
                const QString name = alternative.trimmed().section(QLatin1Char(' '), 0, 0);
                names.append(name);
                const ProcessResult status = Command(QStringLiteral("dpkg-query"),
                    {QStringLiteral("--show"), QStringLiteral("--showformat=${Status}"), name});
                satisfied = satisfied || status.standardOutput.endsWith(QStringLiteral("ok installed"));
            }
            QVERIFY2(satisfied, qPrintable(QStringLiteral("nothing installed provides ") + clause.trimmed()));
        }
        // Each library the program needs comes with a package it depends on:
        // those the executable names (found by dpkg-shlibdeps), and those it
        // cannot see: the libraries loaded at start-up and Qt's X11 and
        // Wayland platform plugins. The packages are found by the files they
        // hold, as their names change from release to release. Nothing the
        // program does not load.
        const ProcessResult dynamic = Command(
            QStringLiteral("objdump"), {QStringLiteral("-p"), Unpacked(QStringLiteral("usr/bin/pyramid"))});
        QVERIFY2(dynamic.ExitedWith(0), qPrintable(dynamic.Describe()));
        QStringList libraries;
        const QRegularExpression needed(
            QStringLiteral("^\\s*NEEDED\\s+(\\S+)$"), QRegularExpression::MultilineOption);
        for (auto match = needed.globalMatch(dynamic.standardOutput); match.hasNext();)
            libraries << QStringLiteral("*/") + match.next().captured(1);
        QVERIFY2(!libraries.isEmpty(), qPrintable(dynamic.standardOutput));
        for (const char* loaded : {OpenGLLibraryName, GLULibraryName})
            libraries << QStringLiteral("*/") + QLatin1String(loaded);
        for (const char* platform : {"xcb", "wayland"}) {
            const QString plugin = PlatformPluginFile(QLatin1String(platform));
            QVERIFY2(!plugin.isEmpty(), platform);
            libraries << plugin;
        }
        for (const QString& library : libraries) {
            const QStringList holders = PackagesHolding(library);
            QVERIFY2(std::any_of(holders.begin(), holders.end(),
                         [&](const QString& holder) { return names.contains(holder); }),
                qPrintable(QStringLiteral("%1 comes with %2, not a dependency")
                               .arg(library,
                                   holders.isEmpty() ? QStringLiteral("no installed package")
                                                     : holders.join(QStringLiteral(" or ")))));
        }
        QVERIFY(!names.contains(QStringLiteral("qt6-qpa-plugins")));
    }

    void holdsTheInstallationAndDebiansFiles()
    {
        // The package holds what the installation makes, under /usr, and
        // Debian's own files: the copyright, the changelog, and lintian's one
        // exception for the package.
        QStringList packaged = InstalledFiles()
            + QStringList {QStringLiteral("share/doc/pyramid/changelog.Debian.gz"),
                QStringLiteral("share/doc/pyramid/copyright"),
                QStringLiteral("share/lintian/overrides/pyramid")};
        packaged.sort();
        QCOMPARE(FilesUnder(Unpacked(QStringLiteral("usr"))), packaged);
        QCOMPARE(FilesUnder(Unpacked(QString())).size(), packaged.size());

        // Its version is the project's, in the package's changelog too.
        QCOMPARE(Field("Version"), QStringLiteral(PYRAMID_VERSION "-1"));
        const ProcessResult changelog = Command(QStringLiteral("gzip"),
            {QStringLiteral("-dc"), Unpacked(QStringLiteral("usr/share/doc/pyramid/changelog.Debian.gz"))});
        QCOMPARE(changelog.standardOutput.section(QLatin1Char('\n'), 0, 0),
            QStringLiteral("pyramid (" PYRAMID_VERSION "-1) unstable; urgency=medium"));
    }

    // Debian's own checks find nothing, down to the pedantic and the merely
    // informative: the copyright file, the changelog, the maintainer, the
    // description, the manual page, a stripped program whose relocations are
    // all made at start-up and which calls the checked variants of the C
    // library's functions. (Only release builds are hardened.)
    void lintianFindsNothing()
    {
        if (!HasTool("lintian"))
            return;
        QStringList arguments = {QStringLiteral("--pedantic"), QStringLiteral("--display-info"),
            QStringLiteral("--display-experimental"), QStringLiteral("--fail-on"),
            QStringLiteral("error,warning,info,pedantic,experimental")};
        if (!PYRAMID_RELEASE_BUILD)
            arguments << QStringLiteral("--suppress-tags")
                      << QStringLiteral("hardening-no-bindnow,hardening-no-fortify-functions");
        const ProcessResult lintian = Command(QStringLiteral("lintian"), arguments << FFile, 300000);
        QVERIFY2(lintian.ExitedWith(0), qPrintable(lintian.Describe()));
    }

    void packagedProgramIsHardenedAndRuns()
    {
        // The rest of a release build's hardening, which lintian does not
        // tell from this system's defaults: a position-independent
        // executable, a relocation table made read-only, and the stack
        // protector.
        const QString executable = Unpacked(QStringLiteral("usr/bin/pyramid"));
        const ProcessResult elf = Command(QStringLiteral("readelf"),
            {QStringLiteral("--file-header"), QStringLiteral("--program-headers"),
                QStringLiteral("--dyn-syms"), QStringLiteral("--wide"), executable});
        QVERIFY2(elf.ExitedWith(0), qPrintable(elf.Describe()));
        for (const char* mark : {"Type:\\s+DYN ", "\\sGNU_RELRO\\s", "\\s__stack_chk_fail@"})
            QVERIFY2(!PYRAMID_RELEASE_BUILD
                    || elf.standardOutput.contains(QRegularExpression(QLatin1String(mark))),
                mark);

        // The packaged program finds its libraries without the build tree.
        const ProcessResult dynamic = Command(QStringLiteral("objdump"), {QStringLiteral("-p"), executable});
        QVERIFY2(dynamic.ExitedWith(0), qPrintable(dynamic.Describe()));
        QVERIFY2(!dynamic.standardOutput.contains(QStringLiteral("RUNPATH"))
                && !dynamic.standardOutput.contains(QStringLiteral("RPATH")),
            "the packaged program carries a library search path");
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("No X display to start the packaged program on.");
        RunningProgram program(executable);
        QVERIFY2(program.MainWindow() != XCB_WINDOW_NONE, "the packaged program's window did not appear");
    }

private:
    // A field of the package's control file.
    QString Field(const char* name) const
    {
        return Command(
            QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), FFile, QString::fromLatin1(name)})
            .standardOutput.trimmed();
    }
    // A path inside the unpacked package.
    QString Unpacked(const QString& path) const { return FUnpacked.filePath(path); }

    QTemporaryDir FOutput;
    QTemporaryDir FUnpacked;
    QString FFile;
};

QTEST_GUILESS_MAIN(DebianPackageTest)
#include "debian_package_test.moc"
