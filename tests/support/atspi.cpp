/*
 * Switches accessibility on over D-Bus, then reads other programs' accessibility trees through
 * libatspi into values that own their references. Enable must succeed before the rest is used,
 * since it makes the connection. Applications gives the roots; Find and Describe walk down from a
 * node through Children, asking libatspi afresh at each step, so no copy of the tree is kept.
 * Errors from reads are dropped, leaving only an empty or missing result.
 */
#include "tests/support/atspi.h"

#include <atspi/atspi.h>
#include <gio/gio.h>

#include <cstdlib>

namespace AtSpi {

namespace {

    // A string libatspi gives, freed; empty where it gave none.
    std::string Taken(gchar* text, GError* error)
    {
        // Both pointers are spent after this call, so a caller that reuses its error variable must
        // set it to null first. A failed read and an empty text look the same in the result.
        if (error != nullptr)
            g_error_free(error);
        if (text == nullptr)
            return {};
        std::string taken(text);
        g_free(text);
        return taken;
    }

} // namespace

bool Enable(std::string& reason)
{
    // GIO can find a session bus by other means when this variable is unset, perhaps the user's
    // own desktop session, so the setting below is not touched without it.
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) {
        reason = "no D-Bus session bus of the test's own (run it under dbus-run-session)";
        return false;
    }
    // The property a desktop sets when a screen reader or another assistive
    // tool starts; the accessibility bus's launcher keeps it, and toolkits
    // read it as they start.
    GError* error = nullptr;
    GDBusConnection* session = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (session == nullptr) {
        reason = error != nullptr ? error->message : "no session bus";
        g_clear_error(&error);
        return false;
    }
    // Set takes an interface, a property and a value wrapped as a variant, hence (ssv). The call
    // consumes the floating parameters, so only the reply is left to free. It waits at most 10000
    // ms.
    GVariant* reply = g_dbus_connection_call_sync(session, "org.a11y.Bus", "/org/a11y/bus",
        "org.freedesktop.DBus.Properties", "Set",
        g_variant_new("(ssv)", "org.a11y.Status", "IsEnabled", g_variant_new_boolean(TRUE)), nullptr,
        G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, &error);
    g_object_unref(session);
    if (reply == nullptr) {
        reason = std::string("the accessibility bus could not be turned on: ")
            + (error != nullptr ? error->message : "no reason given");
        g_clear_error(&error);
        return false;
    }
    g_variant_unref(reply);
    // 0 means newly connected and 1 already initialised, so enabling twice in one process also
    // succeeds.
    if (atspi_init() > 1) {
        reason = "libatspi could not connect to the accessibility bus";
        return false;
    }
    return true;
}

Node::Node(AtspiAccessible* object)
    : FObject(static_cast<AtspiAccessible*>(g_object_ref(object)))
{
}

Node::Node(const Node& other)
    : Node(other.FObject)
{
}

Node& Node::operator=(const Node& other)
{
    if (this != &other) {
        g_object_ref(other.FObject);
        g_object_unref(FObject);
        FObject = other.FObject;
    }
    return *this;
}

Node::~Node()
{
    g_object_unref(FObject);
}

std::string Node::Name() const
{
    return Text(atspi_accessible_get_name);
}

std::string Node::Description() const
{
    return Text(atspi_accessible_get_description);
}

bool Node::Is(AtSpi::Role role) const
{
    GError* error = nullptr;
    const AtspiRole is = atspi_accessible_get_role(FObject, &error);
    g_clear_error(&error);
    switch (role) {
    case Role::Frame:
        return is == ATSPI_ROLE_FRAME;
    case Role::PushButton:
        return is == ATSPI_ROLE_PUSH_BUTTON;
    case Role::Image:
        return is == ATSPI_ROLE_IMAGE;
    }
    return false;
}

std::string Node::RoleName() const
{
    GError* error = nullptr;
    const AtspiRole role = atspi_accessible_get_role(FObject, &error);
    g_clear_error(&error);
    auto* const roles = static_cast<GEnumClass*>(g_type_class_ref(ATSPI_TYPE_ROLE));
    const GEnumValue* const value = g_enum_get_value(roles, role);
    // The nick belongs to the enum class, so it is copied before the class reference is dropped. A
    // number the enum does not list gives an empty string.
    std::string nick = value != nullptr ? value->value_nick : "";
    g_type_class_unref(roles);
    return nick;
}

