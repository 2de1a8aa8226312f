// The release's files as packaging/make-release.sh makes them from the test
// build (the Linux build, its pyramid.exe and its web page), once signed with
// a certificate and key the test makes and once unsigned: the five files and
// their checksums, what the archives hold, the Authenticode signatures of the
// executable and the installer (and one changed byte rejected), and the one
// version in the package, the installer, the executable's version resource
// and the program's --version.

#include "tests/support/installation.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The names of the files in folder, sorted as QStringList sorts.
QStringList FilesIn(const QString& folder)
{
    QStringList files = QDir(folder).entryList(QDir::Files);
    files.sort();
    return files;
}

bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The product version of a Windows executable's version resource, from its
// fixed part (VS_FIXEDFILEINFO), as "1.2.3.4"; empty if it has none.
QString ExecutableVersion(const QByteArray& executable)
{
    const QByteArray signature("\xBD\x04\xEF\xFE", 4);
    const qsizetype at = executable.indexOf(signature);
    if (at < 0 || at + 24 > executable.size())
        return {};
    // Signature, structure version, file version (2 words), product version.
    const auto word
        = [&](qsizetype offset) { return qFromLittleEndian<quint32>(executable.constData() + at + offset); };
    const quint32 high = word(16);
    const quint32 low = word(20);
    return QStringLiteral("%1.%2.%3.%4").arg(high >> 16).arg(high & 0xFFFF).arg(low >> 16).arg(low & 0xFFFF);
}

} // namespace

class ReleaseTest : public QObject {
    Q_OBJECT

private slots:
    // The version, the certificate and key, and the two releases, which the
    // tests below read.
    void initTestCase()
    {
        for (const char* tool :
            {"openssl", "osslsigncode", "wixl", "msiinfo", "msiextract", "zip", "sha256sum"})
            if (!HasTool(tool))
                return;
        const ProcessResult version
            = Command(QStringLiteral(PYRAMID_BINARY_DIR "/pyramid"), {QStringLiteral("--version")});
        QVERIFY2(version.ExitedWith(0), qPrintable(version.Describe()));
        FVersion = version.standardOutput.trimmed().section(QLatin1Char(' '), 1);
        QCOMPARE(FVersion, QStringLiteral(PYRAMID_VERSION));

        // A throw-away code-signing certificate, its own authority.
        const ProcessResult made = Command(QStringLiteral("openssl"),
            {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=pyramid test signer"),
                QStringLiteral("-addext"), QStringLiteral("extendedKeyUsage=codeSigning"),
                QStringLiteral("-keyout"), Key(), QStringLiteral("-out"), Certificate()});
        QVERIFY2(made.ExitedWith(0), qPrintable(made.Describe()));

        FUnsignedRun = MakeRelease(Unsigned(), {});
        QVERIFY2(FUnsignedRun.ExitedWith(0), qPrintable(FUnsignedRun.Describe()));
        FSignedRun = MakeRelease(Signed(),
            {{QStringLiteral("PYRAMID_SIGN_CERT"), Certificate()},
                {QStringLiteral("PYRAMID_SIGN_KEY"), Key()}});
        QVERIFY2(FSignedRun.ExitedWith(0), qPrintable(FSignedRun.Describe()));

        for (const QString& release : {Unsigned(), Signed()}) {
            const ProcessResult zip = Command(QStringLiteral(CMAKE_COMMAND),
                {QStringLiteral("-E"), QStringLiteral("chdir"), release, QStringLiteral(CMAKE_COMMAND),
                    QStringLiteral("-E"), QStringLiteral("tar"), QStringLiteral("xf"), Zip(release)});
            QVERIFY2(zip.ExitedWith(0), qPrintable(zip.Describe()));
            const ProcessResult msi = Command(QStringLiteral("msiextract"),
                {QStringLiteral("-C"), release + QStringLiteral("/msi"), Msi(release)});
            QVERIFY2(msi.ExitedWith(0), qPrintable(msi.Describe()));
        }
    }

    void releaseIsFiveFilesWhoseChecksumsCheck_data()
    {
        QTest::addColumn<QString>("release");
        QTest::newRow("unsigned") << Unsigned();
        QTest::newRow("signed") << Signed();
    }

