#include "platform/web/web_native.h"

#include <emscripten.h>

#include <cstdio>
#include <string>

namespace {

class WebApplication final : public Native::Application {
public:
    // The event loop is the browser's. Run() hands it back to the browser
    // and never returns: Emscripten unwinds the program's stack without
    // running a destructor and keeps the program alive, so that whatever
    // lives on that stack (the application object, and through it the
    // forms) lives on with the page. The page's events reach the program
    // from then on.
    int Run() override
    {
        FRunning = true;
        emscripten_exit_with_live_runtime();
        return 0; // never reached
    }

    // The program ends: the page takes its forms and timers away and says
    // so. Once the browser's event loop runs the program, nothing returns to
    // Run()'s caller: the program ends there, and no event reaches it again.
    void Quit(int exitCode) override
    {
        pyramid_page_end(exitCode);
        if (FRunning)
            emscripten_force_exit(exitCode);
    }

    // The browser's own dialog, which waits for its answer: no event reaches
    // the program while it is open.
    bool ShowError(Native::Window*, const std::string& text, const std::string& details) override
    {
        const std::string message = text + "\n\n" + details;
        return pyramid_confirm(message.data(), static_cast<int>(message.size())) != 0;
    }

private:
    bool FRunning = false;
};

} // namespace

// A page always has a document to show the forms in; its icon is the page's.
std::unique_ptr<Native::Application> Native::CreateApplication(int, char**)
{
    return std::make_unique<WebApplication>();
}

// In the page where the forms would be, and on the browser's console.
void Native::ReportStartupFailure(const std::string& line)
{
    pyramid_page_say(line.data(), static_cast<int>(line.size()));
    std::fputs((line + "\n").c_str(), stderr);
}

// On the browser's console: a page has no command line to ask for it.
void Native::ShowInformation(const std::string& text)
{
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

// A page takes no options.
std::string Native::ToolkitOptionsHelp()
{
    return {};
}

std::string Native::GraphicsSystemName()
{
    return "The browser";
}

std::string Native::ContextFailureRemedy(TContextStep step)
{
    switch (step) {
    case TContextStep::GetDC:
    case TContextStep::SetPixelFormat:
        return "Load the page again.";
    case TContextStep::ChoosePixelFormat:
        return "Its WebGL offers none: try another browser, or turn on hardware acceleration in the "
               "browser's settings.";
    case TContextStep::CreateContext:
        return "WebGL is turned off, or the browser does not trust the graphics driver. chrome://gpu in "
               "Chrome or Chromium, or about:support in Firefox, says why; turning on hardware acceleration "
               "in the browser's settings may help.";
    }
    return {};
}

// The page tells its targets of their events here.
extern "C" EMSCRIPTEN_KEEPALIVE void pyramid_web_dispatch(WebEventTarget* target)
{
    target->PageEvent();
}
