#pragma once

#include "platform/web/web_opengl.h"

#include <array>
#include <string>
#include <vector>

// The page's side of its OpenGL (the pyramid_webgl_* functions of
// platform/web/web_opengl.h) written down instead of drawn, so that the
// library's own C++ is tested with no browser: natively and as WebAssembly
// under Node. Each call is a line, as RecordingGL writes them, with the
// context's handle first; a draw's matrix and corners are kept whole
// beside.
namespace RecordingWebGL {

// The handle the next pyramid_webgl_create gives (0: the browser refuses).
inline constexpr int Context = 7;
void RefuseContexts(bool refuse);

struct TDraw {
    std::array<float, 16> matrix;
    std::vector<WebOpenGL::TCorner> corners;
};

std::vector<std::string>& Calls();
std::vector<TDraw>& Draws();
// Forgets what was written down.
void Clear();

} // namespace RecordingWebGL
