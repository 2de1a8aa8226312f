#include "tests/support/x11.h"

#include "tests/support/process.h"
#include "tests/support/time_factor.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// xcb's replies are malloc'ed.
template <typename Reply> using Owned = std::unique_ptr<Reply, decltype(&std::free)>;
template <typename Reply> Owned<Reply> Own(Reply* reply)
{
    return Owned<Reply>(reply, &std::free);
}

} // namespace

XDisplay::XDisplay()
{
    // A test whose application is a QCoreApplication alone has no GUI's
    // connection to share (qGuiApp would cast it to what it is not).
    auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = gui != nullptr ? gui->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 != nullptr && x11->connection() != nullptr) {
        FConnection = x11->connection();
        FRoot = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data->root;
    } else {
        Connect({});
    }
}

XDisplay::XDisplay(const QString& name)
{
    Connect(name);
}

XDisplay::~XDisplay()
{
    if (FOwned)
        xcb_disconnect(FConnection);
}

bool XDisplay::Connect(const QString& name)
{
    FName = name;
    int screen = 0;
    const QByteArray display = name.toLocal8Bit();
    xcb_connection_t* connection = xcb_connect(name.isEmpty() ? nullptr : display.constData(), &screen);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return false;
    }
    FConnection = connection;
    FOwned = true;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(FConnection));
    for (int i = 0; i < screen; ++i)
        xcb_screen_next(&screens);
    FRoot = screens.data->root;
    return true;
}

std::optional<QString> XDisplay::Run(const QString& program, const QStringList& arguments, int timeout) const
{
    RunOptions options;
    if (!FName.isEmpty())
        options.environment.insert(QStringLiteral("DISPLAY"), FName);
    options.timeout = timeout;
    const ProcessResult result = RunProcess(program, arguments, options);
    if (!result.ExitedWith(0))
        return std::nullopt;
    return result.standardOutput.trimmed();
}

