#pragma once

#include <string>

// The pixel format of an OpenGL drawing area, as asked of the window system
// and as the window system offers it. A bit count of -1 means the window
// system did not say.
struct TPixelFormat {
    bool DrawToWindow = false;
    bool OpenGL = false;
    bool DoubleBuffer = false;
    bool RGBA = false;
    int ColourBits = -1; // red, green and blue together
    int RedBits = -1;
    int GreenBits = -1;
    int BlueBits = -1;
    int AlphaBits = -1;
    int DepthBits = -1;
    int StencilBits = -1;
    int AccumBits = -1;
};

// What every drawing area asks for: a double-buffered RGBA window surface
// with 24 colour bits, 16 depth bits and no alpha, stencil or accumulation
// buffer.
TPixelFormat RequestedPixelFormat();

// Whether a format the window system offers is good enough to draw the
// picture in: OpenGL on a window, double-buffered RGBA, with colour and depth
// bits. Fewer colour bits than asked for (a 16-bit screen) still do, and so
// does more of anything.
bool PixelFormatGoodEnough(const TPixelFormat& offered);

// What PixelFormatGoodEnough() asks of a format, in the words the user is
// told it in: "OpenGL, double-buffered, with red, green, blue and depth bits".
std::string GoodEnoughPixelFormatText();

// The steps of setting up a drawing area's context, in the order they run.
enum class TContextStep {
    GetDC, // the area's device context
    ChoosePixelFormat, // a format the window system offers that is good enough
    SetPixelFormat, // that format given to the area's window
    CreateContext, // the OpenGL context itself
};

// A step that failed, with the window system's own reason for it where it
// gave one.
struct TContextFailure {
    TContextStep Step;
    std::string Reason;
};

// The error text for a step that failed: "LOpenGLCreateContext GetDC failed", ...
std::string ContextFailureText(TContextStep step);
