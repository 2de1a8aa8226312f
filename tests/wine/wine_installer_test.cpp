// The Windows installer under Wine, in a Wine prefix of its own, as an
// administrator deploys it: installed silently, what it lays down (the
// program, the Start-menu shortcut, the "Apps & features" entry), the program
// started from the shortcut, an upgrade to a higher version, a refused
// downgrade, and a silent uninstall that leaves nothing of the program's.
// The installers are made from the test build's pyramid.exe by
// packaging/windows/make-msi.sh at the program's version, one above it and
// one below. Each step starts where the one before left the prefix.
//
// Wine's menu builder is kept from writing menu entries and icons, and its
// programs run with a home folder of the test's own.

#include "tests/support/layout.h"
#include "tests/support/wine.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <QVersionNumber>

namespace {

const QString InstallFolder = QStringLiteral("C:\\Program Files\\pyramid\\");
const QString UninstallKey = QStringLiteral("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
const QString ProductsKey = QStringLiteral("HKLM\\Software\\Classes\\Installer\\Products");
const QString ProgramKey = QStringLiteral("HKLM\\Software\\pyramid");

// Windows Installer's "fatal error during installation"; Wine gives back a
// Windows program's exit code modulo 256.
constexpr int InstallFailure = 1603 % 256;

QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A command-line tool of this machine run to its end.
ProcessResult Tool(const QString& program, const QStringList& arguments)
{
    RunOptions options;
    options.mergeChannels = true;
    return RunProcess(program, arguments, options);
}

// A registry key's subkeys, each with its values (name to data, as reg
// prints them), found under one key.
using Keys = QMap<QString, QMap<QString, QString>>;

// "NAME: VALUE" lines as the helpers print them.
QMap<QString, QString> Fields(const QString& text)
{
    QMap<QString, QString> fields;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        fields.insert(line.section(QStringLiteral(": "), 0, 0), line.section(QStringLiteral(": "), 1));
    return fields;
}

} // namespace

class WineInstallerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("this test drives the program through an X server");
        QVERIFY(FHome.isValid() && FInstallers.isValid());
        Wine::EndSession(Prefix());

        const QVersionNumber version = QVersionNumber::fromString(QStringLiteral(PYRAMID_VERSION));
        QCOMPARE(version.segmentCount(), 3);
        FVersion = version.toString();
        FHigher = QVersionNumber(version.majorVersion(), version.minorVersion(), version.microVersion() + 1)
                      .toString();
        // The last number that is not 0 one lower: 1.2.3 gives 1.2.2, 1.0.0 gives 0.0.0.
        QList<int> lower = version.segments();
        for (qsizetype i = lower.size() - 1; i >= 0; --i)
            if (lower[i] > 0) {
                --lower[i];
                break;
            }
        FLower = QVersionNumber(lower).toString();
        QVERIFY(QVersionNumber::fromString(FLower) < version);

