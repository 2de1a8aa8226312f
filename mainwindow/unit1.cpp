#include "mainwindow/unit1.h"

// The generated layout code names its window parameter after the global Form1.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#endif
#include "ui_unit1.h"
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
#include "platform/gl_binding.h"
#include "render/pyramid_frame.h"

TForm1* Form1 = nullptr;

TForm1::TForm1()
    : FLayout(std::make_unique<Ui::TForm1>())
{
    FLayout->setupUi(this);
    Button1 = FLayout->Button1;
    OpenGLControl1 = FLayout->OpenGLControl1;
    Timer1 = new TTimer(this);

    // The layout's timer keeps its defaults (on, 1000 ms) and starts once
    // its handler is bound; FormCreate stops it before the event loop runs.
    Timer1->BeginLoading();
    Timer1->SetOnTimer([this](QObject* sender) { Timer1Timer(sender); });
    Timer1->Loaded();

    OnCreate = [this](QObject* sender) { FormCreate(sender); };
    Button1->OnClick = [this](QObject* sender) { Button1Click(sender); };
}

TForm1::~TForm1() = default;

void TForm1::FormCreate(QObject*)
{
    Timer1->SetEnabled(false);
    Timer1->SetInterval(100);
    Speed = 1.0;
}

void TForm1::Button1Click(QObject*)
{
    Timer1->SetEnabled(true);
}

void TForm1::Timer1Timer(QObject*)
{
    const double aspect = static_cast<double>(width()) / static_cast<double>(height());
    DrawPyramidFrame(GL, Angle, AxisX, AxisY, aspect);
    AdvancePose(Angle, AxisX, AxisY, Speed);
    OpenGLControl1->SwapBuffers();
}
