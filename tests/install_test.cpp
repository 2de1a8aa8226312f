// The program as an installation and a package: the installed tree with its
// menu entry, store metadata and manual page, the Debian package as lintian
// judges it, and the README's picture.

#include "platform/gl_binding.h"
#include "tests/support/installation.h"
#include "tests/support/layout.h"
#include "tests/support/pyramid_model.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>

namespace {

// What the store metadata says, as a software centre reads it.
struct Metainfo {
    QString id;
    QString launchable;
    QString metadataLicence;
    QString projectLicence;
    QString summary;
    QString description;
    QSize screenshotSize;
    QString screenshotUrl;
    QString newestRelease;
};

Metainfo ReadMetainfo(const QString& path)
{
    Metainfo info;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return info;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.name();
        const QXmlStreamAttributes attributes = xml.attributes();
        if (name == u"component" || name == u"screenshots" || name == u"screenshot" || name == u"releases")
            continue;
        if (name == u"image") {
            info.screenshotSize = QSize(attributes.value(QLatin1String("width")).toInt(),
                attributes.value(QLatin1String("height")).toInt());
            info.screenshotUrl = xml.readElementText();
        } else if (name == u"release") {
            if (info.newestRelease.isEmpty())
                info.newestRelease = attributes.value(QLatin1String("version")).toString();
            xml.skipCurrentElement();
        } else if (name == u"description") {
            info.description = xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
        } else {
            const QString text = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
            if (name == u"id")
                info.id = text;
            else if (name == u"launchable")
                info.launchable = text;
            else if (name == u"metadata_license")
                info.metadataLicence = text;
            else if (name == u"project_license")
                info.projectLicence = text;
            else if (name == u"summary")
                info.summary = text;
        }
    }
    if (xml.hasError())
        info.id = QStringLiteral("(unreadable: %1)").arg(xml.errorString());
    return info;
}

// The installed packages that hold a file whose path ends in /NAME (which
// may hold wildcards), as dpkg-query tells them: "PACKAGE[:ARCH][, ...]:
// PATH", a line for each file.
QStringList PackagesHolding(const QString& name)
{
    const ProcessResult search
        = Command(QStringLiteral("dpkg-query"), {QStringLiteral("--search"), QStringLiteral("*/") + name});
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

// The Debian package cpack makes of the build, and its contents unpacked.
class DebianPackage {
public:
    DebianPackage()
    {
        for (const char* tool : {"dpkg-deb", "dpkg-shlibdeps"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
                FFailure
                    = QStringLiteral("%1 is not installed; scripts/setup.sh --test installs it").arg(tool);
                return;
            }
        }
        const ProcessResult pack = Command(QStringLiteral(CPACK_COMMAND),
            {QStringLiteral("--config"), QStringLiteral(PYRAMID_BINARY_DIR "/CPackConfig.cmake"),
                QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), FOutput.path()},
            120000);
        const QStringList debs = QDir(FOutput.path()).entryList({QStringLiteral("*.deb")});
        if (!pack.ExitedWith(0) || debs.size() != 1) {
            FFailure = pack.Describe();
            return;
        }
        FFile = FOutput.filePath(debs.first());
        const ProcessResult extract
            = Command(QStringLiteral("dpkg-deb"), {QStringLiteral("--extract"), FFile, FUnpacked.path()});
        if (!extract.ExitedWith(0))
            FFailure = extract.Describe();
    }

    // Why the package could not be made or unpacked; empty when it was.
    const QString& Failure() const { return FFailure; }
    const QString& File() const { return FFile; }
    QString Field(const char* name) const
    {
        return Command(
            QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), FFile, QString::fromLatin1(name)})
            .standardOutput.trimmed();
    }
    // A path inside the unpacked package.
    QString Unpacked(const QString& path) const { return FUnpacked.filePath(path); }

private:
    QTemporaryDir FOutput;
    QTemporaryDir FUnpacked;
    QString FFile;
    QString FFailure;
};

} // namespace

