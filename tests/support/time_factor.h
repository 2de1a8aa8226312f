#pragma once

// What holds only at the machine's native speed (a first frame within a
// second and a half of a press, say) is held to its bound multiplied by
// PYRAMID_TIME_FACTOR, a whole number above 0 that a run under emulation sets
// (scripts/test-release.sh --arch, which says so). Not set, the factor is 1:
// the native bound, loosened nowhere else.

#include <QByteArray>
#include <QtGlobal>

#include <optional>

// The factor, or nothing where PYRAMID_TIME_FACTOR is not a whole number
// above 0 (written as scripts/test.sh takes it: digits, the first not 0).
inline std::optional<int> TimeFactor()
{
    const QByteArray text = qgetenv("PYRAMID_TIME_FACTOR");
    if (text.isEmpty())
        return 1;
    if (text.startsWith('0') || text.size() > 6)
        return std::nullopt;
    int factor = 0;
    for (const char digit : text) {
        if (digit < '0' || digit > '9')
            return std::nullopt;
        factor = factor * 10 + (digit - '0');
    }
    return factor;
}

// A bound at native speed, in milliseconds, stretched by the factor (by 1
// where PYRAMID_TIME_FACTOR is not a whole number above 0: a test that
// stretches its bounds refuses such a factor at its start).
inline int Stretched(int milliseconds)
{
    return milliseconds * TimeFactor().value_or(1);
}
