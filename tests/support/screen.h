#pragma once

#include <QImage>
#include <QRect>

class QWidget;

// What the X server shows in rect (global device pixels), as a user sees it.
QImage GrabScreen(const QRect& rect);

// What the screen shows over widget.
QImage GrabScreen(const QWidget& widget);

// Whether the screen shows a frame of the program over a drawing area at
// rect: mostly the background, which only a frame brings.
bool ScreenShowsAFrame(const QRect& rect);
