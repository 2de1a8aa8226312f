// The Windows resources, compiled here with the MinGW resource compiler and
// read back: the icon group MAINICON with its six images, the manifest, and
// the version information with the project's version.

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <QtEndian>

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>
#include <utility>

namespace {

constexpr int ResourceIcon = 3;
constexpr int ResourceGroupIcon = 14;
constexpr int ResourceVersion = 16;
constexpr int ResourceManifest = 24;

// A resource's type or name: a number, or a name.
struct Id {
    int number = -1;
    QString name;
    bool operator<(const Id& other) const
    {
        return std::tie(number, name) < std::tie(other.number, other.name);
    }
};

using Resources = std::map<std::pair<Id, Id>, QByteArray>;

class Reader {
public:
    explicit Reader(QByteArray bytes)
        : FBytes(std::move(bytes))
    {
    }
    bool AtEnd() const { return FAt >= FBytes.size(); }
    bool Has(qsizetype count) const { return FAt + count <= FBytes.size(); }
    quint16 Word() { return Take<quint16>(); }
    quint32 DoubleWord() { return Take<quint32>(); }
    QByteArray Bytes(qsizetype count)
    {
        QByteArray taken = FBytes.mid(FAt, count);
        FAt += count;
        return taken;
    }
    Id ReadId()
    {
        if (Has(2) && Peek<quint16>() == 0xFFFF) {
            Word();
            return {Word(), {}};
        }
        Id id;
        while (Has(2)) {
            const quint16 unit = Word();
            if (unit == 0)
                break;
            id.name.append(QChar(unit));
        }
        return id;
    }
    void Align() { FAt = (FAt + 3) & ~qsizetype(3); }
    qsizetype At() const { return FAt; }
    void Seek(qsizetype at) { FAt = at; }

private:
    template <typename T> T Take()
    {
        if (!Has(qsizetype(sizeof(T)))) {
            FAt = FBytes.size() + 1;
            return 0;
        }
        const T value = Peek<T>();
        FAt += qsizetype(sizeof(T));
        return value;
    }

    // The little-endian number at the reader's place, which must hold it.
    template <typename T> T Peek() const
    {
        // GCC 14 cannot tell from the array's size that it has bytes, and
        // warns that they could lie past the one byte Qt's arrays of none
        // point at.
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_GCC("-Warray-bounds")
        return qFromLittleEndian<T>(FBytes.constData() + FAt);
        QT_WARNING_POP
    }

    QByteArray FBytes;
    qsizetype FAt = 0;
};

// The resources of a compiled .res file, by type and name.
std::optional<Resources> ReadResources(const QByteArray& file)
{
    Resources resources;
    Reader reader(file);
    while (!reader.AtEnd()) {
        const quint32 dataSize = reader.DoubleWord();
        reader.DoubleWord(); // header size
        const Id type = reader.ReadId();
        const Id name = reader.ReadId();
        reader.Align();
        reader.DoubleWord(); // data version
        reader.Word(); // memory flags
        reader.Word(); // language
        reader.DoubleWord(); // version
        reader.DoubleWord(); // characteristics
        if (!reader.Has(dataSize))
            return std::nullopt;
        const QByteArray data = reader.Bytes(dataSize);
        reader.Align();
        if (dataSize > 0)
            resources[{type, name}] = data;
    }
    return resources;
}

// The version information: its fixed part's four version numbers, and the
// strings of its string tables by name.
struct VersionInfo {
    QList<int> fileVersion;
    QList<int> productVersion;
    std::map<QString, QString> strings;
};

// One block of a version resource (wLength, wValueLength, wType, key, value,
// children), read from reader's place; its strings and children go into info.
void ReadVersionBlock(Reader& reader, VersionInfo& info, int depth)
{
    const qsizetype start = reader.At();
    const quint16 length = reader.Word();
    const quint16 valueLength = reader.Word();
    const quint16 type = reader.Word();
    const QString key = reader.ReadId().name;
    reader.Align();
    if (depth == 0 && valueLength >= 52) {
        Reader fixed(reader.Bytes(valueLength));
        if (fixed.DoubleWord() != 0xFEEF04BD)
            return;
        fixed.DoubleWord(); // structure version
        const auto numbers = [&fixed] {
            const quint32 high = fixed.DoubleWord();
            const quint32 low = fixed.DoubleWord();
            return QList<int> {int(high >> 16), int(high & 0xFFFF), int(low >> 16), int(low & 0xFFFF)};
        };
        info.fileVersion = numbers();
        info.productVersion = numbers();
    } else if (type == 1 && depth == 3) {
        // A string's value: valueLength UTF-16 units, the last a terminating zero.
        QString value = reader.ReadId().name;
        info.strings[key] = value;
    } else {
        reader.Bytes(valueLength);
    }
    reader.Align();
    while (reader.At() + 6 <= start + length && !reader.AtEnd()) {
        const qsizetype child = reader.At();
        ReadVersionBlock(reader, info, depth + 1);
        if (reader.At() <= child)
            break;
        reader.Align();
    }
    reader.Seek(start + length);
}

} // namespace

class WindresResourcesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void mainIconHoldsEverySize();
    void manifestNamesControlsScalingAndSystems();
    void versionInfoIsTheProjects();

private:
    Resources FResources;
};

void WindresResourcesTest::initTestCase()
{
    const QString compiler = QStandardPaths::findExecutable(QStringLiteral("x86_64-w64-mingw32-windres"));
    if (compiler.isEmpty())
        QFAIL("x86_64-w64-mingw32-windres is not installed; scripts/setup.sh --test installs it");
    QTemporaryDir output;
    const QString res = output.filePath(QStringLiteral("pyramid.res"));
    // The host's preprocessor stands in for MinGW's, which a Linux machine
    // does not need.
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(compiler,
        {QStringLiteral("--preprocessor=cpp"), QStringLiteral("-I"), QStringLiteral(PYRAMID_SOURCE_DIR),
            QStringLiteral("-I"), QStringLiteral(PYRAMID_GENERATED_DIR), QStringLiteral("-O"),
            QStringLiteral("res"), QStringLiteral("-o"), res,
            QStringLiteral(PYRAMID_SOURCE_DIR "/app/pyramid.rc")});
    QVERIFY(process.waitForFinished(60000));
    QVERIFY2(process.exitCode() == 0, process.readAll().constData());

    QFile file(res);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const auto resources = ReadResources(file.readAll());
    QVERIFY2(resources.has_value(), "the compiled resources do not parse");
    FResources = *resources;
}

void WindresResourcesTest::mainIconHoldsEverySize()
{
    const auto group = FResources.find({Id {ResourceGroupIcon, {}}, Id {-1, QStringLiteral("MAINICON")}});
    QVERIFY2(group != FResources.end(), "no icon group named MAINICON");

    Reader reader(group->second);
    QCOMPARE(reader.Word(), 0); // reserved
    QCOMPARE(reader.Word(), 1); // icons, not cursors
    const int count = reader.Word();
    QList<int> sizes;
    for (int i = 0; i < count; ++i) {
        const int width = reader.Bytes(1).at(0) & 0xFF;
        const int height = reader.Bytes(1).at(0) & 0xFF;
        reader.Bytes(2); // colour count, reserved
        reader.Word(); // planes
        const int bitsPerPixel = reader.Word();
        const quint32 bytes = reader.DoubleWord();
        const int image = reader.Word();
        QCOMPARE(width, height);
        QCOMPARE(bitsPerPixel, 32);
        const auto found = FResources.find({Id {ResourceIcon, {}}, Id {image, {}}});
        QVERIFY2(found != FResources.end(), "an image of the group is missing");
        QCOMPARE(quint32(found->second.size()), bytes);
        // 0 stands for 256 in the group's one-byte sizes.
        sizes.append(width == 0 ? 256 : width);
    }
    std::sort(sizes.begin(), sizes.end(), std::greater<>());
    QCOMPARE(sizes, QList<int>({256, 128, 64, 48, 32, 16}));
}

