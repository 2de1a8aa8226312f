// Reads another program's form as a Windows screen reader does, through
// Microsoft Active Accessibility: for the Wine test that checks what
// pyramid.exe tells screen readers. For the form's window and each of its
// child windows, the name, role, description, focus and place on the screen
// of its client object (AccessibleObjectFromWindow, OBJID_CLIENT), one line
// each:
//
//   PyramidForm: name "Form1", role 10, at 257,145 687x491
//   Button: name "Жми", role 43, focused, at 841,273 100x213
//   PyramidGLArea: name "Pyramid", role 40, description "...", at 273,153 558x466
//
// (the class, then what MSAA says; texts in UTF-8, roles as their numbers:
// 10 is ROLE_SYSTEM_CLIENT, 40 ROLE_SYSTEM_GRAPHIC, 43
// ROLE_SYSTEM_PUSHBUTTON; no description where it has none). Waits up to 30
// seconds for the top-level window titled "Form1"; exit status 0, or 1 if
// none appeared or MSAA gave nothing for it.

#include "platform/win32/win32_native.h"
#include "tests/windows/other_form.h"

#include <oleacc.h>

#include <cstdio>
#include <string>

namespace {

// What MSAA says of window's client object; false if it gives none.
bool PrintAccessible(HWND window)
{
    IAccessible* accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(
            window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible, reinterpret_cast<void**>(&accessible)))
        || accessible == nullptr)
        return false;
    VARIANT self {};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    std::string line;
    BSTR name = nullptr;
    if (SUCCEEDED(accessible->get_accName(self, &name)) && name != nullptr) {
        line += "name \"" + Win32::Utf8(name) + "\"";
        SysFreeString(name);
    } else {
        line += "no name";
    }
    VARIANT role {};
    if (SUCCEEDED(accessible->get_accRole(self, &role)) && role.vt == VT_I4)
        line += ", role " + std::to_string(role.lVal);
    BSTR description = nullptr;
    if (SUCCEEDED(accessible->get_accDescription(self, &description)) && description != nullptr) {
        if (SysStringLen(description) > 0)
            line += ", description \"" + Win32::Utf8(description) + "\"";
        SysFreeString(description);
    }
    VARIANT state {};
    if (SUCCEEDED(accessible->get_accState(self, &state)) && state.vt == VT_I4
        && (state.lVal & STATE_SYSTEM_FOCUSED) != 0)
        line += ", focused";
    long left = 0;
    long top = 0;
    long width = 0;
    long height = 0;
    if (SUCCEEDED(accessible->accLocation(&left, &top, &width, &height, self)))
        line += ", at " + std::to_string(left) + "," + std::to_string(top) + " " + std::to_string(width) + "x"
            + std::to_string(height);
    accessible->Release();
    wchar_t className[64] {};
    GetClassNameW(window, className, 64);
    std::printf("%s: %s\n", Win32::Utf8(className).c_str(), line.c_str());
    return true;
}

BOOL CALLBACK PrintChild(HWND child, LPARAM form)
{
    if (GetParent(child) == reinterpret_cast<HWND>(form))
        PrintAccessible(child);
    return TRUE;
}

} // namespace

int main()
{
    if (FAILED(CoInitialize(nullptr)))
        return 1;
    HWND form = WaitForWindow(L"Form1", 30000);
    if (form == nullptr) {
        std::printf("no window Form1\n");
        return 1;
    }
    if (!PrintAccessible(form)) {
        std::printf("no accessible object for Form1\n");
        return 1;
    }
    EnumChildWindows(form, PrintChild, reinterpret_cast<LPARAM>(form));
    CoUninitialize();
    return 0;
}
