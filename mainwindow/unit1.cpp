#include "mainwindow/unit1.h"

#include "platform/gl_binding.h"
#include "render/pyramid_frame.h"

TForm1* Form1 = nullptr;

TForm1::TForm1()
{
    ReadLayout(Unit1Layout, [this] {
        OpenGLControl1 = FindComponent<TOpenGLControl>("OpenGLControl1");
        Button1 = FindComponent<TButton>("Button1");
        Timer1 = FindComponent<TTimer>("Timer1");

        OnCreate = [this](TObject* sender) { FormCreate(sender); };
        Button1->OnClick = [this](TObject* sender) { Button1Click(sender); };
        Timer1->SetOnTimer([this](TObject* sender) { Timer1Timer(sender); });
    });
    // Reading the layout has started the timer with its defaults (on,
    // 1000 ms); FormCreate stops it before the event loop ever runs.
}

void TForm1::FormCreate(TObject*)
{
    Timer1->SetEnabled(false);
    Timer1->SetInterval(100);
    Speed = 1.0;
}

void TForm1::Button1Click(TObject*)
{
    Timer1->SetEnabled(true);
}

// Draws into the current OpenGL context, which is the drawing area's: its
// first paint made it current, before the button could be pressed, and
// nothing releases it (TOpenGLControl).
void TForm1::Timer1Timer(TObject*)
{
    // The aspect ratio is the whole window's client area, not the drawing
    // area's own: resizing the window stretches the picture on purpose,
    // while the drawing area and its viewport keep their size.
    const double aspect = static_cast<double>(Width()) / static_cast<double>(Height());
    DrawPyramidFrame(GL, Angle, AxisX, AxisY, aspect);
    AdvancePose(Angle, AxisX, AxisY, Speed);
    OpenGLControl1->SwapBuffers();
}
