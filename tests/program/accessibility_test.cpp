// The real program as a screen reader on Linux reads it: through AT-SPI, on
// the accessibility bus of the test's own D-Bus session (the test runs under
// dbus-run-session), with accessibility turned on as a desktop turns it on
// when a screen reader starts. What each object is called and what it says
// come from the form's layout; the button is pressed through AT-SPI, as a
// screen reader's user presses it, and the picture is then looked at.

#include "tests/support/atspi.h"
#include "tests/support/layout.h"
#include "tests/support/picture.h"
#include "tests/support/process.h"
#include "tests/support/pyramid_model.h"
#include "tests/support/qtry.h"
#include "tests/support/screen.h"

#include <QGuiApplication>
#include <QTest>

#include <optional>
#include <string>

namespace {

std::string Text(std::string_view text)
{
    return std::string(text);
}

// The program's form as AT-SPI gives it, once the program has started and
// its window is shown; nothing if it does not appear within ten seconds.
std::optional<AtSpi::Node> StartedForm(ChildProcess& program)
{
    program.start(QStringLiteral(PYRAMID_EXECUTABLE), {});
    if (!program.waitForStarted())
        return std::nullopt;
    std::optional<AtSpi::Node> form;
    // What the wait found is kept in form.
    (void)QTest::qWaitFor(
        [&form] {
            for (const AtSpi::Node& application : AtSpi::Applications())
                if (application.Name() == "pyramid")
                    for (const AtSpi::Node& window : application.Children())
                        if (window.Name() == Text(Unit1Layout.Caption) && window.OnScreen())
                            form = window;
            return form.has_value();
        },
        10000);
    return form;
}

} // namespace

Q_DECLARE_METATYPE(AtSpi::Role)

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("this test reads the program's window on an X server");
        std::string reason;
        QVERIFY2(AtSpi::Enable(reason), reason.c_str());
    }

    // What a screen reader is told of the window and its controls: the role,
    // the name and the description of each, and where the drawing area is.
    void eachControlHasItsRoleNameAndDescription_data()
    {
        QTest::addColumn<AtSpi::Role>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        const auto row
            = [](const char* what, AtSpi::Role role, std::string_view name, std::string_view description) {
                  QTest::newRow(what) << role << Designed::Text(name) << Designed::Text(description);
              };
        row("frame", AtSpi::Role::Frame, Unit1Layout.Caption, "");
        const TComponentLayout& button = Designed::Component(TComponentKind::Button);
        row("push button", AtSpi::Role::PushButton, button.Caption, "");
        const TComponentLayout& area = Designed::Component(TComponentKind::OpenGLControl);
        row("image", AtSpi::Role::Image, area.AccessibleName, area.AccessibleDescription);
    }

    void eachControlHasItsRoleNameAndDescription()
    {
        QFETCH(AtSpi::Role, role);
        QFETCH(QString, name);
        QFETCH(QString, description);
        ChildProcess program;
        const std::optional<AtSpi::Node> form = StartedForm(program);
        QVERIFY2(form, "no window Form1 of an application pyramid in the AT-SPI tree");
        const std::optional<AtSpi::Node> found = form->Find(role);
        QVERIFY2(found,
            qPrintable(QStringLiteral("the window holds nothing of the role ")
                + QString::fromUtf8(QTest::currentDataTag()) + QStringLiteral(":\n")
                + QString::fromStdString(form->Describe())));
        QCOMPARE(QString::fromStdString(found->Name()), name);
        QCOMPARE(QString::fromStdString(found->Description()), description);
    }

    // Press, done through AT-SPI as a screen reader's user does it, starts
    // the animation: the drawing area's new description is announced, and the
    // picture appears and turns where AT-SPI says the area is.
    void pressThroughAtSpiStartsTheAnimation()
    {
        ChildProcess program;
        const std::optional<AtSpi::Node> form = StartedForm(program);
        QVERIFY2(form, "no window Form1 of an application pyramid in the AT-SPI tree");
        const std::optional<AtSpi::Node> button = form->Find(AtSpi::Role::PushButton);
        const std::optional<AtSpi::Node> area = form->Find(AtSpi::Role::Image);
        QVERIFY2(button && area, form->Describe().c_str());
        const std::optional<TBounds> extents = area->OnScreen();
        QVERIFY(extents);
        const QRect onScreen = Designed::ToRect(*extents);
        QCOMPARE(onScreen.size(), Designed::Area().size());
        QTest::qWait(300);
        QCOMPARE(CountShowing(GrabScreen(onScreen), PyramidModel::Background()), 0);

        const AtSpi::DescriptionChanges changes;
        QVERIFY2(button->Do("Press"), "the button has no action Press, or it failed");
        const TComponentLayout& layout = Designed::Component(TComponentKind::OpenGLControl);
        const std::string announced = Text(layout.AccessibleName) + ": " + Text(layout.AnimatedDescription);
        PYRAMID_QTRY(QTRY_VERIFY_WITH_TIMEOUT(!changes.Seen().empty(), 3000));
        QCOMPARE(changes.Seen(), std::vector<std::string> {announced});
        QCOMPARE(area->Description(), Text(layout.AnimatedDescription));

        PYRAMID_QTRY(QTRY_VERIFY_WITH_TIMEOUT(ScreenShowsAFrame(onScreen), 3000));
        const QImage one = GrabScreen(onScreen);
        QTest::qWait(350);
        QVERIFY2(one != GrabScreen(onScreen), "the pyramid does not turn");
    }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
