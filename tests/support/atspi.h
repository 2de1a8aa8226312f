#pragma once

// What a screen reader reads on Linux: the accessibility tree of AT-SPI, as
// its client library (libatspi) gives it, and the events it sends. The
// session's D-Bus bus must be the test's own; Enable() turns accessibility
// on there, as a desktop does when a screen reader starts.

#include "platform/layout.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct _AtspiAccessible;
struct _GError;

namespace AtSpi {

// Turns accessibility on in this session (which starts its accessibility
// bus) and connects to it; false, with why in reason, where it cannot.
bool Enable(std::string& reason);

// The roles the tests look for (AT-SPI's names for some of them differ
// between its versions: a push button is "push button" or "button").
enum class Role {
    Frame,
    PushButton,
    Image,
};

// One object of the tree: an application, a window, a control.
class Node {
public:
    explicit Node(_AtspiAccessible* object); // takes a reference of its own
    ~Node();
    Node(const Node& other);
    Node& operator=(const Node& other);

    std::string Name() const;
    std::string Description() const;
    bool Is(Role role) const;
    // The role as AT-SPI's list of roles names it: "frame", "animation", ...
    std::string RoleName() const;
    std::vector<Node> Children() const;
    // The names of the actions it offers ("Press", ...), and doing one of
    // them; false when it has none of that name, or it failed.
    std::vector<std::string> Actions() const;
    bool Do(const std::string& action) const;
    // Where it is on the screen, in the screen's pixels.
    std::optional<TBounds> OnScreen() const;

    // The first descendant (or itself) of that role, if any.
    std::optional<Node> Find(Role role) const;
    // The role and name of it and of each of its descendants, a line each,
    // indented by depth, for a failure message.
    std::string Describe(int depth = 0) const;

private:
    // A text libatspi gives of the object.
    std::string Text(char* (*get)(_AtspiAccessible*, _GError**)) const;

    _AtspiAccessible* FObject;
};

// The applications on the desktop.
std::vector<Node> Applications();

// The objects whose description changed, with their new description, as
// AT-SPI reports them, from the moment one exists; the events come with
// the event loop.
class DescriptionChanges {
public:
    DescriptionChanges();
    ~DescriptionChanges();
    DescriptionChanges(const DescriptionChanges&) = delete;
    DescriptionChanges& operator=(const DescriptionChanges&) = delete;

    // "NAME: DESCRIPTION", one line each, in the order reported.
    const std::vector<std::string>& Seen() const { return FSeen; }

private:
    struct Listener;
    std::unique_ptr<Listener> FListener;
    std::vector<std::string> FSeen;
};

} // namespace AtSpi
