#include "tests/support/x11.h"

#include <QGuiApplication>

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
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        FConnection = x11->connection();
    if (FConnection != nullptr)
        FRoot = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data->root;
}

XDisplay::XDisplay(const QString& name)
{
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(name.toLocal8Bit().constData(), &screen);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return;
    }
    FConnection = connection;
    FOwned = true;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(FConnection));
    for (int i = 0; i < screen; ++i)
        xcb_screen_next(&screens);
    FRoot = screens.data->root;
}

XDisplay::~XDisplay()
{
    if (FOwned)
        xcb_disconnect(FConnection);
}

xcb_atom_t XDisplay::Atom(const char* name) const
{
    const auto cookie = xcb_intern_atom(FConnection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    const auto reply = Own(xcb_intern_atom_reply(FConnection, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t {XCB_ATOM_NONE};
}

std::vector<xcb_window_t> XDisplay::Children(xcb_window_t window) const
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
    for (const xcb_window_t window : Children(FRoot)) {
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
        for (const xcb_window_t child : Children(window))
            pending.push_back(child);
    }
    return found;
}

std::optional<QRect> XDisplay::Geometry(xcb_window_t window) const
{
    const auto geometry
        = Own(xcb_get_geometry_reply(FConnection, xcb_get_geometry(FConnection, window), nullptr));
    if (!geometry)
        return std::nullopt;
    const auto origin = Own(xcb_translate_coordinates_reply(
        FConnection, xcb_translate_coordinates(FConnection, window, FRoot, 0, 0), nullptr));
    if (!origin)
        return std::nullopt;
    return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

QImage XDisplay::Picture(xcb_window_t window) const
{
    const auto geometry
        = Own(xcb_get_geometry_reply(FConnection, xcb_get_geometry(FConnection, window), nullptr));
    if (!geometry || geometry->depth != 24)
        return {};
    const auto image = Own(xcb_get_image_reply(FConnection,
        xcb_get_image(
            FConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, geometry->width, geometry->height, ~0u),
        nullptr));
    const int bytes = image ? xcb_get_image_data_length(image.get()) : 0;
    if (bytes != geometry->width * geometry->height * 4)
        return {};
    // 24 bits deep, 32 per pixel: blue, green, red and a byte unused, as
    // Qt's RGB32 on a little-endian machine.
    const auto bytesPerLine = static_cast<qsizetype>(geometry->width) * 4;
    return QImage(xcb_get_image_data(image.get()), geometry->width, geometry->height, bytesPerLine,
        QImage::Format_RGB32)
        .copy();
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
