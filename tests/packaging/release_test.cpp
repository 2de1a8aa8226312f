// The release's files as packaging/make-release.sh makes them from the test
// build (the Linux build, its pyramid.exe and its web page, and the arm64
// package of scripts/build-arm64.sh where the build was given one as
// PYRAMID_ARM64_DIR), once signed with
// a certificate and key and an OpenPGP key the test makes, and once unsigned:
// the six files and their checksums, the OpenPGP signature of the checksums
// (and a changed SHA256SUMS rejected), what the archives hold, the bill of materials against
// them and against the building system, the Authenticode signatures of the
// executable and the installer (and one changed byte rejected), the one
// version in the package, the installer, the executable's version resource
// and the program's --version, and the times packed.

#include "tests/support/installation.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <utility>

namespace {

// The time the release is made with (SOURCE_DATE_EPOCH), and the same in
// UTC as the bill of materials and msiinfo (in the C locale) write it.
const char* const Epoch = "1700000000";
const char* const EpochText = "2023-11-14T22:13:20Z";
const char* const EpochMsiText = "Tue Nov 14 22:13:20 2023";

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

QString Sha256(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// SHA256SUMS of release: each file's name and its sum.
QMap<QString, QString> Sums(const QString& release)
{
    QMap<QString, QString> sums;
    for (const QString& line : QString::fromUtf8(Contents(release + QStringLiteral("/SHA256SUMS")))
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        sums.insert(line.section(QStringLiteral("  "), 1), line.section(QStringLiteral("  "), 0, 0));
    return sums;
}

// What dpkg-query says of package, in the format given, from the package
// database in system's var/lib/dpkg (this system's when none is given);
// empty if nothing.
QString Installed(const QString& package, const QString& format, const QString& system = {})
{
    QStringList arguments {QStringLiteral("--show"), QStringLiteral("--showformat=") + format, package};
    if (!system.isEmpty())
        arguments.prepend(QStringLiteral("--admindir=") + system + QStringLiteral("/var/lib/dpkg"));
    const ProcessResult shown = RunProcess(QStringLiteral("dpkg-query"), arguments);
    return shown.ExitedWith(0) ? shown.standardOutput.trimmed() : QString();
}

// The arm64 build of scripts/build-arm64.sh the test was given, or empty.
QString Arm64Build()
{
    return QStringLiteral(PYRAMID_ARM64_DIR);
}

// dpkg-deb's --field of a package: its control file's fields by name.
QMap<QString, QString> ControlFields(const QString& deb)
{
    const ProcessResult shown = RunProcess(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), deb});
    QMap<QString, QString> fields;
    QString last;
    for (const QString& line : shown.standardOutput.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1Char(' ')) && !last.isEmpty())
            fields[last] += QLatin1Char('\n') + line;
        else if (line.contains(QLatin1Char(':')))
            fields.insert(
                last = line.section(QLatin1Char(':'), 0, 0), line.section(QLatin1Char(':'), 1).trimmed());
    }
    return fields;
}

// A bill of materials, read: its packages by SPDX id, and its relationships.
struct BillOfMaterials {
    QJsonObject document;
    QMap<QString, QJsonObject> packages;

    // The packages that element has relationships of kind with.
    QList<QJsonObject> Related(const QString& element, const QString& kind) const
    {
        QList<QJsonObject> related;
        for (const auto& each : document[QStringLiteral("relationships")].toArray()) {
            const QJsonObject relationship = each.toObject();
            if (relationship[QStringLiteral("spdxElementId")].toString() == element
                && relationship[QStringLiteral("relationshipType")].toString() == kind)
                related << packages.value(relationship[QStringLiteral("relatedSpdxElement")].toString());
        }
        return related;
    }

    // The one package whose file is name, empty if none or several.
    QJsonObject Named(const QString& name) const
    {
        QList<QJsonObject> found;
        for (const QJsonObject& each : packages)
            if (each[QStringLiteral("packageFileName")].toString() == name)
                found << each;
        return found.size() == 1 ? found.first() : QJsonObject();
    }
};

QString Sha256Of(const QJsonObject& package)
{
    for (const auto& each : package[QStringLiteral("checksums")].toArray())
        if (each.toObject()[QStringLiteral("algorithm")].toString() == QLatin1String("SHA256"))
            return each.toObject()[QStringLiteral("checksumValue")].toString();
    return {};
}

QStringList Names(const QList<QJsonObject>& packages)
{
    QStringList names;
    for (const QJsonObject& each : packages)
        names << each[QStringLiteral("name")].toString();
    names.sort();
    return names;
}

// The Debian package a purl names (pkg:deb/debian/NAME@VERSION?arch=...).
QString DebianPackage(const QJsonObject& package)
{
    for (const auto& each : package[QStringLiteral("externalRefs")].toArray()) {
        const QString locator = each.toObject()[QStringLiteral("referenceLocator")].toString();
        if (locator.startsWith(QLatin1String("pkg:deb/debian/")))
            return locator.mid(15).section(QLatin1Char('@'), 0, 0);
    }
    return {};
}

} // namespace

