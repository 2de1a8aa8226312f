#include "mainwindow/unit1.h"
#include "platform/gl_binding.h"
#include "platform/tapplication.h"

#include <exception>

int main(int argc, char** argv)
{
    try {
        LoadGLBinding();
    } catch (const std::exception& error) {
        ReportStartupFailure(error);
        return 1;
    }

    TApplication application(argc, argv);
    application.CreateForm(Form1);
    return application.Run();
}
