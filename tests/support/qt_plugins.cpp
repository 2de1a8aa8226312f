#include "tests/support/qt_plugins.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>

QString PlatformPluginFile(const QString& key)
{
    const QDir folder(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    for (const QFileInfo& file : folder.entryInfoList(QDir::Files, QDir::Name)) {
        // (The metadata is read from the file; the plugin is not loaded.)
        const QJsonArray keys = QPluginLoader(file.filePath())
                                    .metaData()
                                    .value(QStringLiteral("MetaData"))
                                    .toObject()
                                    .value(QStringLiteral("Keys"))
                                    .toArray();
        for (const auto& listed : keys) {
            if (listed.toString().compare(key, Qt::CaseInsensitive) == 0)
                return file.canonicalFilePath();
        }
    }
    return {};
}