void WindresResourcesTest::manifestNamesControlsScalingAndSystems()
{
    const auto found = FResources.find({Id {ResourceManifest, {}}, Id {1, {}}});
    QVERIFY2(found != FResources.end(), "no application manifest (resource 1 of type 24)");
    const QByteArray& xml = found->second;

    QXmlStreamReader wellFormed(xml);
    while (!wellFormed.atEnd())
        wellFormed.readNext();
    QVERIFY2(!wellFormed.hasError(), qPrintable(wellFormed.errorString()));

    // The dependency's identity is the second assemblyIdentity; the first is
    // the program's own.
    QXmlStreamReader reader(xml);
    QStringList identities;
    QString executionLevel;
    QString uiAccess;
    QStringList supportedSystems;
    // The DPI awareness: each element with its namespace and value.
    QStringList dpiSettings;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (reader.name() == QStringLiteral("dpiAware") || reader.name() == QStringLiteral("dpiAwareness")) {
            const QString element
                = reader.namespaceUri().toString() + QLatin1Char(' ') + reader.name().toString();
            dpiSettings << element + QStringLiteral(": ") + reader.readElementText();
            continue;
        }
        if (reader.name() == QStringLiteral("supportedOS")
            && reader.namespaceUri() == QStringLiteral("urn:schemas-microsoft-com:compatibility.v1"))
            supportedSystems << attributes.value(QStringLiteral("Id")).toString().toLower();
        if (reader.name() == QStringLiteral("assemblyIdentity"))
            identities << attributes.value(QStringLiteral("name")).toString() + QLatin1Char(' ')
                    + attributes.value(QStringLiteral("version")).toString() + QLatin1Char(' ')
                    + attributes.value(QStringLiteral("publicKeyToken")).toString();
        if (reader.name() == QStringLiteral("requestedExecutionLevel")) {
            executionLevel = attributes.value(QStringLiteral("level")).toString();
            uiAccess = attributes.value(QStringLiteral("uiAccess")).toString();
        }
    }
    QVERIFY2(
        identities.contains(QStringLiteral("Microsoft.Windows.Common-Controls 6.0.0.0 6595b64144ccf1df")),
        qPrintable(identities.join(QStringLiteral("; "))));
    // The program's own identity carries its version.
    QVERIFY2(identities.contains(QStringLiteral("pyramid " PYRAMID_VERSION ".0 ")),
        qPrintable(identities.join(QStringLiteral("; "))));
    QCOMPARE(executionLevel, QStringLiteral("asInvoker"));
    QCOMPARE(uiAccess, QStringLiteral("false"));

    // Per monitor (version 2, or 1 where Windows has no 2) from Windows 10
    // 1607 on, per monitor on 8.1, the system's scale on 7 and 8.
    QCOMPARE(dpiSettings,
        QStringList(
            {QStringLiteral("http://schemas.microsoft.com/SMI/2005/WindowsSettings dpiAware: true/pm"),
                QStringLiteral("http://schemas.microsoft.com/SMI/2016/WindowsSettings dpiAwareness: "
                               "PerMonitorV2, PerMonitor")}));

    // Windows 7, 8, 8.1 and 10 (which 11 shares), as Microsoft's
    // documentation of the compatibility section names them.
    supportedSystems.sort();
    QCOMPARE(supportedSystems,
        QStringList({QStringLiteral("{1f676c76-80e1-4239-95bb-83d0f6d0da78}"),
            QStringLiteral("{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"),
            QStringLiteral("{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"),
            QStringLiteral("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}")}));
}

void WindresResourcesTest::versionInfoIsTheProjects()
{
    const auto found = FResources.find({Id {ResourceVersion, {}}, Id {1, {}}});
    QVERIFY2(found != FResources.end(), "no version information (resource 1 of type 16)");
    Reader reader(found->second);
    VersionInfo info;
    ReadVersionBlock(reader, info, 0);

    QList<int> version;
    for (const QString& number : QStringLiteral(PYRAMID_VERSION).split(QLatin1Char('.')))
        version << number.toInt();
    while (version.size() < 4)
        version << 0;
    QCOMPARE(info.fileVersion, version);
    QCOMPARE(info.productVersion, version);
    const std::map<QString, QString> expected {
        {QStringLiteral("FileVersion"), QStringLiteral(PYRAMID_VERSION)},
        {QStringLiteral("ProductVersion"), QStringLiteral(PYRAMID_VERSION)},
        {QStringLiteral("ProductName"), QStringLiteral("pyramid")},
        {QStringLiteral("OriginalFilename"), QStringLiteral("pyramid.exe")},
        {QStringLiteral("FileDescription"), QStringLiteral(PYRAMID_DESCRIPTION)},
    };
    for (const auto& [name, value] : expected) {
        const auto string = info.strings.find(name);
        QVERIFY2(string != info.strings.end(), qPrintable(name + QStringLiteral(" is missing")));
        QCOMPARE(string->second, value);
    }
}

QTEST_GUILESS_MAIN(WindresResourcesTest)
#include "windres_resources_test.moc"