xcb_window_t XDisplay::FindWindow(qint64 pid, const QString& title, int seconds) const
{
    // xdotool's search can end in an X error when a window it looks at goes
    // meanwhile (a window manager's frame, say): it is asked again until the
    // window is found or the time is up.
    const QDeadlineTimer deadline(Stretched(seconds * 1000));
    do {
        const std::optional<QString> found = Run(QStringLiteral("xdotool"),
            {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                QStringLiteral("--all"), QStringLiteral("--pid"), QString::number(pid),
                QStringLiteral("--name"),
                QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$')},
            int(std::max<qint64>(deadline.remainingTime(), 1)));
        if (found)
            return found->split(QLatin1Char('\n')).first().toUInt();
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    return XCB_WINDOW_NONE;
}

xcb_atom_t XDisplay::Atom(const char* name) const
{
    const auto cookie = xcb_intern_atom(FConnection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    const auto reply = Own(xcb_intern_atom_reply(FConnection, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t {XCB_ATOM_NONE};
}

bool XDisplay::HasProperty(xcb_window_t window, xcb_atom_t property) const
{
    const auto reply = Own(xcb_get_property_reply(
        FConnection, xcb_get_property(FConnection, 0, window, property, XCB_ATOM_ANY, 0, 1), nullptr));
    return reply && reply->type != XCB_ATOM_NONE;
}

std::vector<xcb_window_t> XDisplay::ChildWindows(xcb_window_t window) const
{
    const auto reply = Own(xcb_query_tree_reply(FConnection, xcb_query_tree(FConnection, window), nullptr));
    if (!reply)
        return {};
    const xcb_window_t* children = xcb_query_tree_children(reply.get());
    return {children, children + xcb_query_tree_children_length(reply.get())};
}

std::optional<xcb_window_t> XDisplay::FindWindowNamed(const QString& name) const
{
    if (!Valid())
        return std::nullopt;
    const xcb_atom_t netName = Atom("_NET_WM_NAME");
    const xcb_atom_t utf8 = Atom("UTF8_STRING");
    for (const xcb_window_t window : ChildWindows(FRoot)) {
        for (const auto& [property, type] : {std::pair {netName, utf8},
                 std::pair {xcb_atom_t {XCB_ATOM_WM_NAME}, xcb_atom_t {XCB_ATOM_STRING}}}) {
            const auto reply = Own(xcb_get_property_reply(
                FConnection, xcb_get_property(FConnection, 0, window, property, type, 0, 256), nullptr));
            if (!reply || xcb_get_property_value_length(reply.get()) <= 0)
                continue;
            const QString title
                = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply.get())),
                    xcb_get_property_value_length(reply.get()));
            if (title == name)
                return window;
            break;
        }
    }
    return std::nullopt;
}

std::vector<xcb_window_t> XDisplay::WindowsOfSize(QSize size, xcb_window_t except) const
{
    std::vector<xcb_window_t> found;
    if (!Valid())
        return found;
    std::vector<xcb_window_t> pending {FRoot};
    while (!pending.empty()) {
        const xcb_window_t window = pending.back();
        pending.pop_back();
        if (window == except)
            continue;
        const auto geometry
            = Own(xcb_get_geometry_reply(FConnection, xcb_get_geometry(FConnection, window), nullptr));
        if (geometry && window != FRoot && geometry->width == size.width()
            && geometry->height == size.height())
            found.push_back(window);
        for (const xcb_window_t child : ChildWindows(window))
            pending.push_back(child);
    }
    return found;
}

QRect XDisplay::Geometry(xcb_window_t window) const
{
    const auto geometry
        = Own(xcb_get_geometry_reply(FConnection, xcb_get_geometry(FConnection, window), nullptr));
    if (!geometry)
        return {};
    const auto origin = Own(xcb_translate_coordinates_reply(
        FConnection, xcb_translate_coordinates(FConnection, window, FRoot, 0, 0), nullptr));
    if (!origin)
        return {};
    return {origin->dst_x, origin->dst_y, geometry->width, geometry->height};
}

QRect XDisplay::FrameGeometry(xcb_window_t window) const
{
    // The frame is the window's ancestor just below the root.
    xcb_window_t top = window;
    for (;;) {
        const auto tree = Own(xcb_query_tree_reply(FConnection, xcb_query_tree(FConnection, top), nullptr));
        if (!tree)
            return {};
        if (tree->parent == FRoot || tree->parent == XCB_WINDOW_NONE)
            break;
        top = tree->parent;
    }
    return Geometry(top);
}

QList<QRect> XDisplay::Children(xcb_window_t window) const
{
    QList<QRect> children;
    for (const xcb_window_t child : ChildWindows(window)) {
        const auto geometry
            = Own(xcb_get_geometry_reply(FConnection, xcb_get_geometry(FConnection, child), nullptr));
        if (geometry)
            children.append(QRect(geometry->x, geometry->y, geometry->width, geometry->height));
    }
    return children;
}

QImage XDisplay::Pixels(xcb_drawable_t drawable, const QRect& rect) const
{
    const auto image = Own(xcb_get_image_reply(FConnection,
        xcb_get_image(FConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, static_cast<int16_t>(rect.x()),
            static_cast<int16_t>(rect.y()), static_cast<uint16_t>(rect.width()),
            static_cast<uint16_t>(rect.height()), ~0U),
        nullptr));
    // 24 bits deep, 32 per pixel: blue, green, red and a byte unused, as
    // Qt's RGB32 on a little-endian machine.
    const qsizetype bytesPerLine = qsizetype {rect.width()} * 4;
    if (!image || image->depth != 24
        || xcb_get_image_data_length(image.get()) != bytesPerLine * rect.height())
        return {};
    return QImage(
        xcb_get_image_data(image.get()), rect.width(), rect.height(), bytesPerLine, QImage::Format_RGB32)
        .copy();
}

QImage XDisplay::Picture(xcb_window_t window) const
{
    const auto geometry
        = Own(xcb_get_geometry_reply(FConnection, xcb_get_geometry(FConnection, window), nullptr));
    if (!geometry)
        return {};
    return Pixels(window, QRect(0, 0, geometry->width, geometry->height));
}

QImage XDisplay::Grab(const QRect& rect) const
{
    return Pixels(FRoot, rect);
}

void XDisplay::RequestClose(xcb_window_t window) const
{
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = Atom("WM_PROTOCOLS");
    message.data.data32[0] = Atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(FConnection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(FConnection);
}
