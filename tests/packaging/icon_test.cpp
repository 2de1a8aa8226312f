// The icon's images against their source: each PNG size is what
// scripts/make-icons.sh makes from icons/pyramid.svg, and the Windows icon
// holds the same sizes at 32 bits per pixel.

#include "tests/support/installation.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>

// Runs the icon script into a scratch folder and compares each PNG it makes with the stored one,
// then reads the stored Windows icon's listing and compares its sizes. Both tests take their sizes
// from IconSizes() and share no other state, so either can run alone.
class IconTest : public QObject {
    Q_OBJECT

private slots:
    void imagesAreMadeFromTheirSource()
    {
        if (!HasTool("rsvg-convert") || !HasTool("icotool"))
            return;
        QTemporaryDir made;
        const ProcessResult run = Command(SourceFile(QStringLiteral("scripts/make-icons.sh")), {made.path()});
        QVERIFY2(run.ExitedWith(0), qPrintable(run.Describe()));

        for (int size : IconSizes()) {
            // A file the script did not make loads as a null image of size 0 by 0, so it fails at
            // the size check below.
            const QImage image(made.filePath(QStringLiteral("pyramid-%1.png").arg(size)));
            QCOMPARE(image.size(), QSize(size, size));
            QVERIFY(image.hasAlphaChannel());
            QCOMPARE(image.depth(), 32);
            // Rendering may differ by a shade between versions of the converter.
            QVERIFY2(Difference(image, SourceIcon(size)) <= 2,
                qPrintable(QStringLiteral("icons/pyramid-%1.png is not what scripts/make-icons.sh makes from "
                                          "icons/pyramid.svg")
                               .arg(size)));
        }
    }

    void windowsIconHoldsEverySize()
    {
        if (!HasTool("icotool"))
            return;
        const ProcessResult listing = Command(QStringLiteral("icotool"),
            {QStringLiteral("--list"), SourceFile(QStringLiteral("icons/pyramid.ico"))});
        QVERIFY2(listing.ExitedWith(0), qPrintable(listing.Describe()));
        QList<int> sizes;
        // An entry at another depth does not match and is passed over, so a size held only at 8
        // bits is missing from the final comparison.
        const QRegularExpression entry(QStringLiteral("--width=(\\d+) --height=(\\d+) --bit-depth=32"));
        for (auto match = entry.globalMatch(listing.standardOutput); match.hasNext();) {
            const QRegularExpressionMatch one = match.next();
            QCOMPARE(one.captured(1), one.captured(2));
            sizes.append(one.captured(1).toInt());
        }
        // Lists compare position by position, so this relies on IconSizes() running from largest
        // to smallest; a size listed twice stays in and fails.
        std::sort(sizes.begin(), sizes.end(), std::greater<>());
        QCOMPARE(sizes, IconSizes());
    }
};

QTEST_GUILESS_MAIN(IconTest)
#include "icon_test.moc"
