#pragma once

// The keys a user may press on the focused button: Space, Return and the
// keypad's Enter press it, a letter does not. Each is named as X names it
// (as xdotool takes it) and as a browser describes it.

#include <QString>
#include <QTest>

struct ButtonKey {
    const char* row;
    const char* xName;
    // The browser's description: the key's value, its place on the
    // keyboard, its Windows key code, the text it types, and where on the
    // keyboard it lies (3: the numeric keypad).
    const char* key;
    const char* code;
    int keyCode;
    const char* text;
    int location;
    bool presses;
};

inline constexpr ButtonKey ButtonKeys[] = {
    {"Space", "space", " ", "Space", 32, " ", 0, true},
    {"Return", "Return", "Enter", "Enter", 13, "\r", 0, true},
    {"keypad Enter", "KP_Enter", "Enter", "NumpadEnter", 13, "\r", 3, true},
    {"a letter", "a", "a", "KeyA", 65, "a", 0, false},
};

// The rows of a test's data table: key (its X name), and whether it presses
// the button.
inline void AddButtonKeyRows()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("presses");
    for (const ButtonKey& key : ButtonKeys)
        QTest::newRow(key.row) << QString::fromLatin1(key.xName) << key.presses;
}
