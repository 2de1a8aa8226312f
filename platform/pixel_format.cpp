/*
 * Builds the pixel format to request, judges the one offered in return and words the messages
 * about either. The request is more exact than the judgement, which accepts less than was asked
 * for. The functions share no state.
 */
#include "platform/pixel_format.h"

TPixelFormat RequestedPixelFormat()
{
    TPixelFormat format;
    format.DrawToWindow = true;
    format.OpenGL = true;
    format.DoubleBuffer = true;
    format.RGBA = true;
    format.ColourBits = 24;
    format.RedBits = 8;
    format.GreenBits = 8;
    format.BlueBits = 8;
    format.AlphaBits = 0;
    format.DepthBits = 16;
    format.StencilBits = 0;
    format.AccumBits = 0;
    return format;
}

bool PixelFormatGoodEnough(const TPixelFormat& offered)
{
    // Only what the window system says is missing counts against a format.
    const auto lacks = [](int bits) { return bits == 0; };
    // A count of -1 passes: depth -1 is accepted, depth 0 refused. Alpha, stencil and accumulation
    // bits play no part.
    return offered.DrawToWindow && offered.OpenGL && offered.DoubleBuffer && offered.RGBA
        && !lacks(offered.ColourBits) && !lacks(offered.RedBits) && !lacks(offered.GreenBits)
        && !lacks(offered.BlueBits) && !lacks(offered.DepthBits);
}

std::string GoodEnoughPixelFormatText()
{
    // Puts the test above into words, so the two must change together.
    return "OpenGL, double-buffered, with red, green, blue and depth bits";
}

std::string ContextFailureText(TContextStep step)
{
    const char* name = "";
    switch (step) {
    case TContextStep::GetDC:
        name = "GetDC";
        break;
    case TContextStep::ChoosePixelFormat:
        name = "ChoosePixelFormat";
        break;
    case TContextStep::SetPixelFormat:
        name = "SetPixelFormat";
        break;
    case TContextStep::CreateContext:
        // Here alone the text differs from the enumerator's name.
        name = "wglCreateContext";
        break;
    }
    return std::string("LOpenGLCreateContext ") + name + " failed";
}
