// What the web page's end-to-end cases (tests/web/harness, in JavaScript)
// take from the tests' C++ side, so that the form's layout, the keys and the
// model of the picture are written once:
//
//   web_picture_check layout
//     the designed form as JSON: its caption, place and client size, the
//     drawing area's and the button's boxes in it, the keys a user may
//     press on the focused button, and what screen readers are to be told
//     (the form's language, the drawing area's name and descriptions, the
//     button's language);
//   web_picture_check look PNG LEFT TOP WIDTH HEIGHT [FIRST VIEWPORT_W VIEWPORT_H [FORM_W FORM_H]]
//     the part of the screenshot PNG at that box (in its pixels) as JSON:
//     its size, how many of its pixels show the background, the box around
//     its dark pixels (a caption's, drawn dark on a light face), and, given
//     FIRST and the viewport, the tick from FIRST on whose frame it shows as
//     the model projects it in a form of that client size (the designed one
//     unless given), or null.

#include "tests/support/keys.h"
#include "tests/support/layout.h"
#include "tests/support/picture.h"

#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <optional>

namespace {

QJsonArray Box(const QRect& rect)
{
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

// The box around the picture's pixels darker than half grey; empty if none.
QRect Ink(const QImage& picture)
{
    QRect ink;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qGray(picture.pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

QJsonObject Layout()
{
    QJsonArray keys;
    for (const ButtonKey& key : ButtonKeys)
        keys.append(QJsonObject {{QStringLiteral("row"), QString::fromLatin1(key.row)},
            {QStringLiteral("key"), QString::fromLatin1(key.key)},
            {QStringLiteral("code"), QString::fromLatin1(key.code)},
            {QStringLiteral("presses"), key.presses}});
    const QPoint place = Designed::FramePosition();
    const QSize client = Designed::ClientSize();
    const TComponentLayout& area = Designed::Component(TComponentKind::OpenGLControl);
    const TComponentLayout& button = Designed::Component(TComponentKind::Button);
    const QJsonObject accessible {{QStringLiteral("language"), Designed::Text(Unit1Layout.Language)},
        {QStringLiteral("area"),
            QJsonObject {{QStringLiteral("name"), Designed::Text(area.AccessibleName)},
                {QStringLiteral("description"), Designed::Text(area.AccessibleDescription)},
                {QStringLiteral("animated"), Designed::Text(area.AnimatedDescription)}}},
        {QStringLiteral("button"),
            QJsonObject {{QStringLiteral("name"), Designed::Text(button.Caption)},
                {QStringLiteral("language"), Designed::Text(button.Language)}}}};
    return {{QStringLiteral("caption"), Designed::Caption()},
        {QStringLiteral("place"), QJsonArray {place.x(), place.y()}},
        {QStringLiteral("client"), QJsonArray {client.width(), client.height()}},
        {QStringLiteral("area"), Box(Designed::Area())}, {QStringLiteral("button"), Box(Designed::Button())},
        {QStringLiteral("keys"), keys}, {QStringLiteral("accessible"), accessible}};
}

std::optional<QJsonObject> Look(const QStringList& arguments)
{
    if (arguments.size() != 7 && arguments.size() != 10 && arguments.size() != 12)
        return std::nullopt;
    const QImage screenshot(arguments[2]);
    if (screenshot.isNull())
        return std::nullopt;
    const QRect box(arguments[3].toInt(), arguments[4].toInt(), arguments[5].toInt(), arguments[6].toInt());
    const QImage picture = screenshot.copy(box);
    QJsonObject look {{QStringLiteral("size"), QJsonArray {picture.width(), picture.height()}},
        {QStringLiteral("background"), CountShowing(picture, PyramidModel::Background())},
        {QStringLiteral("ink"), Box(Ink(picture))}};
    if (arguments.size() >= 10) {
        const QSize viewport(arguments[8].toInt(), arguments[9].toInt());
        const QSize form
            = arguments.size() == 12 ? QSize(arguments[10].toInt(), arguments[11].toInt()) : QSize();
        const std::optional<int> tick = TickShown(picture, arguments[7].toInt(), viewport, form);
        look.insert(QStringLiteral("tick"), tick ? QJsonValue(*tick) : QJsonValue());
    }
    return look;
}

} // namespace

int main(int argc, char* argv[])
{
    // Images alone: no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QGuiApplication application(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    std::optional<QJsonObject> answer;
    if (arguments.size() == 2 && arguments[1] == QLatin1String("layout"))
        answer = Layout();
    else if (arguments.size() > 1 && arguments[1] == QLatin1String("look"))
        answer = Look(arguments);
    if (!answer) {
        std::fputs("usage: web_picture_check layout | look PNG LEFT TOP WIDTH HEIGHT "
                   "[FIRST VIEWPORT_W VIEWPORT_H [FORM_W FORM_H]]\n",
            stderr);
        return 2;
    }
    std::puts(QJsonDocument(*answer).toJson(QJsonDocument::Compact).constData());
    return 0;
}
