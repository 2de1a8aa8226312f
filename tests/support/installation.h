#pragma once

// What the tests of the program as a desktop, an installation and a package
// meet it share: the icon's sizes and images, the files an installation
// holds, the command-line tools they run, and the program started on the
// test's display.

#include "tests/support/process.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <xcb/xcb.h>

// The sizes the build carries the icon in, largest first.
QList<int> IconSizes();

// The program's id, which names its menu entry and its store metadata.
QString ProgramId();

// A file of the source tree, by its path from the root.
QString SourceFile(const QString& path);

// The icon's image of size, as icons/ holds it.
QImage SourceIcon(int size);

// The largest difference in any channel between two images of one size
// (256 for images of different sizes); colour counts only where a pixel is
// not fully transparent in both.
int Difference(const QImage& a, const QImage& b);

// Every file under root, as paths relative to it, sorted.
QStringList FilesUnder(const QString& root);

// What the program installs, relative to the prefix, sorted.
QStringList InstalledFiles();

// Runs a command-line tool to its end in ToolEnvironment(), standard error
// merged into its output.
ProcessResult Command(const QString& program, const QStringList& arguments, int timeout = 60000);

// Whether tool is installed; if not, fails the running test function,
// naming what installs it.
bool HasTool(const char* tool);

// The program started on this test's display, until the object goes.
class RunningProgram {
public:
    explicit RunningProgram(const QString& executable);

    // The program's main window, once it is shown; none if it does not appear.
    xcb_window_t MainWindow();

private:
    QTemporaryDir FRuntimeDirectory;
    ChildProcess FProcess;
};
