#pragma once

// The Qt objects behind the components, for tests that look at the real
// window or drive it as a user would.

#include "platform/qt/qt_native.h"
#include "platform/tbutton.h"
#include "platform/tform.h"
#include "platform/topenglcontrol.h"

inline QWidget& WidgetOf(const TForm& form)
{
    return *QtHandle(form.Handle()).Widget();
}

inline QPushButton& WidgetOf(const TButton& button)
{
    return *QtHandle(button.Handle()).Widget();
}

// The widget that holds the drawing area in its form.
inline QWidget& WidgetOf(const TOpenGLControl& area)
{
    return *QtHandle(area.Handle()).Widget();
}

inline QtGLArea& AreaOf(const TOpenGLControl& area)
{
    return QtHandle(area.Handle());
}