class ReleaseTest : public QObject {
    Q_OBJECT

private slots:
    // The version, the certificate and key, and the two releases, which the
    // tests below read.
    void initTestCase()
    {
        for (const char* tool : {"openssl", "osslsigncode", "wixl", "msiinfo", "msiextract", "zip", "zipinfo",
                 "sha256sum", "node", "dpkg-query", "gpg", "gpgconf"})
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

        // A throw-away OpenPGP key in a keyring of the test's own, and its
        // public half, as the project would publish it.
        const ProcessResult generated = Gpg(SignerHome(),
            {QStringLiteral("--passphrase"), QString(), QStringLiteral("--quick-generate-key"),
                QStringLiteral("pyramid test release <release@pyramid.invalid>"), QStringLiteral("ed25519"),
                QStringLiteral("sign"), QStringLiteral("2d")});
        QVERIFY2(generated.ExitedWith(0), qPrintable(generated.Describe()));
        const ProcessResult keys
            = Gpg(SignerHome(), {QStringLiteral("--with-colons"), QStringLiteral("--list-secret-keys")});
        QVERIFY2(keys.ExitedWith(0), qPrintable(keys.Describe()));
        FFingerprint
            = QRegularExpression(QStringLiteral("^fpr:+([0-9A-F]{40}):"), QRegularExpression::MultilineOption)
                  .match(keys.standardOutput)
                  .captured(1);
        QVERIFY2(!FFingerprint.isEmpty(), qPrintable(keys.standardOutput));
        const ProcessResult exported = Gpg(SignerHome(),
            {QStringLiteral("--armor"), QStringLiteral("--output"), PublicKey(), QStringLiteral("--export"),
                FFingerprint});
        QVERIFY2(exported.ExitedWith(0), qPrintable(exported.Describe()));

        FUnsignedRun = MakeRelease(Unsigned(), {});
        QVERIFY2(FUnsignedRun.ExitedWith(0), qPrintable(FUnsignedRun.Describe()));
        FSignedRun = MakeRelease(Signed(),
            {{QStringLiteral("PYRAMID_SIGN_CERT"), Certificate()},
                {QStringLiteral("PYRAMID_SIGN_KEY"), Key()},
                {QStringLiteral("PYRAMID_SIGN_GPG_KEY"), FFingerprint},
                {QStringLiteral("GNUPGHOME"), SignerHome()}});
        QVERIFY2(FSignedRun.ExitedWith(0), qPrintable(FSignedRun.Describe()));

        for (const QString& release : {Unsigned(), Signed()}) {
            const ProcessResult zip = Command(QStringLiteral(CMAKE_COMMAND),
                {QStringLiteral("-E"), QStringLiteral("chdir"), release, QStringLiteral(CMAKE_COMMAND),
                    QStringLiteral("-E"), QStringLiteral("tar"), QStringLiteral("xf"), Zip(release)});
            QVERIFY2(zip.ExitedWith(0), qPrintable(zip.Describe()));
            const ProcessResult msi = Command(QStringLiteral("msiextract"),
                {QStringLiteral("-C"), release + QStringLiteral("/msi"), Msi(release)});
            QVERIFY2(msi.ExitedWith(0), qPrintable(msi.Describe()));
            QVERIFY(QDir().mkpath(release + QStringLiteral("/web")));
            const ProcessResult untar = Command(QStringLiteral("tar"),
                {QStringLiteral("-xzf"), release + QStringLiteral("/pyramid-%1-web.tar.gz").arg(FVersion),
                    QStringLiteral("-C"), release + QStringLiteral("/web")});
            QVERIFY2(untar.ExitedWith(0), qPrintable(untar.Describe()));
        }
    }

    void cleanupTestCase()
    {
        // The agents gpg started for the test's keyrings.
        for (const QString& home : {SignerHome(), UserHome()})
            if (QFileInfo::exists(home))
                Command(QStringLiteral("gpgconf"),
                    {QStringLiteral("--homedir"), home, QStringLiteral("--kill"), QStringLiteral("all")});
    }

    void releaseFilesAreNamedByTheVersionAndTheirSumsCheck_data()
    {
        QTest::addColumn<QString>("release");
        QTest::addColumn<bool>("openpgp");
        QTest::newRow("unsigned") << Unsigned() << false;
        QTest::newRow("signed") << Signed() << true;
    }

    // The files, named by the version, whose checksums check; signed, the
    // OpenPGP signature of the checksums beside them.
    void releaseFilesAreNamedByTheVersionAndTheirSumsCheck()
    {
        QFETCH(QString, release);
        QFETCH(bool, openpgp);
        QStringList made = QStringList {QStringLiteral("pyramid_%1_amd64.deb"),
            QStringLiteral("pyramid-%1-x64.msi"), QStringLiteral("pyramid-%1-win64.zip"),
            QStringLiteral("pyramid-%1-web.tar.gz"), QStringLiteral("pyramid-%1.spdx.json")}
                               .replaceInStrings(QStringLiteral("%1"), FVersion);
        if (!Arm64Build().isEmpty())
            made << QStringLiteral("pyramid_%1_arm64.deb").arg(FVersion);
        QStringList expected = made + QStringList {QStringLiteral("SHA256SUMS")};
        if (openpgp)
            expected << QStringLiteral("SHA256SUMS.asc");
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

        const QString site = Signed() + QStringLiteral("/web");
        const QString top = QStringLiteral("pyramid-%1-web").arg(FVersion);
        QCOMPARE(QDir(site).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList {top});
        QStringList page {QStringLiteral("index.html"), QStringLiteral("page.css"),
            QStringLiteral("start.js"), QStringLiteral("pyramid.js"), QStringLiteral("pyramid.wasm"),
            QStringLiteral("manifest.webmanifest"), QStringLiteral("service-worker.js"),
            QStringLiteral("pyramid.svg")};
        for (const int size : IconSizes())
            page << QStringLiteral("pyramid-%1.png").arg(size);
        page.sort();
        QCOMPARE(FilesUnder(site + QLatin1Char('/') + top), page);
        for (const QString& file : page)
            QVERIFY2(Contents(site + QLatin1Char('/') + top + QLatin1Char('/') + file)
                    == Contents(QStringLiteral(PYRAMID_WEB_DIR "/") + file),
                qPrintable(file));
    }

