// A program for the page that the web page's cases answer the error dialog in: a
// form whose timer fails on its first tick, and after three more closes the
// form, which ends the program. OK on the dialog goes on to that end, with
// exit status 0; Cancel ends the program at once with status 1.

#include "platform/tapplication.h"
#include "platform/ttimer.h"
#include "tests/support/plain_form.h"

#include <stdexcept>

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    TPlainForm* form = nullptr;
    application.CreateForm(form);
    // Lives as long as the application object: past the end of main, with the page.
    TTimer timer;
    int ticks = 0;
    timer.SetInterval(50);
    timer.SetOnTimer([&](TObject*) {
        if (++ticks == 1)
            throw std::runtime_error("The frame could not be drawn");
        if (ticks == 4)
            form->Close();
    });
    return application.Run();
}
