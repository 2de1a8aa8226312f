#pragma once

// The web back-end: the primitives of platform/native.h in a web page, the
// program compiled to WebAssembly by Emscripten. The page side (web_page.js)
// makes the elements and timers the program asks for and tells it of their
// events; the program reaches it through the functions below.
//
// What it implements:
// - the form: a block of the page at its layout's place in CSS pixels, its
//   texts' language marked, resized from its corner, and shown whole,
//   scaled down, in a view too small for it; the page's title is its
//   caption, and the part of the page in view is the screen it is placed
//   on;
// - the button: a real button, pressed by a click, a tap, Space or Enter,
//   with the keyboard's focus when the form is shown;
// - the drawing area: a canvas whose drawing buffer has the screen's
//   resolution, with a WebGL 1 context of the page's own OpenGL, made again
//   when the browser gives it back after losing it; an image with a name
//   and a description for screen readers;
// - OpenGL 1.1 and GLU: the page's own, on WebGL (web_opengl.h): the
//   functions the program calls, with their state and arithmetic as
//   desktop OpenGL keeps them;
// - the timer: a timeout armed for each slot of the tick grid (TTickGrid),
//   on the page's clock;
// - the error dialog: the browser's own OK/Cancel dialog; a start-up
//   failure and the program's end: the page's line about the program, a
//   polite live region.
//
// What it does not, and why:
// - No window: no title bar, no moving or minimising, no close button; no
//   window manager frames the form. Leaving the page ends the program
//   without telling it.
// - The event loop is the browser's: Run() hands it back and never
//   returns, and what lives on its caller's stack lives on with the page.
// - No command line: a page is given none. No library to load: the
//   binding is given the page's OpenGL. Nothing refused but the WebGL
//   context: a canvas has one kind of context to offer, and nothing to
//   fail for GetDC, ChoosePixelFormat or SetPixelFormat. A timeout is never
//   taken back. The depth buffer has at least the 16 bits the program asks
//   for, as WebGL promises: a browser gives the size it chooses.
// - OpenGL: only what the program calls (the functions of the binding's
//   list, triangles and quads, the depth test); nothing reads state back.
// - A page that cannot be seen is slowed down by the browser: its ticks
//   come late, and back on the grid once it is shown.
//
// What only a real system shows: the tests run Chromium, Firefox ESR and
// WebKitGTK with software WebGL on Xvfb. A graphics card's WebGL and its
// lost contexts, Safari itself, a real phone's touch, screen and pages in
// the background, and what a browser's screen reader says are not seen.

#include "platform/native.h"
#include "platform/web/web_opengl.h"

#include <string>
#include <string_view>
#include <vector>

// Something in the page whose event the program is told of: a button's
// press, a timer's tick, a drawing area's new size in device pixels. Each
// kind of target has one kind of event. The page stops telling a target once
// the element or timer behind it is gone.
class WebEventTarget {
public:
    virtual void PageEvent() = 0;

protected:
    ~WebEventTarget() = default;
};

// An element of the page, or a timer, by the page's handle for it; 0 is none.
using WebHandle = int;