    // The page's service worker keeps every other file of the tarball's page
    // for use offline, but the installed app's icons (those the manifest
    // names and the page does not, which a browser fetches when it installs
    // the page), and no file that is not there: one it did not list would
    // be missing with the network off, and one missing that it lists would
    // keep it from keeping any.
    void serviceWorkerKeepsThePageButTheInstalledAppsIcons()
    {
        const QString page = Signed() + QStringLiteral("/web/pyramid-%1-web").arg(FVersion);
        const QString worker = QString::fromUtf8(Contents(page + QStringLiteral("/service-worker.js")));
        const QRegularExpressionMatch listed
            = QRegularExpression(QStringLiteral("\\bFiles\\s*=\\s*(\\[[^\\]]*\\])")).match(worker);
        QVERIFY2(listed.hasMatch(), "the service worker lists no files");
        QStringList kept;
        for (const auto& file : QJsonDocument::fromJson(listed.captured(1).toUtf8()).array())
            kept << file.toString();
        kept.sort();
        QStringList files = FilesUnder(page);
        files.removeOne(QStringLiteral("service-worker.js"));
        const QString index = QString::fromUtf8(Contents(page + QStringLiteral("/index.html")));
        const QJsonArray icons
            = QJsonDocument::fromJson(Contents(page + QStringLiteral("/manifest.webmanifest")))
                  .object()[QStringLiteral("icons")]
                  .toArray();
        for (const auto& icon : icons) {
            const QString source = icon.toObject()[QStringLiteral("src")].toString();
            if (!index.contains(QStringLiteral("href=\"%1\"").arg(source)))
                files.removeOne(source);
        }
        QCOMPARE(kept, files);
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

    // A signed release compares with an unsigned rebuild of it, as the docs
    // say: the signed executable's signature attached to the rebuilt one
    // gives the signed executable; the installer made of that, with the
    // signed installer's signature attached, gives the signed installer.
    // (What attach-signature says of the signature is no part of it: one
    // version fails where the certificate's authority is not trusted, and
    // writes the file all the same, another takes no -CAfile.)
    void signedFilesAreTheRebuildWithTheirSignaturesAttached()
    {
        const QString exe = QStringLiteral("/pyramid-%1-win64/pyramid.exe").arg(FVersion);
        const QString rebuilt = FScratch.filePath(QStringLiteral("rebuilt"));
        QVERIFY(QDir().mkpath(rebuilt));
        const auto transplant
            = [&](const QString& signedFile, const QString& unsignedFile, const QString& output) {
                  const QString signature = output + QStringLiteral(".sig");
                  const ProcessResult extracted = Command(QStringLiteral("osslsigncode"),
                      {QStringLiteral("extract-signature"), QStringLiteral("-in"), signedFile,
                          QStringLiteral("-out"), signature});
                  if (!extracted.ExitedWith(0))
                      return extracted.Describe();
                  const ProcessResult attached = Command(QStringLiteral("osslsigncode"),
                      {QStringLiteral("attach-signature"), QStringLiteral("-sigin"), signature,
                          QStringLiteral("-in"), unsignedFile, QStringLiteral("-out"), output});
                  if (!QFileInfo::exists(output))
                      return attached.Describe();
                  return Contents(output) == Contents(signedFile)
                      ? QString()
                      : output + QStringLiteral(" is not ") + signedFile;
              };
        const QString exeAttached
            = transplant(Signed() + exe, Unsigned() + exe, rebuilt + QStringLiteral("/pyramid.exe"));
        QVERIFY2(exeAttached.isEmpty(), qPrintable(exeAttached));

        RunOptions options;
        options.mergeChannels = true;
        options.environment.insert(QStringLiteral("SOURCE_DATE_EPOCH"), QLatin1String(Epoch));
        const ProcessResult made = RunProcess(SourceFile(QStringLiteral("packaging/windows/make-msi.sh")),
            {FVersion, rebuilt + QStringLiteral("/pyramid.exe"), rebuilt + QStringLiteral("/unsigned.msi")},
            options);
        QVERIFY2(made.ExitedWith(0), qPrintable(made.Describe()));
        const QString msiAttached = transplant(Msi(Signed()), rebuilt + QStringLiteral("/unsigned.msi"),
            rebuilt + QStringLiteral("/signed.msi"));
        QVERIFY2(msiAttached.isEmpty(), qPrintable(msiAttached));
    }

    // A user who has the project's public key checks the signed sums with
    // gpg --verify; a SHA256SUMS changed in one digit is rejected. The
    // signature is one signature packet and nothing of the key's secret.
    void signedSumsVerifyAndChangedSumsAreRejected()
    {
        const ProcessResult imported = Gpg(UserHome(), {QStringLiteral("--import"), PublicKey()});
        QVERIFY2(imported.ExitedWith(0), qPrintable(imported.Describe()));
        const QString signature = Signed() + QStringLiteral("/SHA256SUMS.asc");
        const ProcessResult good = Gpg(UserHome(),
            {QStringLiteral("--status-fd"), QStringLiteral("1"), QStringLiteral("--verify"), signature,
                Signed() + QStringLiteral("/SHA256SUMS")});
        QVERIFY2(good.ExitedWith(0), qPrintable(good.Describe()));
        QVERIFY2(good.standardOutput.contains(QStringLiteral("[GNUPG:] VALIDSIG ") + FFingerprint),
            qPrintable(good.standardOutput));

        QByteArray changed = Contents(Signed() + QStringLiteral("/SHA256SUMS"));
        changed[0] = changed[0] == '0' ? '1' : '0';
        const QString copy = FScratch.filePath(QStringLiteral("changed-SHA256SUMS"));
        QVERIFY(Write(copy, changed));
        const ProcessResult bad = Gpg(UserHome(),
            {QStringLiteral("--status-fd"), QStringLiteral("1"), QStringLiteral("--verify"), signature,
                copy});
        QVERIFY2(!bad.ExitedWith(0), qPrintable(bad.Describe()));
        QVERIFY2(
            bad.standardOutput.contains(QStringLiteral("[GNUPG:] BADSIG ")), qPrintable(bad.standardOutput));

        const ProcessResult packets = Gpg(UserHome(), {QStringLiteral("--list-packets"), signature});
        QVERIFY2(packets.ExitedWith(0), qPrintable(packets.Describe()));
        QStringList kinds;
        for (const QString& line : packets.standardOutput.split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1Char(':')))
                kinds << line.section(QLatin1Char(':'), 1, 1);
        QCOMPARE(kinds, QStringList {QStringLiteral("signature packet")});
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
        // An OpenPGP key the keyring does not have is refused too.
        const QString unknown = FScratch.filePath(QStringLiteral("unknown"));
        const ProcessResult missing = MakeRelease(unknown,
            {{QStringLiteral("PYRAMID_SIGN_GPG_KEY"), QStringLiteral("nobody@pyramid.invalid")},
                {QStringLiteral("GNUPGHOME"), SignerHome()}});
        QVERIFY2(missing.ExitedWith(2), qPrintable(missing.Describe()));
        QVERIFY2(missing.standardOutput.contains(QStringLiteral("names no secret key")),
            qPrintable(missing.Describe()));
        QCOMPARE(FilesIn(unknown), QStringList());
        QVERIFY2(FSignedRun.standardOutput.contains(QStringLiteral("Signed SHA256SUMS with OpenPGP key")),
            qPrintable(FSignedRun.Describe()));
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

    // The installer's times are SOURCE_DATE_EPOCH, not wixl's clock, and so
    // is the bill of materials' (the archives' times are the release test's
    // of the zip and the tarball, through their listings).
    void installerAndZipTimesAreSourceDateEpoch()
    {
        RunOptions utc;
        utc.environment.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
        utc.environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        const ProcessResult summary
            = RunProcess(QStringLiteral("msiinfo"), {QStringLiteral("suminfo"), Msi(Unsigned())}, utc);
        QVERIFY2(summary.ExitedWith(0), qPrintable(summary.Describe()));
        for (const char* field : {"Created", "Last saved"})
            QVERIFY2(summary.standardOutput.contains(
                         QStringLiteral("%1: %2\n").arg(QLatin1String(field), QLatin1String(EpochMsiText))),
                qPrintable(summary.standardOutput));
        const ProcessResult listed
            = RunProcess(QStringLiteral("zipinfo"), {QStringLiteral("-T"), Zip(Unsigned())}, utc);
        QVERIFY2(listed.ExitedWith(0), qPrintable(listed.Describe()));
        QVERIFY2(listed.standardOutput.count(QStringLiteral(" 20231114.221320 ")) == 4,
            qPrintable(listed.standardOutput));
    }

    void billOfMaterialsNamesEachFileWithItsSum_data()
    {
        QTest::addColumn<QString>("release");
        QTest::newRow("unsigned") << Unsigned();
        QTest::newRow("signed") << Signed();
    }

    // The bill of materials names each file of SHA256SUMS with its sum, and
    // is itself in SHA256SUMS.
    void billOfMaterialsNamesEachFileWithItsSum()
    {
        QFETCH(QString, release);
        BillOfMaterials bill;
        const QString read = ReadBill(release, bill);
        QVERIFY2(read.isEmpty(), qPrintable(read));
        const QJsonObject& document = bill.document;
        QCOMPARE(document[QStringLiteral("spdxVersion")].toString(), QStringLiteral("SPDX-2.3"));
        QCOMPARE(document[QStringLiteral("dataLicense")].toString(), QStringLiteral("CC0-1.0"));
        QCOMPARE(document[QStringLiteral("SPDXID")].toString(), QStringLiteral("SPDXRef-DOCUMENT"));
        QVERIFY(
            document[QStringLiteral("documentNamespace")].toString().startsWith(QLatin1String("https://")));
        QCOMPARE(document[QStringLiteral("creationInfo")][QStringLiteral("created")].toString(),
            QLatin1String(EpochText));

        QMap<QString, QString> sums = Sums(release);
        QVERIFY(sums.remove(BillName()) == 1);
        QMap<QString, QString> described;
        for (const QJsonObject& each :
            bill.Related(QStringLiteral("SPDXRef-DOCUMENT"), QStringLiteral("DESCRIBES")))
            described.insert(each[QStringLiteral("packageFileName")].toString(), Sha256Of(each));
        QCOMPARE(described, sums);

        // Every element a relationship names is in the document, once.
        QStringList ids;
        for (const auto& each : document[QStringLiteral("packages")].toArray())
            ids << each.toObject()[QStringLiteral("SPDXID")].toString();
        QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
        ids << QStringLiteral("SPDXRef-DOCUMENT");
        for (const auto& each : document[QStringLiteral("relationships")].toArray())
            for (const char* end : {"spdxElementId", "relatedSpdxElement"})
                QVERIFY2(ids.contains(each.toObject()[QLatin1String(end)].toString()),
                    qPrintable(each.toObject()[QLatin1String(end)].toString()));
    }

    // What each file holds: the program as it is in it (by its SHA-256), and
    // in the page every file of its tarball.
    void billOfMaterialsNamesWhatEachFileHolds()
    {
        BillOfMaterials bill;
        const QString read = ReadBill(Signed(), bill);
        QVERIFY2(read.isEmpty(), qPrintable(read));
        const QList<QPair<QString, QString>> debs = Debs();
        const QString exe = Sha256(Contents(Signed() + QStringLiteral("/msi/pyramid/pyramid.exe")));
        struct Holding {
            QString file;
            QStringList held;
        };
        QList<Holding> files;
        for (const auto& [deb, system] : debs) {
            QTemporaryDir unpacked;
            const ProcessResult extracted = Command(QStringLiteral("dpkg-deb"),
                {QStringLiteral("-x"), Signed() + QLatin1Char('/') + deb, unpacked.path()});
            QVERIFY2(extracted.ExitedWith(0), qPrintable(extracted.Describe()));
            files.append({deb, {Sha256(Contents(unpacked.filePath(QStringLiteral("usr/bin/pyramid"))))}});
        }
        // The page: every file its tarball holds.
        const QString site = Signed() + QStringLiteral("/web/pyramid-%1-web/").arg(FVersion);
        QStringList page;
        for (const QString& each : FilesUnder(site))
            page << Sha256(Contents(site + each));
        QVERIFY2(page.size() > 2, qPrintable(site));
        files += QList<Holding> {
            {Msi(Signed()), {exe}},
            {Zip(Signed()), {exe}},
            {QStringLiteral("pyramid-%1-web.tar.gz").arg(FVersion), page},
        };
        for (const auto& [file, held] : std::as_const(files)) {
            const QJsonObject release = bill.Named(QFileInfo(file).fileName());
            QVERIFY2(!release.isEmpty(), qPrintable(file));
            QStringList contained;
            for (const QJsonObject& each :
                bill.Related(release[QStringLiteral("SPDXID")].toString(), QStringLiteral("CONTAINS")))
                contained << Sha256Of(each);
            contained.sort();
            QStringList expected = held;
            expected.sort();
            QCOMPARE(contained, expected);
        }
    }

    // In the executable the MinGW-w64 runtime, libstdc++ and libgcc, in the
    // page Emscripten's runtime: each from the Debian package that holds its
    // file, at the version installed.
    void billOfMaterialsNamesTheLibrariesLinkedIn()
    {
        BillOfMaterials bill;
        const QString read = ReadBill(Signed(), bill);
        QVERIFY2(read.isEmpty(), qPrintable(read));
        const struct {
            QString program;
            QStringList linked;
        } programs[] = {
            {QStringLiteral("pyramid.exe"),
                {QStringLiteral("MinGW-w64 runtime:/libmingw32.a"), QStringLiteral("libgcc:/libgcc.a"),
                    QStringLiteral("libstdc++:/libstdc++.a")}},
            {QStringLiteral("pyramid.wasm"), {QStringLiteral("Emscripten runtime:/em++")}},
        };
        for (const auto& [name, linked] : programs) {
            const QList<QJsonObject> libraries = bill.Related(
                bill.Named(name)[QStringLiteral("SPDXID")].toString(), QStringLiteral("STATIC_LINK"));
            QStringList expected;
            for (const QString& each : linked)
                expected << each.section(QLatin1Char(':'), 0, 0);
            expected.sort();
            QCOMPARE(Names(libraries), expected);
            for (const QJsonObject& library : libraries) {
                const QString package = DebianPackage(library);
                const QString file
                    = linked.filter(library[QStringLiteral("name")].toString() + QLatin1Char(':'))
                          .first()
                          .section(QLatin1Char(':'), 1);
                QVERIFY2(Installed(package, QStringLiteral("${db-fsys:Files}")).contains(file),
                    qPrintable(package + QStringLiteral(" holds no ") + file));
                QCOMPARE(library[QStringLiteral("versionInfo")].toString(),
                    Installed(package, QStringLiteral("${Version}")));
            }
        }
    }

    // Each Debian package's dependencies, as its control file names them, at
    // the versions of the system it was made on, for its architecture.
    void billOfMaterialsGivesEachPackagesDependencies()
    {
        BillOfMaterials bill;
        const QString read = ReadBill(Signed(), bill);
        QVERIFY2(read.isEmpty(), qPrintable(read));
        for (const auto& [deb, system] : Debs()) {
            const QString architecture = deb.section(QLatin1Char('_'), 2).section(QLatin1Char('.'), 0, 0);
            const ProcessResult depends = Command(QStringLiteral("dpkg-deb"),
                {QStringLiteral("--field"), Signed() + QLatin1Char('/') + deb, QStringLiteral("Depends")});
            QVERIFY2(depends.ExitedWith(0), qPrintable(depends.Describe()));
            const QList<QJsonObject> dependencies = bill.Related(
                bill.Named(deb)[QStringLiteral("SPDXID")].toString(), QStringLiteral("DEPENDS_ON"));
            const QStringList relations = depends.standardOutput.trimmed().split(QStringLiteral(", "));
            QCOMPARE(dependencies.size(), relations.size());
            for (const QString& relation : relations) {
                const QString name = relation.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('|'), 0, 0);
                QVERIFY2(Names(dependencies).contains(name), qPrintable(deb + QStringLiteral(": ") + name));
            }
            for (const QJsonObject& each : dependencies) {
                // (The package's own architecture's, where it is installed for
                // several, as Wine's libraries are.)
                const QString name = each[QStringLiteral("name")].toString();
                QString installed = Installed(name + QLatin1Char(':') + architecture,
                    QStringLiteral("${Version} ${Architecture}"), system);
                if (installed.isEmpty())
                    installed = Installed(name, QStringLiteral("${Version} ${Architecture}"), system);
                QVERIFY2(!installed.isEmpty(), qPrintable(deb + QStringLiteral(": ") + name));
                QCOMPARE(each[QStringLiteral("versionInfo")].toString(),
                    installed.section(QLatin1Char(' '), 0, 0));
                QCOMPARE(
                    each[QStringLiteral("externalRefs")][0][QStringLiteral("referenceLocator")].toString(),
                    QStringLiteral("pkg:deb/debian/%1@%2?arch=%3")
                        .arg(name, installed.section(QLatin1Char(' '), 0, 0),
                            installed.section(QLatin1Char(' '), 1)));
            }
        }
    }

