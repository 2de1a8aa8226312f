// pyramid.exe copied into a folder that also holds DLLs named as libraries
// that come with Windows (opengl32.dll, glu32.dll, winmm.dll, and oleacc.dll,
// ole32.dll and oleaut32.dll, which it loads when a screen reader asks for
// its drawing area), as a Downloads folder may: under Wine told to prefer
// such native files to its own (WINEDLLOVERRIDES=...=n,b), the program must
// load none of them, and still run, draw, and answer the screen reader. Each
// planted DLL leaves a mark beside itself when it is loaded
// (tests/windows/planted_library.cpp).

#include "tests/support/layout.h"
#include "tests/support/wine.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class WinePlantedLibraryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("this test drives the program through an X server");
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(), "xdotool");
        Wine::EndSession(QStringLiteral(PYRAMID_WINE_PREFIX));
    }

    void cleanupTestCase() { Wine::EndSession(QStringLiteral(PYRAMID_WINE_PREFIX)); }

    // Started from that folder, as a double click in it would.
    void plantedLibrariesAreNotLoaded()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString executable = folder.filePath(QStringLiteral("pyramid.exe"));
        QVERIFY(QFile::copy(QStringLiteral(PYRAMID_WINDOWS_EXECUTABLE), executable));
        const QStringList planted {QStringLiteral("opengl32.dll"), QStringLiteral("glu32.dll"),
            QStringLiteral("winmm.dll"), QStringLiteral("oleacc.dll"), QStringLiteral("ole32.dll"),
            QStringLiteral("oleaut32.dll")};
        for (const QString& name : planted)
            QVERIFY(QFile::copy(QStringLiteral(PYRAMID_PLANTED_LIBRARY), folder.filePath(name)));

        const auto loaded = [&] {
            return QDir(folder.path())
                .entryList({QStringLiteral("*.loaded")}, QDir::Files)
                .join(QStringLiteral(", "));
        };

        const XDisplay display;
        QProcessEnvironment environment = Wine::Environment(QStringLiteral(PYRAMID_WINE_PREFIX));
        environment.insert(QStringLiteral("WINEDLLOVERRIDES"),
            QStringLiteral("opengl32,glu32,winmm,oleacc,ole32,oleaut32=n,b"));
        Wine::Program pyramid(executable, {}, environment, folder.path());
        const std::optional<Wine::Form> form = Wine::WaitForForm(display, Designed::Caption());
        if (!form)
            QFAIL(qPrintable(QStringLiteral("no window Form1 appeared; loaded: ") + loaded()
                + QStringLiteral("; ") + pyramid.Result(1000).Describe()));

        const QPoint button = form->client.topLeft() + Designed::Button().center();
        QVERIFY(display.Run(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(button.x()),
                QString::number(button.y()), QStringLiteral("click"), QStringLiteral("1")}));
        QVERIFY2(Wine::WaitForTickShown(display, *form, Designed::Area(), 0),
            "the drawing area does not show the pyramid of any of the first ticks");
        // A screen reader, from its own folder, with Wine's own libraries.
        const ProcessResult read = Wine::Program(QStringLiteral(PYRAMID_READ_ACCESSIBLE), {},
            Wine::Environment(QStringLiteral(PYRAMID_WINE_PREFIX)))
                                       .Result(40000);
        QVERIFY2(read.ExitedWith(0), qPrintable(read.Describe()));
        const TComponentLayout& area = Designed::Component(TComponentKind::OpenGLControl);
        QVERIFY2(read.standardOutput.contains(Designed::Text(area.AnimatedDescription)),
            qPrintable(read.Describe()));

        display.RequestClose(form->window);
        const ProcessResult ended = pyramid.Result(20000);
        QVERIFY2(ended.ExitedWith(0), qPrintable(ended.Describe()));
        QCOMPARE(ended.standardError, QString());
        QVERIFY2(loaded().isEmpty(), qPrintable(QStringLiteral("loaded: ") + loaded()));
    }
};

QTEST_MAIN(WinePlantedLibraryTest)
#include "wine_planted_library_test.moc"