// The page side's functions (web_page.js). Texts are UTF-8, with their length.
extern "C" {
// A form's block in the page, hidden, at left, top with a client area of
// width x height CSS pixels, its texts in language (a BCP 47 tag); the page's
// title becomes the caption.
WebHandle pyramid_form_create(const char* caption, int captionLength, const char* language,
    int languageLength, int left, int top, int width, int height);
void pyramid_form_show(WebHandle form);
void pyramid_form_hide(WebHandle form);
// The block's place in the page and its client area's size: left, top,
// width, height.
void pyramid_form_bounds(WebHandle form, int* bounds);
void pyramid_form_move(WebHandle form, int left, int top);
// The part of the page that is in view: left, top, width, height.
void pyramid_page_view(int* bounds);
// A push button in form, in the page's tab order if tabStop, its caption in
// language (empty: the form's).
WebHandle pyramid_button_create(WebHandle form, WebEventTarget* target, const char* caption,
    int captionLength, const char* language, int languageLength, int left, int top, int width, int height,
    int tabStop);
// A canvas in form whose drawing buffer has the device's resolution; target
// is told when its size in device pixels changes (the page zoomed, or moved
// to a screen of another scale), once the buffer has that size. Screen
// readers know it as a picture of that name and description, in language
// (empty: the form's).
WebHandle pyramid_canvas_create(WebHandle form, WebEventTarget* target, const char* name, int nameLength,
    const char* description, int descriptionLength, const char* language, int languageLength, int left,
    int top, int width, int height);
// The canvas's description from now on.
void pyramid_canvas_describe(WebHandle canvas, const char* description, int descriptionLength);
// The drawing buffer's width and height.
void pyramid_canvas_device_size(WebHandle canvas, int* size);
// Keeps canvas's WebGL context restorable: should the browser lose it (a
// GPU reset, a phone's page in the background), the browser gives the canvas
// a context again when it can, and then tells restored. Made before the
// context, so that a refusal's reason is heard.
void pyramid_canvas_keep_context(WebHandle canvas, WebEventTarget* restored);
// The browser's own reason for refusing canvas a WebGL context, empty if it
// gave none: at most size bytes of it, in UTF-8, into text; returns their
// number.
int pyramid_canvas_refusal(WebHandle canvas, char* text, int size);
void pyramid_element_remove(WebHandle element);
// A timeout that tells target when it fires, unarmed.
WebHandle pyramid_timeout_create(WebEventTarget* target);
// Arms it to fire once, milliseconds from now, in place of any arming
// before.
void pyramid_timeout_arm(WebHandle timeout, int milliseconds);
void pyramid_timeout_disarm(WebHandle timeout);
void pyramid_timeout_destroy(WebHandle timeout);
// The page's steady clock, in milliseconds (performance.now()).
double pyramid_clock_now();
// The browser's own OK/Cancel dialog; true for OK.
int pyramid_confirm(const char* text, int length);
// The page's line about the program, beside its forms.
void pyramid_page_say(const char* text, int length);
// The program has ended with status: its timeouts are disarmed, its forms
// go, and the page says so.
void pyramid_page_end(int status);
}

// A text for the page side: its bytes and their number.
inline int Length(std::string_view text)
{
    return static_cast<int>(text.size());
}

class WebGLArea;

class WebFormWindow final : public Native::Window {
public:
    WebFormWindow(
        const TFormLayout& layout, const Native::TAccessible& accessible, std::function<void()> closed);
    ~WebFormWindow() override;
    WebFormWindow(const WebFormWindow&) = delete;
    WebFormWindow& operator=(const WebFormWindow&) = delete;

    void Show() override;
    bool Visible() const override;
    void Close() override;
    TSize ClientSize() const override;
    TBounds Frame() const override;
    void MoveFrame(int left, int top) override;

    WebHandle Handle() const { return FHandle; }

    // The drawing areas in the form, painted when it is shown.
    void AddArea(WebGLArea* area);
    void RemoveArea(WebGLArea* area);

private:
    WebHandle FHandle;
    std::function<void()> FClosed;
    bool FVisible = false;
    std::vector<WebGLArea*> FAreas;
};

class WebGLArea final : public Native::GLArea, public WebEventTarget {
public:
    WebGLArea(WebFormWindow& parent, const TBounds& bounds, const Native::TAccessible& accessible,
        std::function<void()> paint);
    ~WebGLArea() override;
    WebGLArea(const WebGLArea&) = delete;
    WebGLArea& operator=(const WebGLArea&) = delete;

    std::optional<TContextFailure> ChoosePixelFormat(
        const TPixelFormat& requested, TPixelFormat& offered) override;
    std::optional<TContextFailure> CreateContext() override;
    bool MakeCurrent() override;
    TSize DeviceSize() const override;
    bool CanPresent() const override;
    void SwapBuffers() override;
    void SetDescription(const std::string& description) override;

    // The form has been shown, or the area's size in device pixels has
    // changed: the area paints.
    void Paint() const;
    void PageEvent() override { Paint(); }

private:
    // Told when the browser has given the canvas back its WebGL context.
    class Restoration final : public WebEventTarget {
    public:
        explicit Restoration(WebGLArea& area)
            : FArea(area)
        {
        }
        void PageEvent() override { FArea.ContextRestored(); }

    private:
        WebGLArea& FArea;
    };

    void ContextRestored();
    void DestroyContext();

    WebFormWindow& FParent;
    WebHandle FCanvas;
    std::function<void()> FPaint;
    Restoration FRestoration {*this};
    TPixelFormat FRequested;
    std::unique_ptr<WebOpenGL::TContext> FContext;
};
