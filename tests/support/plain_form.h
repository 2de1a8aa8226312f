#pragma once

// A main window with nothing in it, for the tests of the application
// object's error dialog on each back-end.

#include "platform/tform.h"

inline const TFormLayout PlainLayout {"PlainForm", "Errors", {100, 100, 240, 120}, {}};

class TPlainForm : public TForm {
public:
    TPlainForm()
    {
        ReadLayout(PlainLayout, [] {});
    }
};