class InstallTest : public QObject {
    Q_OBJECT

private slots:
    void installTree();
    void debianPackageDependencies();
    void debianPackageFiles();
    void debianPackageLintian();
    void packagedProgram();
    void readmePicture();

private:
    // The package, made on first use for the tests that read it.
    const DebianPackage& Package()
    {
        if (!FPackage)
            FPackage = std::make_unique<DebianPackage>();
        return *FPackage;
    }
    std::unique_ptr<DebianPackage> FPackage;
};

void InstallTest::installTree()
{
    if (!HasTool("desktop-file-validate"))
        return;
    QTemporaryDir prefix;
    const ProcessResult install = Command(QStringLiteral(CMAKE_COMMAND),
        {QStringLiteral("--install"), QStringLiteral(PYRAMID_BINARY_DIR), QStringLiteral("--prefix"),
            prefix.path()});
    QVERIFY2(install.ExitedWith(0), qPrintable(install.Describe()));
    QCOMPARE(FilesUnder(prefix.path()), InstalledFiles());

    const QString entry = prefix.filePath(QStringLiteral("share/applications/%1.desktop").arg(ProgramId()));
    const ProcessResult validation = Command(QStringLiteral("desktop-file-validate"), {entry});
    QVERIFY2(
        validation.ExitedWith(0) && validation.standardOutput.isEmpty(), qPrintable(validation.Describe()));
    // The entry starts the installed program, names the installed icon and
    // gives a menu's search words to find it by.
    QSettings desktop(entry, QSettings::IniFormat);
    desktop.beginGroup(QStringLiteral("Desktop Entry"));
    QCOMPARE(desktop.value(QStringLiteral("Exec")).toString(), QStringLiteral("pyramid"));
    QCOMPARE(desktop.value(QStringLiteral("Icon")).toString(), QStringLiteral("pyramid"));
    // (A list, whose ";" the settings reader takes for a comment.)
    QFile entryFile(entry);
    QVERIFY(entryFile.open(QIODevice::ReadOnly | QIODevice::Text));
    const QRegularExpression keywordsLine(
        QStringLiteral("^Keywords=(.*)$"), QRegularExpression::MultilineOption);
    const QStringList keywords
        = keywordsLine.match(QString::fromUtf8(entryFile.readAll())).captured(1).split(QLatin1Char(';'));
    QVERIFY2(keywords.contains(QStringLiteral("OpenGL")), qPrintable(keywords.join(QLatin1Char(';'))));

    // The store metadata is valid to the strictest reading, offline (the
    // screenshot's address has no server yet). The remarks allowed: that the
    // id's top-level domain is not a public one (the project has no domain
    // of its own, and the id is in a reserved one nobody owns); and, from an
    // AppStream older than the <developer> tag (before 1.0), that it does not
    // know that tag.
    if (!HasTool("appstreamcli"))
        return;
    const QString metainfoPath
        = prefix.filePath(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(ProgramId()));
    const ProcessResult appstream = Command(QStringLiteral("appstreamcli"),
        {QStringLiteral("validate"), QStringLiteral("--pedantic"), QStringLiteral("--no-net"), metainfoPath});
    QVERIFY2(appstream.ExitedWith(0), qPrintable(appstream.Describe()));
    const QRegularExpression issue(
        QStringLiteral("^[EWIP]: \\S+ (\\S+)(.*)$"), QRegularExpression::MultilineOption);
    for (auto match = issue.globalMatch(appstream.standardOutput); match.hasNext();) {
        const QRegularExpressionMatch remark = match.next();
        const QString tag = remark.captured(1);
        QVERIFY2(tag == QStringLiteral("cid-maybe-not-rdns")
                || (tag == QStringLiteral("unknown-tag")
                    && remark.captured(2).trimmed() == QStringLiteral("developer")),
            qPrintable(appstream.standardOutput));
    }

    // It names the menu entry it comes with, the project's licence, and the
    // README's picture at its real size.
    const Metainfo metainfo = ReadMetainfo(metainfoPath);
    QCOMPARE(metainfo.id, ProgramId());
    QCOMPARE(metainfo.launchable, QFileInfo(entry).fileName());
    QFile licence(QStringLiteral(PYRAMID_SOURCE_DIR "/LICENSE"));
    QVERIFY(licence.open(QIODevice::ReadOnly));
    QCOMPARE(licence.readLine().trimmed(), QByteArray("MIT License"));
    QCOMPARE(metainfo.projectLicence, QStringLiteral("MIT"));
    QCOMPARE(metainfo.metadataLicence, QStringLiteral("MIT"));
    QVERIFY(!metainfo.summary.isEmpty());
    QVERIFY(metainfo.description.size() > 80);
    QVERIFY(metainfo.screenshotUrl.endsWith(QStringLiteral("/docs/screenshot.png")));
    QCOMPARE(
        metainfo.screenshotSize, QImage(QStringLiteral(PYRAMID_SOURCE_DIR "/docs/screenshot.png")).size());
    QCOMPARE(metainfo.newestRelease, QStringLiteral(PYRAMID_VERSION));

    for (int size : IconSizes()) {
        const QImage image(
            prefix.filePath(QStringLiteral("share/icons/hicolor/%1x%1/apps/pyramid.png").arg(size)));
        QCOMPARE(image.size(), QSize(size, size));
        QVERIFY(image.hasAlphaChannel());
    }
    QVERIFY(QFileInfo(prefix.filePath(QStringLiteral("bin/pyramid"))).isExecutable());
}

