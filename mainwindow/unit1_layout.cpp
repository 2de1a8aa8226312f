#include "mainwindow/unit1.h"

namespace {

// The form's texts are English, but for the button's caption, which is
// Russian ("press!").
constexpr TComponentLayout Components[] = {
    {.Kind = TComponentKind::OpenGLControl,
        .Name = "OpenGLControl1",
        .Bounds = {16, 8, 558, 466},
        .AccessibleName = "Pyramid",
        .AccessibleDescription = "Nothing drawn yet: the button starts the pyramid turning",
        .AnimatedDescription = "A pyramid with one colour on each face, turning"},
    {.Kind = TComponentKind::Button,
        .Name = "Button1",
        .Bounds = {584, 128, 100, 213},
        .Caption = "Жми",
        .TabStop = true,
        .Language = "ru"},
    // On, with a 1000 ms period, until the form's creation handler says otherwise.
    {.Kind = TComponentKind::Timer, .Name = "Timer1"},
};

} // namespace

// The window's frame at 257, 145 on the screen; its client area 687 x 491.
const TFormLayout Unit1Layout {"Form1", "Form1", {257, 145, 687, 491}, Components, "en"};
