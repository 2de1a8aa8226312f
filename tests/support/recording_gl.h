#pragma once

#include "platform/gl_binding.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>

// A GLFunctions table that writes down every call instead of drawing.
//
// Each call is kept as one line: its name and its arguments, floating-point
// ones in hexadecimal ("%a", so equal lines mean equal bits) with an "f"
// after 32-bit ones, enums and bit masks as hexadecimal integers.
namespace RecordingGL {

// The table; calls through it are appended to Calls().
GLFunctions Table();
QStringList& Calls();

inline QString Arg(float value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%af", static_cast<double>(value));
    return QString::fromLatin1(text);
}

inline QString Arg(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%a", value);
    return QString::fromLatin1(text);
}

inline QString Arg(unsigned int value)
{
    return QStringLiteral("0x") + QString::number(value, 16);
}

inline QString Arg(int value)
{
    return QString::number(value);
}

// The line a call of name with these arguments leaves.
template <typename... Args> QString Call(const char* name, Args... args)
{
    QStringList parts {Arg(args)...};
    return QString::fromLatin1(name) + QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// Empty when the two call streams are equal; otherwise says where they part.
inline QString FirstDifference(const QStringList& actual, const QStringList& expected)
{
    for (qsizetype i = 0; i < std::max(actual.size(), expected.size()); ++i) {
        const QString got = i < actual.size() ? actual[i] : QStringLiteral("(nothing)");
        const QString want = i < expected.size() ? expected[i] : QStringLiteral("(nothing)");
        if (got != want)
            return QStringLiteral("call %1: got %2, expected %3").arg(i).arg(got, want);
    }
    return {};
}

} // namespace RecordingGL