    // The arm64 package is the amd64 one made for the other machine: the
    // same control fields but its architecture and size (its Depends the
    // same, so that it installs from the same packages), the same files
    // with the same modes, a program for 64-bit ARM, and nothing lintian
    // finds in it.
    void arm64PackageIsTheAmd64OneForArm()
    {
        if (Arm64Build().isEmpty())
            QSKIP("no arm64 package was given: configure with PYRAMID_ARM64_DIR, a folder of "
                  "scripts/build-arm64.sh's, as CI does");
        const QString amd64 = Signed() + QStringLiteral("/pyramid_%1_amd64.deb").arg(FVersion);
        const QString arm64 = Signed() + QStringLiteral("/pyramid_%1_arm64.deb").arg(FVersion);
        QMap<QString, QString> theirs = ControlFields(amd64);
        QMap<QString, QString> fields = ControlFields(arm64);
        QVERIFY2(!fields.value(QStringLiteral("Depends")).isEmpty(), qPrintable(arm64));
        QCOMPARE(fields.value(QStringLiteral("Depends")), theirs.value(QStringLiteral("Depends")));
        QCOMPARE(fields.take(QStringLiteral("Architecture")), QStringLiteral("arm64"));
        QCOMPARE(theirs.take(QStringLiteral("Architecture")), QStringLiteral("amd64"));
        QVERIFY(fields.remove(QStringLiteral("Installed-Size")) == 1);
        QVERIFY(theirs.remove(QStringLiteral("Installed-Size")) == 1);
        QCOMPARE(fields, theirs);

        // The files, with their modes and owners, but not their sizes.
        const auto listed = [](const QString& deb) {
            const ProcessResult contents
                = Command(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), deb});
            QStringList entries;
            for (const QString& line : contents.standardOutput.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
                if (words.size() >= 6)
                    entries << words[0] + QLatin1Char(' ') + words[1] + QLatin1Char(' ')
                            + words.mid(5).join(QLatin1Char(' '));
            }
            return entries;
        };
        const QStringList files = listed(arm64);
        QVERIFY2(files.size() > 10, qPrintable(files.join(QLatin1Char('\n'))));
        QCOMPARE(files, listed(amd64));

        // The program is a 64-bit ELF for ARM (e_machine 183, EM_AARCH64).
        QTemporaryDir unpacked;
        const ProcessResult extracted
            = Command(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), arm64, unpacked.path()});
        QVERIFY2(extracted.ExitedWith(0), qPrintable(extracted.Describe()));
        const QByteArray program = Contents(unpacked.filePath(QStringLiteral("usr/bin/pyramid")));
        QVERIFY(program.startsWith("\x7f"
                                   "ELF\x02\x01"));
        QCOMPARE(qFromLittleEndian<quint16>(program.constData() + 18), quint16(183));

        if (!HasTool("lintian"))
            return;
        const ProcessResult lintian = Command(QStringLiteral("lintian"),
            {QStringLiteral("--pedantic"), QStringLiteral("--display-info"),
                QStringLiteral("--display-experimental"), QStringLiteral("--fail-on"),
                QStringLiteral("error,warning,info,pedantic,experimental"), arm64},
            300000);
        QVERIFY2(lintian.ExitedWith(0), qPrintable(lintian.Describe()));
    }

    void arm64PackageNotOfThisReleaseIsRefused_data()
    {
        QTest::addColumn<QString>("architecture");
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("record");
        QTest::addColumn<QString>("said");
        QTest::newRow("another machine's")
            << QStringLiteral("amd64") << FVersion + QStringLiteral("-1") << true
            << QStringLiteral("for amd64, not of %1 for arm64").arg(FVersion);
        QTest::newRow("another version's") << QStringLiteral("arm64") << QStringLiteral("0.0.1-1") << true
                                           << QStringLiteral("of 0.0.1-1 for arm64, not of %1").arg(FVersion);
        QTest::newRow("without its system's record")
            << QStringLiteral("arm64") << FVersion + QStringLiteral("-1") << false
            << QStringLiteral("does not hold one Debian package and its system's record");
    }

    // An arm64 build whose package is not this release's, or that lacks the
    // record of the system it was made on, is refused before anything is
    // made.
    void arm64PackageNotOfThisReleaseIsRefused()
    {
        QFETCH(QString, architecture);
        QFETCH(QString, version);
        QFETCH(bool, record);
        QFETCH(QString, said);
        QTemporaryDir build;
        const QString package = build.filePath(QStringLiteral("package"));
        QVERIFY(QDir().mkpath(package + QStringLiteral("/DEBIAN"))
            && QDir().mkpath(build.filePath(QStringLiteral("deb"))));
        QVERIFY(Write(package + QStringLiteral("/DEBIAN/control"),
            QStringLiteral(
                "Package: pyramid\nVersion: %1\nArchitecture: %2\nMaintainer: test <test@pyramid.invalid>\n"
                "Description: a stand-in\n")
                .arg(version, architecture)
                .toUtf8()));
        const ProcessResult built = Command(QStringLiteral("dpkg-deb"),
            {QStringLiteral("--root-owner-group"), QStringLiteral("--build"), package,
                build.filePath(QStringLiteral("deb/pyramid.deb"))});
        QVERIFY2(built.ExitedWith(0), qPrintable(built.Describe()));
        if (record) {
            QVERIFY(QDir().mkpath(build.filePath(QStringLiteral("system/var/lib/dpkg"))));
            QVERIFY(Write(build.filePath(QStringLiteral("system/var/lib/dpkg/status")), {}));
        }
        const QString release
            = FScratch.filePath(QStringLiteral("refused-") + QString::fromLatin1(QTest::currentDataTag()));
        const ProcessResult refused = MakeRelease(release, {}, build.path());
        QVERIFY2(refused.ExitedWith(2), qPrintable(refused.Describe()));
        QVERIFY2(refused.standardOutput.contains(said), qPrintable(refused.Describe()));
        QCOMPARE(FilesIn(release), QStringList());
    }

    // Each licence is an SPDX expression that SPDX's own parser takes (or
    // NOASSERTION), and every licence of the document's own has its text.
    void billOfMaterialsLicencesParseAsSpdx()
    {
        BillOfMaterials bill;
        const QString read = ReadBill(Signed(), bill);
        QVERIFY2(read.isEmpty(), qPrintable(read));
        QStringList own;
        for (const auto& each : bill.document[QStringLiteral("hasExtractedLicensingInfos")].toArray()) {
            own << each.toObject()[QStringLiteral("licenseId")].toString();
            QVERIFY(!each.toObject()[QStringLiteral("extractedText")].toString().isEmpty());
        }
        QStringList expressions;
        for (const QJsonObject& each : bill.packages)
            for (const char* field : {"licenseDeclared", "licenseConcluded"})
                if (each[QLatin1String(field)].toString() != QLatin1String("NOASSERTION"))
                    expressions << each[QLatin1String(field)].toString();
        expressions.removeDuplicates();
        QVERIFY(expressions.contains(QStringLiteral("MIT")));
        QVERIFY(expressions.contains(QStringLiteral("GPL-3.0-or-later WITH GCC-exception-3.1")));
        RunOptions node;
        node.environment.insert(QStringLiteral("NODE_PATH"), QStringLiteral("/usr/share/nodejs"));
        node.mergeChannels = true;
        const QStringList script {QStringLiteral("-e"),
            QStringLiteral(
                "const parse = require('spdx-expression-parse');"
                "for (const e of process.argv.slice(1)) {"
                "  const refs = []; const walk = (n) => { if (n.license) refs.push(n.license);"
                "    if (n.left) { walk(n.left); walk(n.right); } };"
                "  try { walk(parse(e)); } catch (x) { console.log('not SPDX: ' + e); continue; }"
                "  for (const r of refs) if (r.startsWith('LicenseRef-')) console.log('ref ' + r); }")};
        const ProcessResult parsed = RunProcess(QStringLiteral("node"), script + expressions, node);
        QVERIFY2(parsed.ExitedWith(0), qPrintable(parsed.Describe()));
        for (const QString& line : parsed.standardOutput.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            QVERIFY2(line.startsWith(QLatin1String("ref ")), qPrintable(line));
            QVERIFY2(own.contains(line.mid(4)), qPrintable(line));
        }
    }

