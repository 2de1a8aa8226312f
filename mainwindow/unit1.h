#pragma once

#include "platform/tbutton.h"
#include "platform/tform.h"
#include "platform/topenglcontrol.h"
#include "platform/ttimer.h"

namespace Ui {
class TForm1;
}

// The main window: the drawing area, the button that starts the animation,
// the timer that drives it, and the pose of the pyramid.
class TForm1 : public TForm {
    Q_OBJECT

public:
    TForm1();
    ~TForm1() override;

    TButton* Button1;
    TOpenGLControl* OpenGLControl1;
    TTimer* Timer1;

    // The animation state.
    float Angle = 0.0f; // degrees
    float AxisX = 0.0f; // the rotation axis is (AxisX, AxisY, 0)
    float AxisY = 0.0f;
    double Speed = 0.0; // factor applied to every per-tick increment

    void FormCreate(QObject* Sender);
    void Button1Click(QObject* Sender);
    void Timer1Timer(QObject* Sender);

private:
    std::unique_ptr<Ui::TForm1> FLayout;
};

extern TForm1* Form1;
