#include "tests/support/private_display.h"

#include <QDeadlineTimer>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t {XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

xcb_window_t Root(xcb_connection_t* connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

bool HasProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property)
{
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_ANY, 0, 1), nullptr);
    const bool has = reply != nullptr && reply->type != XCB_ATOM_NONE;
    std::free(reply);
    return has;
}

} // namespace

PrivateDisplay::~PrivateDisplay()
{
    if (FConnection != nullptr)
        xcb_disconnect(FConnection);
    for (QProcess* process : {&FWindowManager, &FServer}) {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(3000)) {
                process->kill();
                process->waitForFinished();
            }
        }
    }
}

bool PrivateDisplay::Start(const QString& server, const QStringList& arguments)
{
    FServer.setProcessChannelMode(QProcess::SeparateChannels);
    FServer.start(server, QStringList {QStringLiteral("-displayfd"), QStringLiteral("1")} + arguments);
    if (!FServer.waitForStarted()) {
        FError = server + QStringLiteral(" did not start: ") + FServer.errorString();
        return false;
    }
    const QDeadlineTimer deadline(10000);
    while (!FServer.canReadLine() && !deadline.hasExpired() && FServer.state() == QProcess::Running)
        FServer.waitForReadyRead(100);
    const QByteArray number = FServer.readLine().trimmed();
    if (number.isEmpty()) {
        FError = server + QStringLiteral(" gave no display: ")
            + QString::fromLocal8Bit(FServer.readAllStandardError());
        return false;
    }
    FName = QStringLiteral(":") + QString::fromLatin1(number);
    FConnection = xcb_connect(FName.toLatin1().constData(), nullptr);
    if (xcb_connection_has_error(FConnection) != 0) {
        FError = QStringLiteral("cannot connect to ") + FName;
        return false;
    }
    return true;
}

bool PrivateDisplay::StartWindowManager()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), FName);
    FWindowManager.setProcessEnvironment(environment);
    FWindowManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    FWindowManager.setStandardOutputFile(QProcess::nullDevice());
    FWindowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!FWindowManager.waitForStarted()) {
        FError = QStringLiteral("openbox did not start");
        return false;
    }
    const xcb_atom_t check = Atom(FConnection, "_NET_SUPPORTING_WM_CHECK");
    const QDeadlineTimer deadline(10000);
    while (!HasProperty(FConnection, Root(FConnection), check)) {
        if (deadline.hasExpired() || FWindowManager.state() != QProcess::Running) {
            FError = QStringLiteral("openbox does not manage the screen");
            return false;
        }
        QThread::msleep(20);
    }
    return true;
}

QProcessEnvironment PrivateDisplay::Environment(const QString& runtimeDirectory) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), FName);
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDirectory);
    for (const char* name : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
             "QT_ENABLE_HIGHDPI_SCALING", "QT_LOGGING_RULES"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

std::optional<QString> PrivateDisplay::Run(const QString& program, const QStringList& arguments) const
{
    QProcess client;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), FName);
    client.setProcessEnvironment(environment);
    client.start(program, arguments);
    if (!client.waitForFinished(10000) || client.exitStatus() != QProcess::NormalExit
        || client.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(client.readAllStandardOutput()).trimmed();
}

unsigned PrivateDisplay::FindWindow(qint64 pid, const QString& title, int seconds) const
{
    const std::optional<QString> found = Run(QStringLiteral("timeout"),
        {QString::number(seconds), QStringLiteral("xdotool"), QStringLiteral("search"),
            QStringLiteral("--sync"), QStringLiteral("--onlyvisible"), QStringLiteral("--all"),
            QStringLiteral("--pid"), QString::number(pid), QStringLiteral("--name"),
            QLatin1Char('^') + title + QLatin1Char('$')});
    return found ? found->split(QLatin1Char('\n')).first().toUInt() : 0;
}

QRect PrivateDisplay::Geometry(unsigned window) const
{
    xcb_get_geometry_reply_t* geometry
        = xcb_get_geometry_reply(FConnection, xcb_get_geometry(FConnection, window), nullptr);
    xcb_translate_coordinates_reply_t* place = xcb_translate_coordinates_reply(
        FConnection, xcb_translate_coordinates(FConnection, window, Root(FConnection), 0, 0), nullptr);
    QRect rect;
    if (geometry != nullptr && place != nullptr)
        rect = QRect(place->dst_x, place->dst_y, geometry->width, geometry->height);
    std::free(geometry);
    std::free(place);
    return rect;
}

QRect PrivateDisplay::FrameGeometry(unsigned window) const
{
    // The frame is the window's ancestor just below the root.
    const xcb_window_t root = Root(FConnection);
    xcb_window_t top = window;
    for (;;) {
        xcb_query_tree_reply_t* tree
            = xcb_query_tree_reply(FConnection, xcb_query_tree(FConnection, top), nullptr);
        if (tree == nullptr)
            return {};
        const xcb_window_t parent = tree->parent;
        std::free(tree);
        if (parent == root || parent == XCB_WINDOW_NONE)
            break;
        top = parent;
    }
    return Geometry(top);
}

QList<QRect> PrivateDisplay::Children(unsigned window) const
{
    QList<QRect> children;
    xcb_query_tree_reply_t* tree
        = xcb_query_tree_reply(FConnection, xcb_query_tree(FConnection, window), nullptr);
    if (tree == nullptr)
        return children;
    const xcb_window_t* child = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        xcb_get_geometry_reply_t* geometry
            = xcb_get_geometry_reply(FConnection, xcb_get_geometry(FConnection, child[i]), nullptr);
        if (geometry != nullptr)
            children.append(QRect(geometry->x, geometry->y, geometry->width, geometry->height));
        std::free(geometry);
    }
    std::free(tree);
    return children;
}

QImage PrivateDisplay::Grab(const QRect& rect) const
{
    // The screen is 24 bits deep, stored 32 bits a pixel: Qt's RGB32.
    xcb_get_image_reply_t* reply = xcb_get_image_reply(FConnection,
        xcb_get_image(FConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, Root(FConnection),
            static_cast<int16_t>(rect.x()), static_cast<int16_t>(rect.y()),
            static_cast<uint16_t>(rect.width()), static_cast<uint16_t>(rect.height()), ~0U),
        nullptr);
    if (reply == nullptr)
        return {};
    QImage image;
    const qsizetype bytesPerLine = qsizetype {rect.width()} * 4;
    if (reply->depth == 24 && xcb_get_image_data_length(reply) == bytesPerLine * rect.height())
        image = QImage(
            xcb_get_image_data(reply), rect.width(), rect.height(), bytesPerLine, QImage::Format_RGB32)
                    .copy();
    std::free(reply);
    return image;
}

void PrivateDisplay::RequestClose(unsigned window) const
{
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = Atom(FConnection, "WM_PROTOCOLS");
    message.data.data32[0] = Atom(FConnection, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(FConnection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(FConnection);
}