        for (const QString& each : {FVersion, FHigher, FLower}) {
            const ProcessResult made = Tool(QStringLiteral(PYRAMID_MAKE_MSI),
                {each, QStringLiteral(PYRAMID_WINDOWS_EXECUTABLE), Installer(each)});
            QVERIFY2(made.ExitedWith(0), qPrintable(made.Describe()));
        }
    }

    void cleanupTestCase() { Wine::EndSession(Prefix()); }

    void silentInstallLaysDownTheProgramAndItsEntry()
    {
        const ProcessResult installed
            = Msiexec({QStringLiteral("/i"), Installer(FVersion), QStringLiteral("/qn")});
        QVERIFY2(installed.ExitedWith(0), qPrintable(installed.Describe()));

        // The program alone, byte for byte the executable packed.
        QCOMPARE(QDir(Unix(InstallFolder)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList {QStringLiteral("pyramid.exe")});
        QCOMPARE(Contents(Unix(InstallFolder + QStringLiteral("pyramid.exe"))),
            Contents(QStringLiteral(PYRAMID_WINDOWS_EXECUTABLE)));

        // One shortcut in the Start menu, to the installed program, with the
        // program's icon. (Windows puts a per-machine installation's in the
        // menu of all users; Wine 8 in the installing user's.)
        const QMap<QString, QString> shortcut = Shortcut();
        QCOMPARE(shortcut.value(QStringLiteral("target")), InstallFolder + QStringLiteral("pyramid.exe"));
        QCOMPARE(QDir::cleanPath(Unix(shortcut.value(QStringLiteral("working directory")))),
            QDir::cleanPath(Unix(InstallFolder)));
        const QString icon = shortcut.value(QStringLiteral("icon")).section(QStringLiteral(", "), 0, 0);
        QCOMPARE(Contents(Unix(icon)), Contents(QStringLiteral(PYRAMID_SOURCE_DIR "/icons/pyramid.ico")));

        // Its entry in "Apps & features": name, version, publisher, where it
        // lies, its size in KiB, and the product's icon, which is the
        // program's.
        const QMap<QString, QString> entry = UninstallEntry();
        QCOMPARE(entry.value(QStringLiteral("DisplayVersion")), FVersion);
        QCOMPARE(entry.value(QStringLiteral("Publisher")), QStringLiteral("the pyramid developers"));
        QCOMPARE(entry.value(QStringLiteral("InstallLocation")), InstallFolder);
        const qint64 kibibytes = (QFileInfo(QStringLiteral(PYRAMID_WINDOWS_EXECUTABLE)).size() + 1023) / 1024;
        // Windows works the size out itself; Wine shows the installer's.
        const qint64 estimated = entry.value(QStringLiteral("EstimatedSize")).toLongLong(nullptr, 0);
        QCOMPARE(estimated != 0 ? estimated : entry.value(QStringLiteral("Size")).toLongLong(), kibibytes);
        const Keys products = Query(ProductsKey);
        QString productIcon;
        for (const auto& product : products)
            if (product.value(QStringLiteral("ProductName")) == QLatin1String("pyramid"))
                productIcon = product.value(QStringLiteral("ProductIcon"));
        QCOMPARE(
            Contents(Unix(productIcon)), Contents(QStringLiteral(PYRAMID_SOURCE_DIR "/icons/pyramid.ico")));
    }

    // As a user starts it: the Start menu opens the shortcut, and the
    // program's window appears.
    void startedFromTheShortcut()
    {
        const XDisplay display;
        Wine::Program started(QStringLiteral("start"),
            {QStringLiteral("/wait"), QStringLiteral("/unix"),
                Unix(Shortcut().value(QStringLiteral("shortcut")))},
            Environment());
        const std::optional<Wine::Form> form = Wine::WaitForForm(display, Designed::Caption());
        QVERIFY2(
            form, qPrintable(QStringLiteral("no window Form1 appeared; ") + started.Result(1000).Describe()));
        // Closed, it ends, and start with it. (What start then returns is
        // Wine's: 0 from Wine 8, 4 from Wine 10.)
        display.RequestClose(form->window);
        const ProcessResult ended = started.Result(20000);
        QVERIFY2(ended.started && !ended.timedOut && ended.exitStatus == QProcess::NormalExit,
            qPrintable(ended.Describe()));
        QVERIFY(WaitFor([&] { return !display.FindWindowNamed(Designed::Caption()); }, 10000));
    }

    // A higher version replaces the one installed: one entry, the new version.
    void higherVersionReplacesTheInstalledOne()
    {
        const ProcessResult upgraded
            = Msiexec({QStringLiteral("/i"), Installer(FHigher), QStringLiteral("/qn")});
        QVERIFY2(upgraded.ExitedWith(0), qPrintable(upgraded.Describe()));
        QCOMPARE(UninstallEntry().value(QStringLiteral("DisplayVersion")), FHigher);
        QVERIFY(QFile::exists(Unix(InstallFolder + QStringLiteral("pyramid.exe"))));
        QCOMPARE(Shortcut().value(QStringLiteral("target")), InstallFolder + QStringLiteral("pyramid.exe"));
    }

    // A lower one is refused and changes nothing: silently with Windows
    // Installer's failure, and with the installer's basic interface in a
    // dialog that says why, which a user answers.
    void downgradeRefused_data()
    {
        QTest::addColumn<QString>("interface");
        QTest::newRow("silent") << QStringLiteral("/qn");
        QTest::newRow("basic interface") << QStringLiteral("/qb");
    }

    void downgradeRefused()
    {
        QFETCH(QString, interface);
        Wine::Program refusing(QStringLiteral("msiexec"),
            {QStringLiteral("/i"), Installer(FLower), interface}, Environment(), FInstallers.path());
        if (interface == QLatin1String("/qb")) {
            const ProcessResult answered
                = Run(QStringLiteral(PYRAMID_ANSWER_ERROR_DIALOG), {QStringLiteral("ok")});
            QVERIFY2(answered.ExitedWith(0), qPrintable(answered.Describe()));
            QVERIFY2(answered.standardOutput.contains(QStringLiteral(
                         "message: A newer version of pyramid is already installed. Uninstall it first")),
                qPrintable(answered.standardOutput));
        }
        const ProcessResult refused = refusing.Result(120000);
        QVERIFY2(refused.ExitedWith(InstallFailure), qPrintable(refused.Describe()));
        QCOMPARE(UninstallEntry().value(QStringLiteral("DisplayVersion")), FHigher);
        QVERIFY(QFile::exists(Unix(InstallFolder + QStringLiteral("pyramid.exe"))));
    }

    // Removed silently by its product code, as an administrator would: no
    // file, shortcut, key or value of the program's is left.
    void silentUninstallLeavesNothing()
    {
        const QString product = UninstallEntry().value(QStringLiteral("key")).section(QLatin1Char('\\'), -1);
        QVERIFY2(product.startsWith(QLatin1Char('{')), qPrintable(product));
        const ProcessResult removed = Msiexec({QStringLiteral("/x"), product, QStringLiteral("/qn")});
        QVERIFY2(removed.ExitedWith(0), qPrintable(removed.Describe()));

        QVERIFY(!QFileInfo::exists(Unix(InstallFolder)));
        const ProcessResult shortcuts
            = Run(QStringLiteral(PYRAMID_DESCRIBE_SHORTCUT), {QStringLiteral("pyramid")});
        QVERIFY2(shortcuts.ExitedWith(1), qPrintable(shortcuts.Describe()));
        for (const QString& key : {UninstallKey, ProductsKey})
            for (const auto& values : Query(key))
                QVERIFY2(!values.value(QStringLiteral("DisplayName")).contains(QStringLiteral("pyramid"))
                        && !values.value(QStringLiteral("ProductName")).contains(QStringLiteral("pyramid")),
                    qPrintable(values.value(QStringLiteral("key"))));
        QVERIFY(!Run(QStringLiteral("reg"), {QStringLiteral("query"), ProgramKey}).ExitedWith(0));

        // Nor anything in the registry as Wine keeps it once its session has
        // ended: the product code, the program's key, its folder.
        Wine::EndSession(Prefix());
        const QString code = product.mid(1, product.size() - 2);
        for (const char* file : {"system.reg", "user.reg"}) {
            const QString registry
                = QString::fromUtf8(Contents(Prefix() + QLatin1Char('/') + QLatin1String(file)));
            for (const QString& mark :
                {code, QStringLiteral("Software\\\\pyramid"), QStringLiteral("Program Files\\\\pyramid")})
                QVERIFY2(!registry.contains(mark, Qt::CaseInsensitive),
                    qPrintable(QLatin1String(file) + QStringLiteral(": ") + mark));
        }
        // And Wine wrote no menu entry or icon of it into the home folder.
        QStringList written;
        for (const QString& file : FilesIn(FHome.path()))
            if (file.contains(QStringLiteral("pyramid"), Qt::CaseInsensitive))
                written << file;
        QVERIFY2(written.isEmpty(), qPrintable(written.join(QStringLiteral(", "))));
    }

private:
    static QString Prefix() { return QStringLiteral(PYRAMID_INSTALLER_PREFIX); }

    QString Installer(const QString& version) const
    {
        return FInstallers.filePath(QStringLiteral("pyramid-%1-x64.msi").arg(version));
    }

    QProcessEnvironment Environment() const
    {
        QProcessEnvironment environment = Wine::Environment(Prefix());
        environment.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("winemenubuilder.exe=d"));
        environment.insert(QStringLiteral("HOME"), FHome.path());
        return environment;
    }

    // A Windows program run to its end in the prefix.
    ProcessResult Run(const QString& program, const QStringList& arguments, int timeout = 60000) const
    {
        return Wine::Run(program, arguments, Environment(), timeout);
    }

    ProcessResult Msiexec(const QStringList& arguments) const
    {
        return Run(QStringLiteral("msiexec"), arguments, 120000);
    }

    // A Windows path as a path of this machine.
    QString Unix(const QString& path) const
    {
        return Run(QStringLiteral("winepath"), {QStringLiteral("-u"), path}).standardOutput.trimmed();
    }

    // The one Start-menu shortcut of the program, as describe_shortcut tells it.
    QMap<QString, QString> Shortcut() const
    {
        const ProcessResult described
            = Run(QStringLiteral(PYRAMID_DESCRIBE_SHORTCUT), {QStringLiteral("pyramid")});
        const QMap<QString, QString> fields = Fields(described.standardOutput);
        if (!described.ExitedWith(0) || described.standardOutput.count(QStringLiteral("shortcut: ")) != 1)
            qWarning("%s", qPrintable(described.Describe()));
        return described.standardOutput.count(QStringLiteral("shortcut: ")) == 1 ? fields
                                                                                 : QMap<QString, QString>();
    }

    // The subkeys of key with their values, as reg query /s prints them; each
    // also has its full name as "key".
    Keys Query(const QString& key) const
    {
        Keys keys;
        const ProcessResult query
            = Run(QStringLiteral("reg"), {QStringLiteral("query"), key, QStringLiteral("/s")});
        QString current;
        for (const QString& line : query.standardOutput.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (line.startsWith(QStringLiteral("HKEY_"))) {
                current = line.trimmed();
                keys[current].insert(QStringLiteral("key"), current);
                continue;
            }
            // "    NAME    REG_TYPE    DATA"
            const QStringList parts = line.trimmed().split(QStringLiteral("    "));
            if (parts.size() >= 2 && !current.isEmpty())
                keys[current].insert(parts[0], parts.mid(2).join(QStringLiteral("    ")));
        }
        return keys;
    }

    // The program's one entry among the installed programs; empty if there
    // is not exactly one.
    QMap<QString, QString> UninstallEntry() const
    {
        QList<QMap<QString, QString>> entries;
        for (const auto& values : Query(UninstallKey))
            if (values.value(QStringLiteral("DisplayName")) == QLatin1String("pyramid"))
                entries << values;
        return entries.size() == 1 ? entries.first() : QMap<QString, QString>();
    }

    static QStringList FilesIn(const QString& root)
    {
        QStringList files;
        QDirIterator each(
            root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (each.hasNext())
            files << each.next();
        return files;
    }

    QTemporaryDir FHome;
    QTemporaryDir FInstallers;
    QString FVersion;
    QString FHigher;
    QString FLower;
};

QTEST_MAIN(WineInstallerTest)
#include "wine_installer_test.moc"