private:
    // Each Debian package of the release, and the system whose package
    // database its dependencies are read from (this one's, or the arm64
    // root's record).
    QList<QPair<QString, QString>> Debs() const
    {
        QList<QPair<QString, QString>> debs {
            {QStringLiteral("pyramid_%1_amd64.deb").arg(FVersion), QString()}};
        if (!Arm64Build().isEmpty())
            debs.append({QStringLiteral("pyramid_%1_arm64.deb").arg(FVersion),
                Arm64Build() + QStringLiteral("/system")});
        return debs;
    }

    QString BillName() const { return QStringLiteral("pyramid-%1.spdx.json").arg(FVersion); }

    // The bill of materials of release, read into bill; what was wrong with
    // it, if anything.
    QString ReadBill(const QString& release, BillOfMaterials& bill) const
    {
        QJsonParseError error;
        bill.document
            = QJsonDocument::fromJson(Contents(release + QLatin1Char('/') + BillName()), &error).object();
        if (error.error != QJsonParseError::NoError)
            return BillName() + QStringLiteral(": ") + error.errorString();
        for (const auto& each : bill.document[QStringLiteral("packages")].toArray())
            bill.packages.insert(each.toObject()[QStringLiteral("SPDXID")].toString(), each.toObject());
        return bill.packages.isEmpty() ? BillName() + QStringLiteral(" names no package") : QString();
    }

    QString Unsigned() const { return FScratch.filePath(QStringLiteral("unsigned")); }
    QString Signed() const { return FScratch.filePath(QStringLiteral("signed")); }
    QString Key() const { return FScratch.filePath(QStringLiteral("key.pem")); }
    QString Certificate() const { return FScratch.filePath(QStringLiteral("certificate.pem")); }
    // The releaser's GnuPG home, with the secret key; a user's, with only
    // the public key, which is published as PublicKey().
    QString SignerHome() const { return FScratch.filePath(QStringLiteral("signer-gnupg")); }
    QString UserHome() const { return FScratch.filePath(QStringLiteral("user-gnupg")); }
    QString PublicKey() const { return FScratch.filePath(QStringLiteral("pyramid-release-key.asc")); }
    QString Msi(const QString& release) const
    {
        return release + QStringLiteral("/pyramid-%1-x64.msi").arg(FVersion);
    }
    QString Zip(const QString& release) const
    {
        return release + QStringLiteral("/pyramid-%1-win64.zip").arg(FVersion);
    }

    // packaging/make-release.sh into release, with the signing variables
    // given (and none of the caller's) and the arm64 build (the one the test
    // was given, unless another is).
    static ProcessResult MakeRelease(const QString& release, const QList<QPair<QString, QString>>& signing,
        const QString& arm64 = Arm64Build())
    {
        RunOptions options;
        options.mergeChannels = true;
        options.timeout = 180000;
        for (const char* name : {"PYRAMID_SIGN_CERT", "PYRAMID_SIGN_KEY", "PYRAMID_SIGN_TIMESTAMP"})
            options.environment.remove(QString::fromLatin1(name));
        options.environment.insert(QStringLiteral("SOURCE_DATE_EPOCH"), QLatin1String(Epoch));
        for (const auto& [name, value] : signing)
            options.environment.insert(name, value);
        QStringList arguments {release, QStringLiteral(PYRAMID_BINARY_DIR),
            QStringLiteral(PYRAMID_WINDOWS_EXECUTABLE), QStringLiteral(PYRAMID_WEB_DIR)};
        if (!arm64.isEmpty())
            arguments = QStringList {QStringLiteral("--arm64"), arm64} + arguments;
        return RunProcess(SourceFile(QStringLiteral("packaging/make-release.sh")), arguments, options);
    }

    // gpg with arguments in the GnuPG home home (made if it is not there).
    static ProcessResult Gpg(const QString& home, const QStringList& arguments)
    {
        QDir().mkpath(home);
        QFile::setPermissions(home, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        RunOptions options;
        options.mergeChannels = true;
        options.timeout = 60000;
        options.environment.insert(QStringLiteral("GNUPGHOME"), home);
        // (Its listings in the words the test reads.)
        options.environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        return RunProcess(
            QStringLiteral("gpg"), QStringList {QStringLiteral("--batch")} + arguments, options);
    }

    ProcessResult Verify(const QString& file) const
    {
        return Command(QStringLiteral("osslsigncode"),
            {QStringLiteral("verify"), QStringLiteral("-CAfile"), Certificate(), QStringLiteral("-in"),
                file});
    }

    QTemporaryDir FScratch;
    QString FVersion;
    QString FFingerprint;
    ProcessResult FUnsignedRun;
    ProcessResult FSignedRun;
};

QTEST_MAIN(ReleaseTest)
#include "release_test.moc"
