#include "platform/qt/qt_native.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>

#include <optional>

namespace {

// The property of a widget whose class does not give the role it is to have
// for screen readers, which holds that role.
constexpr char RoleProperty[] = "pyramidAccessibleRole";

// The role a widget is given where its class gives another: a plain widget is
// a mere "client" area (AT-SPI's "filler"). A push button's class gives its
// role, and the actions that go with it, itself.
std::optional<QAccessible::Role> RoleOverride(Native::TAccessibleRole role)
{
    switch (role) {
    case Native::TAccessibleRole::Frame:
        return QAccessible::Window;
    case Native::TAccessibleRole::Animation:
        return QAccessible::Animation;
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

} // namespace

void QtMakeAccessible(QWidget* widget, const Native::TAccessible& accessible)
{
    if (const std::optional<QAccessible::Role> role = RoleOverride(accessible.Role)) {
        static const bool installed = [] {
            QAccessible::installFactory(WidgetWithRole);
            return true;
        }();
        (void)installed;
        widget->setProperty(RoleProperty, static_cast<int>(*role));
    }
    // A window is named by its title, as Qt does of itself: the command line
    // may give it another (-qwindowtitle).
    if (accessible.Role != Native::TAccessibleRole::Frame)
        widget->setAccessibleName(QString::fromStdString(accessible.Name));
    widget->setAccessibleDescription(QString::fromStdString(accessible.Description));
}
