#include "tests/support/installation.h"

#include "tests/support/layout.h"
#include "tests/support/x11.h"

#include <QDir>
#include <QDirIterator>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <cstdlib>

QList<int> IconSizes()
{
    return {PYRAMID_ICON_SIZES};
}

QString ProgramId()
{
    return QStringLiteral(PYRAMID_ID);
}

QString SourceFile(const QString& path)
{
    return QStringLiteral(PYRAMID_SOURCE_DIR "/") + path;
}

QImage SourceIcon(int size)
{
    return QImage(SourceFile(QStringLiteral("icons/pyramid-%1.png").arg(size)));
}

int Difference(const QImage& a, const QImage& b)
{
    const QImage first = a.convertToFormat(QImage::Format_ARGB32);
    const QImage second = b.convertToFormat(QImage::Format_ARGB32);
    if (first.size() != second.size())
        return 256;
    int largest = 0;
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x) {
            const QRgb p = first.pixel(x, y);
            const QRgb q = second.pixel(x, y);
            largest = std::max(largest, std::abs(qAlpha(p) - qAlpha(q)));
            if (qAlpha(p) == 0 && qAlpha(q) == 0)
                continue;
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

QStringList FilesUnder(const QString& root)
{
    QStringList files;
    QDirIterator walk(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (walk.hasNext())
        files.append(QDir(root).relativeFilePath(walk.next()));
    files.sort();
    return files;
}

QStringList InstalledFiles()
{
    const QString id = ProgramId();
    QStringList files
        = {QStringLiteral("bin/pyramid"), QStringLiteral("share/applications/%1.desktop").arg(id),
            QStringLiteral("share/metainfo/%1.metainfo.xml").arg(id),
            QStringLiteral("share/man/man6/pyramid.6.gz"),
            QStringLiteral("share/icons/hicolor/scalable/apps/pyramid.svg")};
    for (int size : IconSizes())
        files.append(QStringLiteral("share/icons/hicolor/%1x%1/apps/pyramid.png").arg(size));
    files.sort();
    return files;
}

ProcessResult Command(const QString& program, const QStringList& arguments, int timeout)
{
    RunOptions options;
    options.environment = ToolEnvironment();
    options.mergeChannels = true;
    options.timeout = timeout;
    return RunProcess(program, arguments, options);
}

bool HasTool(const char* tool)
{
    if (!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
        return true;
    QTest::qFail(
        qPrintable(QStringLiteral("%1 is not installed; scripts/setup.sh --test installs it").arg(tool)),
        __FILE__, __LINE__);
    return false;
}

RunningProgram::RunningProgram(const QString& executable)
{
    QProcessEnvironment environment = UserEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), FRuntimeDirectory.path());
    FProcess.setProcessEnvironment(environment);
    FProcess.start(executable, {});
}

xcb_window_t RunningProgram::MainWindow()
{
    if (!FProcess.waitForStarted())
        return XCB_WINDOW_NONE;
    return XDisplay().FindWindow(FProcess.processId(), Designed::Caption());
}
