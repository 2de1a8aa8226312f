#include "app/command_line.h"
#include "mainwindow/unit1.h"
#include "platform/entry.h"
#include "platform/gl_binding.h"
#include "platform/native.h"
#include "platform/tapplication.h"

#include <exception>

// Start-up. The platform's entry point (main, or wmain on Windows) calls it.
int ProgramMain(int argc, char** argv)
{
    // Answered before anything is loaded or any display is contacted.
    switch (ReadCommandLine(argc, argv)) {
    case TCommandLineRequest::Help:
        Native::ShowInformation(UsageText());
        return 0;
    case TCommandLineRequest::Version:
        Native::ShowInformation(VersionText());
        return 0;
    case TCommandLineRequest::Run:
        break;
    }

    try {
        LoadGLBinding();
    } catch (const std::exception& error) {
        Native::ReportStartupFailure(error.what());
        return 1;
    }

    TApplication application(argc, argv);
    application.CreateForm(Form1);
    return application.Run();
}
