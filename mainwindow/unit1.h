#pragma once

#include "platform/layout.h"
#include "platform/tbutton.h"
#include "platform/tform.h"
#include "platform/topenglcontrol.h"
#include "platform/ttimer.h"

// The main window: the drawing area, the button that starts the animation,
// the timer that drives it, and the pose of the pyramid.
class TForm1 : public TForm {
public:
    TForm1();

    TButton* Button1 = nullptr;
    TOpenGLControl* OpenGLControl1 = nullptr;
    TTimer* Timer1 = nullptr;

    // The animation state.
    float Angle = 0.0f; // degrees
    float AxisX = 0.0f; // the rotation axis is (AxisX, AxisY, 0)
    float AxisY = 0.0f;
    double Speed = 0.0; // factor applied to every per-tick increment

    void FormCreate(TObject* Sender);
    void Button1Click(TObject* Sender);
    void Timer1Timer(TObject* Sender);
};

extern TForm1* Form1;

// The layout Form1 is built from (unit1_layout.cpp).
extern const TFormLayout Unit1Layout;
