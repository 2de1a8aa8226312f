#include "platform/qt/qt_native.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>
#include <QtGlobal>

#include <optional>

namespace {

// The property of a widget whose class does not give the role it is to have
// for screen readers, which holds that role.
constexpr char RoleProperty[] = "pyramidAccessibleRole";

// The role a widget is given where its class gives another: a plain widget is
// a mere "client" area (AT-SPI's "filler"). A push button's class gives its
// role, and the actions that go with it, itself.
//
// A picture is a graphic, AT-SPI's "image", which screen readers name with
// its role ("Pyramid image"): Orca speaks an "animation" by its name alone,
// which does not tell the listener that it is a picture.
std::optional<QAccessible::Role> RoleOverride(Native::TAccessibleRole role)
{
    switch (role) {
    case Native::TAccessibleRole::Frame:
        return QAccessible::Window;
    case Native::TAccessibleRole::Picture:
        return QAccessible::Graphic;
    case Native::TAccessibleRole::PushButton:
        break;
    }
    return std::nullopt;
}

// Qt asks its factories for a widget's interface before it makes one of its
// own: widgets with a role of their own get a plain widget's with that role.
QAccessibleInterface* WidgetWithRole(const QString&, QObject* object)
{
    auto* const widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr)
        return nullptr;
    const QVariant role = widget->property(RoleProperty);
    if (!role.isValid())
        return nullptr;
    return new QAccessibleWidget(widget, static_cast<QAccessible::Role>(role.toInt()));
}

// Gives widget role, before Qt makes its interface.
void SetRole(QWidget* widget, QAccessible::Role role)
{
    static const bool installed = [] {
        QAccessible::installFactory(WidgetWithRole);
        return true;
    }();
    (void)installed;
    widget->setProperty(RoleProperty, static_cast<int>(role));
}

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
// The name of a form's notification, a child widget of no size.
constexpr char NotificationName[] = "pyramidNotification";
#endif

} // namespace

void QtMakeAccessible(QWidget* widget, const Native::TAccessible& accessible)
{
    if (const std::optional<QAccessible::Role> role = RoleOverride(accessible.Role))
        SetRole(widget, *role);
    // A window is named by its title, as Qt does of itself: the command line
    // may give it another (-qwindowtitle).
    if (accessible.Role != Native::TAccessibleRole::Frame)
        widget->setAccessibleName(QString::fromStdString(accessible.Name));
    widget->setAccessibleDescription(QString::fromStdString(accessible.Description));
}

void QtAnnounce(QWidget* widget, const QString& text)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Qt's announcement: screen readers say it whatever has the focus, and
    // nothing in the tree changes.
    QAccessibleAnnouncementEvent announcement(widget, text);
    announcement.setPoliteness(QAccessible::AnnouncementPoliteness::Polite);
    QAccessible::updateAccessibility(&announcement);
#else
    // Qt before 6.8 has no announcement, and tells a changed name or
    // description with the object where the new text belongs, which Orca
    // cannot speak: the one thing of Qt's that screen readers say wherever
    // the focus is, is a notification that appears. The form's holds the
    // text, has no size and takes no focus: nothing can be seen of it.
    QWidget* const form = widget->window();
    auto* notification
        = form->findChild<QWidget*>(QLatin1String(NotificationName), Qt::FindDirectChildrenOnly);
    if (notification == nullptr) {
        notification = new QWidget(form);
        notification->setObjectName(QLatin1String(NotificationName));
        SetRole(notification, QAccessible::Notification);
        notification->setFocusPolicy(Qt::NoFocus);
        notification->setAttribute(Qt::WA_TransparentForMouseEvents);
        notification->setGeometry(0, 0, 0, 0);
    }
    notification->hide();
    notification->setAccessibleName(text);
    notification->show();
#endif
}