std::string Node::Describe(int depth) const
{
    // Two spaces for each level: an image named Logo at depth 1 gives two spaces, then image
    // "Logo". A parent's line comes before its children's.
    std::string lines
        = std::string(2 * static_cast<std::size_t>(depth), ' ') + RoleName() + " \"" + Name() + "\"\n";
    for (const Node& child : Children())
        lines += child.Describe(depth + 1);
    return lines;
}

std::string Node::Text(gchar* (*get)(AtspiAccessible*, GError**)) const
{
    GError* error = nullptr;
    gchar* text = get(FObject, &error);
    return Taken(text, error);
}

std::vector<Node> Node::Children() const
{
    std::vector<Node> children;
    GError* error = nullptr;
    const gint count = atspi_accessible_get_child_count(FObject, &error);
    g_clear_error(&error);
    for (gint i = 0; i < count; ++i) {
        AtspiAccessible* child = atspi_accessible_get_child_at_index(FObject, i, &error);
        g_clear_error(&error);
        // A child can vanish between the count and this call. It is skipped, so positions in the
        // result may differ from libatspi's child indices.
        if (child == nullptr)
            continue;
        children.emplace_back(child);
        g_object_unref(child);
    }
    return children;
}

std::vector<std::string> Node::Actions() const
{
    std::vector<std::string> actions;
    AtspiAction* action = atspi_accessible_get_action_iface(FObject);
    if (action == nullptr)
        return actions;
    GError* error = nullptr;
    const gint count = atspi_action_get_n_actions(action, &error);
    g_clear_error(&error);
    for (gint i = 0; i < count; ++i) {
        gchar* name = atspi_action_get_action_name(action, i, &error);
        // A name that could not be read is still added, as an empty string, so that position i
        // stays action number i, which Do relies on.
        actions.push_back(Taken(name, error));
        error = nullptr;
    }
    g_object_unref(action);
    return actions;
}

bool Node::Do(const std::string& action) const
{
    const std::vector<std::string> names = Actions();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] != action)
            continue;
        AtspiAction* actions = atspi_accessible_get_action_iface(FObject);
        GError* error = nullptr;
        // The position in the list serves as libatspi's action index. Where two actions share a
        // name, the first is done and its result is final.
        const bool done = atspi_action_do_action(actions, static_cast<gint>(i), &error);
        g_clear_error(&error);
        g_object_unref(actions);
        return done;
    }
    return false;
}

std::optional<TBounds> Node::OnScreen() const
{
    AtspiComponent* component = atspi_accessible_get_component_iface(FObject);
    if (component == nullptr)
        return std::nullopt;
    GError* error = nullptr;
    AtspiRect* rect = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, &error);
    g_object_unref(component);
    g_clear_error(&error);
    if (rect == nullptr)
        return std::nullopt;
    const TBounds extents {rect->x, rect->y, rect->width, rect->height};
    g_free(rect);
    return extents;
}

std::optional<Node> Node::Find(AtSpi::Role role) const
{
    // The node itself is tested first, then each child's whole subtree in turn, so a match deep
    // under the first child wins over the second child itself.
    if (Is(role))
        return *this;
    for (const Node& child : Children())
        if (std::optional<Node> found = child.Find(role))
            return found;
    return std::nullopt;
}

std::vector<Node> Applications()
{
    AtspiAccessible* desktop = atspi_get_desktop(0);
    std::vector<Node> applications = Node(desktop).Children();
    g_object_unref(desktop);
    return applications;
}

struct DescriptionChanges::Listener {
    AtspiEventListener* listener = nullptr;
};

namespace {

    constexpr char DescriptionChanged[] = "object:property-change:accessible-description";

} // namespace

DescriptionChanges::DescriptionChanges()
    : FListener(std::make_unique<Listener>())
{
    // A C callback cannot capture, so the list travels as the user data pointer. That is the
    // address of FSeen, which must stay valid until the destructor deregisters the listener.
    FListener->listener = atspi_event_listener_new(
        [](AtspiEvent* event, void* seen) {
            // The description is asked for while handling the event, not taken from it, so two
            // quick changes may both be recorded with the later text.
            const Node source(event->source);
            static_cast<std::vector<std::string>*>(seen)->push_back(
                source.Name() + ": " + source.Description());
            g_boxed_free(ATSPI_TYPE_EVENT, event);
        },
        &FSeen, nullptr);
    GError* error = nullptr;
    atspi_event_listener_register(FListener->listener, DescriptionChanged, &error);
    g_clear_error(&error);
}

DescriptionChanges::~DescriptionChanges()
{
    GError* error = nullptr;
    atspi_event_listener_deregister(FListener->listener, DescriptionChanged, &error);
    g_clear_error(&error);
    g_object_unref(FListener->listener);
}

} // namespace AtSpi
