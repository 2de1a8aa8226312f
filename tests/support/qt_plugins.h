#pragma once

// Qt's plugins as this system has them.

#include <QString>

// The file of the platform plugin that Qt loads for the window system key
// ("xcb", "wayland"): the plugin in Qt's platforms folder whose metadata
// lists the key, whatever the file is called; empty if none does.
QString PlatformPluginFile(const QString& key);
