#include "tests/support/screen.h"

#include "tests/support/picture.h"
#include "tests/support/pyramid_model.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

QImage GrabScreen(const QRect& rect)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QImage GrabScreen(const QWidget& widget)
{
    return GrabScreen(QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size()));
}

bool ScreenShowsAFrame(const QRect& rect)
{
    return CountShowing(GrabScreen(rect), PyramidModel::Background()) > rect.width() * rect.height() / 2;
}