void InstallTest::debianPackageDependencies()
{
    const DebianPackage& package = Package();
    QVERIFY2(package.Failure().isEmpty(), qPrintable(package.Failure()));

    // Every dependency names a package, and at least one of each set of
    // alternatives is installed here, where the program runs.
    QStringList names;
    for (const QString& clause : package.Field("Depends").split(QLatin1Char(','))) {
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
    // cannot see: the libraries loaded at start-up and Qt's X11 and Wayland
    // platform plugins. The packages are found by the files they hold, as
    // their names change from release to release. Nothing the program does
    // not load.
    const ProcessResult dynamic = Command(QStringLiteral("objdump"),
        {QStringLiteral("-p"), package.Unpacked(QStringLiteral("usr/bin/pyramid"))});
    QVERIFY2(dynamic.ExitedWith(0), qPrintable(dynamic.Describe()));
    QStringList libraries;
    const QRegularExpression needed(
        QStringLiteral("^\\s*NEEDED\\s+(\\S+)$"), QRegularExpression::MultilineOption);
    for (auto match = needed.globalMatch(dynamic.standardOutput); match.hasNext();)
        libraries << match.next().captured(1);
    QVERIFY2(!libraries.isEmpty(), qPrintable(dynamic.standardOutput));
    libraries << QLatin1String(OpenGLLibraryName) << QLatin1String(GLULibraryName)
              << QStringLiteral("platforms/libqxcb.so") << QStringLiteral("platforms/libqwayland*.so");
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

void InstallTest::debianPackageFiles()
{
    const DebianPackage& package = Package();
    QVERIFY2(package.Failure().isEmpty(), qPrintable(package.Failure()));

    // The package holds what the installation makes, under /usr, and
    // Debian's own files: the copyright, the changelog, and lintian's one
    // exception for the package.
    QStringList packaged = InstalledFiles()
        + QStringList {QStringLiteral("share/doc/pyramid/changelog.Debian.gz"),
            QStringLiteral("share/doc/pyramid/copyright"), QStringLiteral("share/lintian/overrides/pyramid")};
    packaged.sort();
    QCOMPARE(FilesUnder(package.Unpacked(QStringLiteral("usr"))), packaged);
    QCOMPARE(FilesUnder(package.Unpacked(QString())).size(), packaged.size());

    // Its version is the project's, in the package's changelog too.
    QCOMPARE(package.Field("Version"), QStringLiteral(PYRAMID_VERSION "-1"));
    const ProcessResult changelog = Command(QStringLiteral("gzip"),
        {QStringLiteral("-dc"),
            package.Unpacked(QStringLiteral("usr/share/doc/pyramid/changelog.Debian.gz"))});
    QCOMPARE(changelog.standardOutput.section(QLatin1Char('\n'), 0, 0),
        QStringLiteral("pyramid (" PYRAMID_VERSION "-1) unstable; urgency=medium"));
}

// Debian's own checks find nothing, down to the pedantic and the merely
// informative: the copyright file, the changelog, the maintainer, the
// description, the manual page, a stripped program whose relocations are all
// made at start-up and which calls the checked variants of the C library's
// functions. (Only release builds are hardened.)
void InstallTest::debianPackageLintian()
{
    if (!HasTool("lintian"))
        return;
    const DebianPackage& package = Package();
    QVERIFY2(package.Failure().isEmpty(), qPrintable(package.Failure()));
    QStringList arguments = {QStringLiteral("--pedantic"), QStringLiteral("--display-info"),
        QStringLiteral("--display-experimental"), QStringLiteral("--fail-on"),
        QStringLiteral("error,warning,info,pedantic,experimental")};
    if (!PYRAMID_RELEASE_BUILD)
        arguments << QStringLiteral("--suppress-tags")
                  << QStringLiteral("hardening-no-bindnow,hardening-no-fortify-functions");
    const ProcessResult lintian = Command(QStringLiteral("lintian"), arguments << package.File(), 300000);
    QVERIFY2(lintian.ExitedWith(0), qPrintable(lintian.Describe()));
}

void InstallTest::packagedProgram()
{
    const DebianPackage& package = Package();
    QVERIFY2(package.Failure().isEmpty(), qPrintable(package.Failure()));

    // The rest of a release build's hardening, which lintian does not tell
    // from this system's defaults: a position-independent executable, a
    // relocation table made read-only, and the stack protector.
    const QString executable = package.Unpacked(QStringLiteral("usr/bin/pyramid"));
    const ProcessResult elf = Command(QStringLiteral("readelf"),
        {QStringLiteral("--file-header"), QStringLiteral("--program-headers"), QStringLiteral("--dyn-syms"),
            QStringLiteral("--wide"), executable});
    QVERIFY2(elf.ExitedWith(0), qPrintable(elf.Describe()));
    for (const char* mark : {"Type:\\s+DYN ", "\\sGNU_RELRO\\s", "\\s__stack_chk_fail@"})
        QVERIFY2(
            !PYRAMID_RELEASE_BUILD || elf.standardOutput.contains(QRegularExpression(QLatin1String(mark))),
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

// The README's picture can be made again, and shows the animation running.
void InstallTest::readmePicture()
{
    if (!HasTool("xvfb-run"))
        return;
    if (!HasTool("import"))
        return;
    QTemporaryDir output;
    const QString picture = output.filePath(QStringLiteral("screenshot.png"));
    RunOptions options;
    options.environment.insert(QStringLiteral("PYRAMID_EXECUTABLE"), QStringLiteral(PYRAMID_EXECUTABLE));
    options.mergeChannels = true;
    options.timeout = 60000;
    const ProcessResult script
        = RunProcess(QStringLiteral(PYRAMID_SOURCE_DIR "/scripts/screenshot.sh"), {picture}, options);
    QVERIFY2(script.ExitedWith(0), qPrintable(script.Describe()));

    const QImage image(picture);
    QCOMPARE(image.size(), Designed::ClientSize());
    // Inside the drawing area: mostly the light green background, and the
    // pyramid's faces, which only a pressed button brings. The picture is
    // stored with 8 bits a channel; its converter may round a shade off.
    constexpr double Shade = 1.5;
    const QRect area = Designed::Area();
    const std::array<PyramidModel::Colour, 5> faceColours = PyramidModel::FaceColours();
    int background = 0;
    int faces = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (PyramidModel::Background().ShownBy(pixel, Shade))
                ++background;
            else if (std::any_of(faceColours.begin(), faceColours.end(),
                         [&](const PyramidModel::Colour& face) { return face.ShownBy(pixel, Shade); }))
                ++faces;
        }
    }
    const int pixels = area.width() * area.height();
    QVERIFY2(background > pixels / 2, qPrintable(QString::number(background)));
    QVERIFY2(faces > pixels / 20, qPrintable(QString::number(faces)));
}

QTEST_GUILESS_MAIN(InstallTest)
#include "install_test.moc"
