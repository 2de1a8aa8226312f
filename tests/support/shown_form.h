#pragma once

// The program's real window for a test on an X server: built as the
// application object builds it, shown, and held against the tests' model of
// the picture.

#include "mainwindow/unit1.h"
#include "platform/gl_binding.h"
#include "platform/tapplication.h"

#include <QStringList>
#include <QTest>

#include <memory>

// Builds a TForm1 as the application object does (the layout read, the
// creation handler run, the windows made), shows it and waits until its
// drawing area is on screen, where its first paint has made the area's
// context current. Fails the running test function, and returns null, if
// that goes wrong.
std::unique_ptr<TForm1> ShowNewForm();

// Turns form to the pose, draws one tick's frame with it and waits until the
// screen shows the model's picture of that pose for the form's current size,
// allowing tolerance levels per channel; how the picture differs, nothing
// when it is right.
QStringList TickAndCompare(TForm1& form, float angle, float axisX, float axisY, double tolerance = 0.0);

// The start of a window test's main(): the OpenGL binding loaded and the
// application object made, as the program's start-up does, then the test's
// functions run.
template <typename Test> int RunWindowTest(int argc, char** argv)
{
    LoadGLBinding();
    TApplication application(argc, argv);
    Test test;
    return QTest::qExec(&test, argc, argv);
}

#define PYRAMID_WINDOW_TEST_MAIN(Test)                                                                       \
    int main(int argc, char** argv)                                                                          \
    {                                                                                                        \
        return RunWindowTest<Test>(argc, argv);                                                              \
    }
