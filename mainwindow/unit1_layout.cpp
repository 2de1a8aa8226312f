#include "mainwindow/unit1.h"

namespace {

constexpr TComponentLayout Components[] = {
    {TComponentKind::OpenGLControl, "OpenGLControl1", {16, 8, 558, 466}, "", false},
    {TComponentKind::Button, "Button1", {584, 128, 100, 213}, "Жми", true},
    // On, with a 1000 ms period, until the form's creation handler says otherwise.
    {TComponentKind::Timer, "Timer1", {}, "", false},
};

} // namespace

// The window's frame at 257, 145 on the screen; its client area 687 x 491.
const TFormLayout Unit1Layout {"Form1", "Form1", {257, 145, 687, 491}, Components};
