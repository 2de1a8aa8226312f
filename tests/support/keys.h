#pragma once

// The keys a user may press on the focused button, by their X names (as
// xdotool takes them): Space, Return and the keypad's Enter press it, a
// letter does not.

#include <QString>
#include <QTest>

// The rows of a test's data table: key, and whether it presses the button.
inline void AddButtonKeyRows()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("presses");
    QTest::newRow("Space") << QStringLiteral("space") << true;
    QTest::newRow("Return") << QStringLiteral("Return") << true;
    QTest::newRow("keypad Enter") << QStringLiteral("KP_Enter") << true;
    QTest::newRow("a letter") << QStringLiteral("a") << false;
}