    // The five files, named by the version, whose checksums check.
    void releaseIsFiveFilesWhoseChecksumsCheck()
    {
        QFETCH(QString, release);
        const QStringList made
            = QStringList {QStringLiteral("pyramid_%1_amd64.deb"), QStringLiteral("pyramid-%1-x64.msi"),
                QStringLiteral("pyramid-%1-win64.zip"), QStringLiteral("pyramid-%1-web.tar.gz")}
                  .replaceInStrings(QStringLiteral("%1"), FVersion);
        QStringList expected = made + QStringList {QStringLiteral("SHA256SUMS")};
        expected.sort();
        QCOMPARE(FilesIn(release), expected);

        QStringList summed;
        for (const QString& line : QString::fromUtf8(Contents(release + QStringLiteral("/SHA256SUMS")))
                                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            summed << line.section(QStringLiteral("  "), 1);
        summed.sort();
        QStringList sortedMade = made;
        sortedMade.sort();
        QCOMPARE(summed, sortedMade);
        RunOptions inRelease;
        inRelease.workingDirectory = release;
        inRelease.mergeChannels = true;
        const ProcessResult check = RunProcess(
            QStringLiteral("sha256sum"), {QStringLiteral("-c"), QStringLiteral("SHA256SUMS")}, inRelease);
        QVERIFY2(check.ExitedWith(0), qPrintable(check.Describe()));
    }

    // The zip holds one folder: the executable, the licence and the README;
    // the installer the same executable; the web tarball one folder with the
    // page as built.
    void filesHoldTheProgramAsBuilt()
    {
        const QString portable = Signed() + QStringLiteral("/pyramid-%1-win64").arg(FVersion);
        QCOMPARE(FilesIn(portable),
            (QStringList {
                QStringLiteral("LICENSE"), QStringLiteral("README.txt"), QStringLiteral("pyramid.exe")}));
        QVERIFY(
            Contents(portable + QStringLiteral("/README.txt")).contains(("pyramid " + FVersion).toUtf8()));
        QCOMPARE(QString::fromUtf8(Contents(portable + QStringLiteral("/LICENSE"))).remove(QLatin1Char('\r')),
            QString::fromUtf8(Contents(SourceFile(QStringLiteral("LICENSE")))));
        QCOMPARE(FilesUnder(Signed() + QStringLiteral("/msi")),
            QStringList {QStringLiteral("pyramid/pyramid.exe")});
        QCOMPARE(Contents(Signed() + QStringLiteral("/msi/pyramid/pyramid.exe")),
            Contents(portable + QStringLiteral("/pyramid.exe")));
        // Unsigned, it is the executable as built.
        QCOMPARE(Contents(Unsigned() + QStringLiteral("/pyramid-%1-win64/pyramid.exe").arg(FVersion)),
            Contents(QStringLiteral(PYRAMID_WINDOWS_EXECUTABLE)));

        QTemporaryDir site;
        const ProcessResult untar = Command(QStringLiteral("tar"),
            {QStringLiteral("-xzf"), Signed() + QStringLiteral("/pyramid-%1-web.tar.gz").arg(FVersion),
                QStringLiteral("-C"), site.path()});
        QVERIFY2(untar.ExitedWith(0), qPrintable(untar.Describe()));
        const QString top = QStringLiteral("pyramid-%1-web").arg(FVersion);
        QCOMPARE(QDir(site.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList {top});
        QStringList page {QStringLiteral("index.html"), QStringLiteral("pyramid.js"),
            QStringLiteral("pyramid.wasm"), QStringLiteral("pyramid.svg")};
        for (const int size : IconSizes())
            page << QStringLiteral("pyramid-%1.png").arg(size);
        page.sort();
        QCOMPARE(FilesUnder(site.filePath(top)), page);
        for (const QString& file : page)
            QVERIFY2(Contents(site.filePath(top + QLatin1Char('/') + file))
                    == Contents(QStringLiteral(PYRAMID_WEB_DIR "/") + file),
                qPrintable(file));
    }

    void signaturesVerifyAndCatchAChange_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("executable") << QStringLiteral("pyramid-%1-win64/pyramid.exe");
        QTest::newRow("installer") << QStringLiteral("pyramid-%1-x64.msi");
    }

    // Signed, each verifies against the test's certificate and one changed
    // byte is found out; unsigned, neither has a signature.
    void signaturesVerifyAndCatchAChange()
    {
        QFETCH(QString, file);
        const QString name = file.arg(FVersion);
        const ProcessResult verified = Verify(Signed() + QLatin1Char('/') + name);
        QVERIFY2(verified.ExitedWith(0), qPrintable(verified.Describe()));
        QVERIFY2(verified.standardOutput.contains(
                     QRegularExpression(QStringLiteral("Message digest algorithm *: SHA256"))),
            qPrintable(verified.standardOutput));
        QVERIFY(!Verify(Unsigned() + QLatin1Char('/') + name).ExitedWith(0));

        QByteArray changed = Contents(Signed() + QLatin1Char('/') + name);
        changed[changed.size() / 2] = static_cast<char>(changed[changed.size() / 2] ^ 0x01);
        const QString copy = FScratch.filePath(QStringLiteral("changed-") + QFileInfo(name).fileName());
        QVERIFY(Write(copy, changed));
        const ProcessResult rejected = Verify(copy);
        QVERIFY2(!rejected.ExitedWith(0), qPrintable(rejected.Describe()));
    }

    // What the script says of signing, and never the key.
    void signingIsReportedNeverTheKey()
    {
        QVERIFY2(FUnsignedRun.standardOutput.contains(QStringLiteral("Not signed")),
            qPrintable(FUnsignedRun.Describe()));
        QVERIFY2(!FSignedRun.standardOutput.contains(QStringLiteral("Not signed")),
            qPrintable(FSignedRun.Describe()));
        QVERIFY2(
            FSignedRun.standardOutput.contains(QStringLiteral("Signed pyramid-%1-x64.msi").arg(FVersion)),
            qPrintable(FSignedRun.Describe()));
        const QStringList key
            = QString::fromLatin1(Contents(Key())).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(key.size() > 3);
        for (const QString& line : key.mid(1, key.size() - 2))
            QVERIFY(!FSignedRun.standardOutput.contains(line));

        // A certificate without its key is refused, and makes nothing.
        const QString half = FScratch.filePath(QStringLiteral("half"));
        const ProcessResult refused
            = MakeRelease(half, {{QStringLiteral("PYRAMID_SIGN_CERT"), Certificate()}});
        QVERIFY2(refused.ExitedWith(2), qPrintable(refused.Describe()));
        QCOMPARE(FilesIn(half), QStringList());
    }

    // One version throughout: the program's --version (above), the
    // package's, the installer's and the executable's version resource.
    void oneVersionThroughout()
    {
        const ProcessResult field = Command(QStringLiteral("dpkg-deb"),
            {QStringLiteral("--field"), Signed() + QStringLiteral("/pyramid_%1_amd64.deb").arg(FVersion),
                QStringLiteral("Version")});
        QVERIFY2(field.ExitedWith(0), qPrintable(field.Describe()));
        QCOMPARE(field.standardOutput.trimmed().section(QLatin1Char('-'), 0, 0), FVersion);

        const ProcessResult properties = Command(
            QStringLiteral("msiinfo"), {QStringLiteral("export"), Msi(Signed()), QStringLiteral("Property")});
        QVERIFY2(properties.ExitedWith(0), qPrintable(properties.Describe()));
        const QRegularExpression productVersion(
            QStringLiteral("^ProductVersion\\t(\\S+)\\r?$"), QRegularExpression::MultilineOption);
        QCOMPARE(productVersion.match(properties.standardOutput).captured(1), FVersion);

        QCOMPARE(ExecutableVersion(Contents(Signed() + QStringLiteral("/msi/pyramid/pyramid.exe"))),
            FVersion + QStringLiteral(".0"));
    }

private:
    QString Unsigned() const { return FScratch.filePath(QStringLiteral("unsigned")); }
    QString Signed() const { return FScratch.filePath(QStringLiteral("signed")); }
    QString Key() const { return FScratch.filePath(QStringLiteral("key.pem")); }
    QString Certificate() const { return FScratch.filePath(QStringLiteral("certificate.pem")); }
    QString Msi(const QString& release) const
    {
        return release + QStringLiteral("/pyramid-%1-x64.msi").arg(FVersion);
    }
    QString Zip(const QString& release) const
    {
        return release + QStringLiteral("/pyramid-%1-win64.zip").arg(FVersion);
    }

    // packaging/make-release.sh into release, with the signing variables
    // given (and none of the caller's).
    static ProcessResult MakeRelease(const QString& release, const QList<QPair<QString, QString>>& signing)
    {
        RunOptions options;
        options.mergeChannels = true;
        options.timeout = 180000;
        for (const char* name : {"PYRAMID_SIGN_CERT", "PYRAMID_SIGN_KEY", "PYRAMID_SIGN_TIMESTAMP"})
            options.environment.remove(QString::fromLatin1(name));
        for (const auto& [name, value] : signing)
            options.environment.insert(name, value);
        return RunProcess(SourceFile(QStringLiteral("packaging/make-release.sh")),
            {release, QStringLiteral(PYRAMID_BINARY_DIR), QStringLiteral(PYRAMID_WINDOWS_EXECUTABLE),
                QStringLiteral(PYRAMID_WEB_DIR)},
            options);
    }

    ProcessResult Verify(const QString& file) const
    {
        return Command(QStringLiteral("osslsigncode"),
            {QStringLiteral("verify"), QStringLiteral("-CAfile"), Certificate(), QStringLiteral("-in"),
                file});
    }

    QTemporaryDir FScratch;
    QString FVersion;
    ProcessResult FUnsignedRun;
    ProcessResult FSignedRun;
};

QTEST_MAIN(ReleaseTest)
#include "release_test.moc"
