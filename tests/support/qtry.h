#pragma once

// Qt's QTRY_* macros wait for a condition while events are handled. Since Qt
// 6.8 they take their timeout as std::chrono::milliseconds and keep its
// count, a 64-bit integer, in ints of their own: -Wconversion reports that
// inside Qt's own expansion, at every use. PYRAMID_QTRY(QTRY_...(...)) runs
// one of them with that warning off for its own statement alone.

#include <QTest>

#define PYRAMID_QTRY(...)                                                                                    \
    QT_WARNING_PUSH QT_WARNING_DISABLE_GCC("-Wconversion") QT_WARNING_DISABLE_CLANG("-Wshorten-64-to-32")    \
        __VA_ARGS__;                                                                                         \
    QT_WARNING_POP
