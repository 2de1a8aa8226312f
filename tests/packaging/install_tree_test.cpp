// What an installation lays down, installed into a prefix of the test's own:
// the files, the menu entry a desktop starts the program by, and the store
// metadata a software centre shows.

#include "tests/support/installation.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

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

} // namespace

class InstallTreeTest : public QObject {
    Q_OBJECT

private slots:
    // One installation, which every test here reads.
    void initTestCase()
    {
        const ProcessResult install = Command(QStringLiteral(CMAKE_COMMAND),
            {QStringLiteral("--install"), QStringLiteral(PYRAMID_BINARY_DIR), QStringLiteral("--prefix"),
                FPrefix.path()});
        QVERIFY2(install.ExitedWith(0), qPrintable(install.Describe()));
    }

    // Every file in its place and nothing else; the icons are the sizes
    // their folders name, with their transparency, and the program can run.
    void installsEachFileInItsPlace()
    {
        QCOMPARE(FilesUnder(FPrefix.path()), InstalledFiles());
        for (int size : IconSizes()) {
            const QImage image(
                Installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/pyramid.png").arg(size)));
            QCOMPARE(image.size(), QSize(size, size));
            QVERIFY(image.hasAlphaChannel());
        }
        QVERIFY(QFileInfo(Installed(QStringLiteral("bin/pyramid"))).isExecutable());
    }

    // The entry is valid, starts the installed program, names the installed
    // icon and gives a menu's search words to find it by.
    void menuEntryIsValidAndStartsTheProgram()
    {
        if (!HasTool("desktop-file-validate"))
            return;
        const QString entry = Installed(MenuEntry());
        const ProcessResult validation = Command(QStringLiteral("desktop-file-validate"), {entry});
        QVERIFY2(validation.ExitedWith(0) && validation.standardOutput.isEmpty(),
            qPrintable(validation.Describe()));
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
    }

    // The store metadata is valid to the strictest reading, offline (the
    // screenshot's address has no server yet). The remarks allowed: that the
    // id's top-level domain is not a public one (the project has no domain
    // of its own, and the id is in a reserved one nobody owns); and, from an
    // AppStream older than the <developer> tag (before 1.0), that it does not
    // know that tag. It names the menu entry it comes with, the project's
    // licence, and the README's picture at its real size.
    void storeMetadataIsValid()
    {
        if (!HasTool("appstreamcli"))
            return;
        const QString path = Installed(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(ProgramId()));
        const ProcessResult appstream = Command(QStringLiteral("appstreamcli"),
            {QStringLiteral("validate"), QStringLiteral("--pedantic"), QStringLiteral("--no-net"), path});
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

        const Metainfo metainfo = ReadMetainfo(path);
        QCOMPARE(metainfo.id, ProgramId());
        QCOMPARE(metainfo.launchable, QFileInfo(MenuEntry()).fileName());
        QFile licence(SourceFile(QStringLiteral("LICENSE")));
        QVERIFY(licence.open(QIODevice::ReadOnly));
        QCOMPARE(licence.readLine().trimmed(), QByteArray("MIT License"));
        QCOMPARE(metainfo.projectLicence, QStringLiteral("MIT"));
        QCOMPARE(metainfo.metadataLicence, QStringLiteral("MIT"));
        QVERIFY(!metainfo.summary.isEmpty());
        QVERIFY(metainfo.description.size() > 80);
        QVERIFY(metainfo.screenshotUrl.endsWith(QStringLiteral("/docs/screenshot.png")));
        QCOMPARE(metainfo.screenshotSize, QImage(SourceFile(QStringLiteral("docs/screenshot.png"))).size());
        QCOMPARE(metainfo.newestRelease, QStringLiteral(PYRAMID_VERSION));
    }

private:
    static QString MenuEntry() { return QStringLiteral("share/applications/%1.desktop").arg(ProgramId()); }
    // A path in the installation.
    QString Installed(const QString& path) const { return FPrefix.filePath(path); }

    QTemporaryDir FPrefix;
};

QTEST_GUILESS_MAIN(InstallTreeTest)
#include "install_tree_test.moc"
