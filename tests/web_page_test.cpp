// The real page in headless Chromium, served as any static web server would
// serve it, driven and watched from outside as a user would: its title, its
// form, canvas and button where the layout puts them, nothing drawn until
// the button is pressed by a real click or key, then the pyramid as the
// model projects it, turning, and sharp on a screen of twice the density;
// and the browser's own dialog for errors, when WebGL is turned off and when
// a handler fails, answered OK or Cancel.

#include "tests/support/headless_browser.h"
#include "tests/support/keys.h"
#include "tests/support/layout.h"
#include "tests/support/picture.h"
#include "tests/support/pyramid_model.h"
#include "tests/support/static_server.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QTest>

#include <memory>
#include <optional>

namespace {

const QString Chromium = QStringLiteral(PYRAMID_CHROMIUM);
const QString PageFolder = QStringLiteral(PYRAMID_WEB_DIR);

constexpr QSize LargePage {1280, 1024};
const QString ErrorAdvice
    = QStringLiteral("Press OK to ignore the error and go on, or Cancel to end the program.");

// The page's form (the canvas's block), canvas and button as the browser
// lays them out, in CSS pixels; the canvas's drawing buffer in device
// pixels.
struct PageLayout {
    QString title;
    QRect form;
    QRect area;
    QRect button;
    QSize buffer;
    QString caption;
    int tabIndex = -1;
    bool buttonFocused = false;
};

QRect RectOf(const QJsonValue& box)
{
    return {box[0].toInt(), box[1].toInt(), box[2].toInt(), box[3].toInt()};
}

std::optional<PageLayout> LayoutOf(HeadlessBrowser& browser)
{
    const std::optional<QJsonValue> found = browser.Evaluate(QStringLiteral(R"((() => {
        const canvas = document.querySelector('canvas');
        const button = document.querySelector('button');
        const box = element => {
            const r = element.getBoundingClientRect();
            return [r.x, r.y, r.width, r.height];
        };
        return {title: document.title, form: box(canvas.parentElement), area: box(canvas),
            button: box(button), buffer: [canvas.width, canvas.height], caption: button.textContent,
            tabIndex: button.tabIndex, buttonFocused: document.activeElement === button};
    })())"));
    if (!found)
        return std::nullopt;
    return PageLayout {(*found)[QStringLiteral("title")].toString(), RectOf((*found)[QStringLiteral("form")]),
        RectOf((*found)[QStringLiteral("area")]), RectOf((*found)[QStringLiteral("button")]),
        {(*found)[QStringLiteral("buffer")][0].toInt(), (*found)[QStringLiteral("buffer")][1].toInt()},
        (*found)[QStringLiteral("caption")].toString(), (*found)[QStringLiteral("tabIndex")].toInt(),
        (*found)[QStringLiteral("buttonFocused")].toBool()};
}

// Whether the page shows a canvas (and so its form).
const QString CanvasShown = QStringLiteral(
    "!!document.querySelector('canvas') && document.querySelector('canvas').getClientRects().length > 0");

// The page's line about the program.
const QString StatusLine = QStringLiteral("document.getElementById('pyramid-status').textContent");

// The program's page, served and loaded in a new browser of the given
// window size, with its form shown.
struct ShownPage {
    std::unique_ptr<StaticServer> server;
    std::unique_ptr<HeadlessBrowser> browser;
    PageLayout layout;
    QString error; // why it could not be had
};

ShownPage ShowPage(QSize window = LargePage)
{
    ShownPage page;
    page.server = std::make_unique<StaticServer>(PageFolder);
    page.browser = std::make_unique<HeadlessBrowser>(Chromium, window);
    HeadlessBrowser& browser = *page.browser;
    std::optional<PageLayout> layout;
    if (browser.Error().isEmpty() && browser.Navigate(page.server->Url(QStringLiteral("index.html")))
        && browser.WaitUntil(CanvasShown, 20000))
        layout = LayoutOf(browser);
    if (layout)
        page.layout = *layout;
    else
        page.error = browser.Error();
    return page;
}

// The drawing area as the page shows it, in device pixels.
QImage AreaPicture(HeadlessBrowser& browser, const PageLayout& layout)
{
    return browser.Screenshot(layout.area);
}

// Waits up to five seconds for the area to show the frame of a tick from
// first on, on a viewport of that size, in a form of the given size (the
// designed one unless told).
std::optional<int> WaitForTickShown(
    HeadlessBrowser& browser, const PageLayout& layout, int first, QSize viewport, QSize form = {})
{
    QElapsedTimer waited;
    waited.start();
    std::optional<int> tick = TickShown(AreaPicture(browser, layout), first, viewport, form);
    while (!tick && waited.elapsed() < 5000) {
        QTest::qWait(50);
        tick = TickShown(AreaPicture(browser, layout), first, viewport, form);
    }
    return tick;
}

} // namespace

// Nothing written to the page's console as an error, and no exception left
// uncaught.
#define VERIFY_NO_PAGE_ERRORS(browser)                                                                       \
    do {                                                                                                     \
        const QStringList errors = (browser).PageErrors();                                                   \
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QStringLiteral("; "))));                           \
    } while (false)

class WebPageTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(QFileInfo(Chromium).isExecutable(), qPrintable(Chromium));
        QVERIFY2(QFileInfo::exists(PageFolder + QStringLiteral("/index.html")), qPrintable(PageFolder));
    }

    // The form at its designed place in a page that has room for it, moved
    // (never resized) to the page's top-left corner in one that has not; the
    // canvas and the button at their places in it, the button in the tab
    // order and with the keyboard's focus, the canvas's buffer at the
    // device's resolution.
    void layout_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QPoint>("place");
        QTest::newRow("room for the form") << LargePage << Designed::FramePosition();
        QTest::newRow("a small page") << QSize(600, 400) << QPoint(0, 0);
    }

    void layout()
    {
        QFETCH(QSize, window);
        QFETCH(QPoint, place);
        const ShownPage page = ShowPage(window);
        QVERIFY2(page.error.isEmpty(), qPrintable(page.error));
        HeadlessBrowser& browser = *page.browser;
        const PageLayout& layout = page.layout;

        QCOMPARE(layout.title, Designed::Caption());
        QCOMPARE(layout.form, QRect(place, Designed::ClientSize()));
        QCOMPARE(layout.area, Designed::Area().translated(place));
        QCOMPARE(layout.button, Designed::Button().translated(place));
        QCOMPARE(layout.buffer, Designed::Area().size());
        QCOMPARE(layout.caption, QStringLiteral("Жми"));
        QVERIFY(layout.tabIndex >= 0);
        QVERIFY(layout.buttonFocused);
        VERIFY_NO_PAGE_ERRORS(browser);
    }

    // Nothing drawn before the press; after a real click, the pyramid of the
    // first ticks as the model projects it, turning on. Once loaded the page
    // needs its server no more.
    void clickStartsTheAnimation()
    {
        ShownPage page = ShowPage();
        QVERIFY2(page.error.isEmpty(), qPrintable(page.error));
        HeadlessBrowser& browser = *page.browser;
        const PageLayout& layout = page.layout;
        page.server.reset();

        QTest::qWait(500);
        const QImage before = AreaPicture(browser, layout);
        QCOMPARE(before.size(), Designed::Area().size());
        QCOMPARE(CountShowing(before, PyramidModel::Background()), 0);

        QVERIFY2(browser.Click(layout.button.center()), qPrintable(browser.Error()));
        const std::optional<int> first = WaitForTickShown(browser, layout, 0, Designed::Area().size());
        QVERIFY2(first, "the canvas does not show the pyramid of any of the first ticks");
        QTest::qWait(300);
        const std::optional<int> later
            = WaitForTickShown(browser, layout, *first + 1, Designed::Area().size());
        QVERIFY2(later, qPrintable(QStringLiteral("the pyramid does not turn on from tick %1").arg(*first)));
        VERIFY_NO_PAGE_ERRORS(browser);
    }

    // The form's corner dragged as a window's border is: the canvas and the
    // button keep their places and sizes, and the next frames take the
    // form's new aspect ratio.
    void resizedForm()
    {
        const ShownPage page = ShowPage();
        QVERIFY2(page.error.isEmpty(), qPrintable(page.error));
        HeadlessBrowser& browser = *page.browser;
        const PageLayout& layout = page.layout;

        const QSize wider(1000, Designed::ClientSize().height());
        const QPoint grip = layout.form.bottomRight() - QPoint(2, 2);
        const QPoint dragged = grip + QPoint(wider.width() - layout.form.width(), 0);
        QVERIFY2(browser.MouseEvent("mousePressed", grip) && browser.MouseEvent("mouseMoved", dragged)
                && browser.MouseEvent("mouseReleased", dragged),
            qPrintable(browser.Error()));
        const std::optional<PageLayout> resized = LayoutOf(browser);
        QVERIFY2(resized, qPrintable(browser.Error()));
        QCOMPARE(resized->form, QRect(layout.form.topLeft(), wider));
        QCOMPARE(resized->area, layout.area);
        QCOMPARE(resized->button, layout.button);

        QVERIFY2(browser.Click(layout.button.center()), qPrintable(browser.Error()));
        QVERIFY2(WaitForTickShown(browser, layout, 0, Designed::Area().size(), wider),
            "the canvas does not show the pyramid at the wider form's aspect ratio");
        VERIFY_NO_PAGE_ERRORS(browser);
    }

    // The button has the focus once the form is shown, and keeps it when
    // the drawing area is clicked: Space, Return and the keypad's Enter
    // press it; other keys leave it alone.
    void keyboard_data()
    {
        QTest::addColumn<int>("key");
        for (int i = 0; i < static_cast<int>(std::size(ButtonKeys)); ++i)
            QTest::newRow(ButtonKeys[i].row) << i;
    }

    void keyboard()
    {
        QFETCH(int, key);
        const ButtonKey& pressed = ButtonKeys[key];
        const ShownPage page = ShowPage();
        QVERIFY2(page.error.isEmpty(), qPrintable(page.error));
        HeadlessBrowser& browser = *page.browser;
        const PageLayout& layout = page.layout;

        QVERIFY2(browser.Click(layout.area.center()), qPrintable(browser.Error()));
        QVERIFY2(browser.PressKey({QString::fromLatin1(pressed.key), QString::fromLatin1(pressed.code),
                     pressed.keyCode, QString::fromLatin1(pressed.text), pressed.location}),
            qPrintable(browser.Error()));
        if (pressed.presses) {
            QVERIFY2(WaitForTickShown(browser, layout, 0, Designed::Area().size()),
                "the key did not start the animation");
        } else {
            QTest::qWait(600);
            QCOMPARE(CountShowing(AreaPicture(browser, layout), PyramidModel::Background()), 0);
        }
        VERIFY_NO_PAGE_ERRORS(browser);
    }

    // Moved to a screen of twice the density while it turns, the canvas's
    // buffer takes the device's pixels and the picture fills it.
    void highDensityScreen()
    {
        const ShownPage page = ShowPage();
        QVERIFY2(page.error.isEmpty(), qPrintable(page.error));
        HeadlessBrowser& browser = *page.browser;
        const PageLayout& layout = page.layout;
        QVERIFY2(browser.Click(layout.button.center()), qPrintable(browser.Error()));
        const std::optional<int> first = WaitForTickShown(browser, layout, 0, Designed::Area().size());
        QVERIFY2(first, "the canvas does not show the pyramid of any of the first ticks");

        QVERIFY2(
            browser.Send(QStringLiteral("Emulation.setDeviceMetricsOverride"),
                {{QStringLiteral("width"), LargePage.width()}, {QStringLiteral("height"), LargePage.height()},
                    {QStringLiteral("deviceScaleFactor"), 2}, {QStringLiteral("mobile"), false}}),
            qPrintable(browser.Error()));
        const QSize device = Designed::Area().size() * 2;
        QVERIFY2(browser.WaitUntil(QStringLiteral("document.querySelector('canvas').width === %1 && "
                                                  "document.querySelector('canvas').height === %2")
                                       .arg(device.width())
                                       .arg(device.height()),
                     5000),
            qPrintable(browser.Error()));
        const std::optional<PageLayout> dense = LayoutOf(browser);
        QVERIFY2(dense, qPrintable(browser.Error()));
        QCOMPARE(dense->area, layout.area);
        QCOMPARE(AreaPicture(browser, *dense).size(), device);
        QVERIFY2(WaitForTickShown(browser, *dense, *first + 1, device),
            "at twice the density the canvas does not show the pyramid filling it");
        VERIFY_NO_PAGE_ERRORS(browser);
    }

    // A browser with WebGL turned off: the context failure in the browser's
    // own dialog, with what to do and the browser's own reason. Cancel ends
    // the program and the page says so; OK goes on with a form that draws
    // nothing.
    void noWebGL_data()
    {
        QTest::addColumn<bool>("goOn");
        QTest::newRow("Cancel ends the program") << false;
        QTest::newRow("OK goes on") << true;
    }

    void noWebGL()
    {
        QFETCH(bool, goOn);
        const StaticServer server(PageFolder);
        HeadlessBrowser browser(Chromium, LargePage, {QStringLiteral("--disable-3d-apis")});
        QVERIFY2(browser.Error().isEmpty(), qPrintable(browser.Error()));
        // The reasons the browser gives the page for the contexts it refuses.
        QVERIFY2(browser.Send(QStringLiteral("Page.addScriptToEvaluateOnNewDocument"),
                     {{QStringLiteral("source"), QStringLiteral(R"((() => {
                         window.refusals = [];
                         addEventListener('webglcontextcreationerror',
                             event => refusals.push(event.statusMessage), true);
                     })())")}}),
            qPrintable(browser.Error()));
        QVERIFY2(
            browser.Navigate(server.Url(QStringLiteral("index.html")), false), qPrintable(browser.Error()));
        const std::optional<QJsonObject> dialog
            = browser.TakeEvent(QStringLiteral("Page.javascriptDialogOpening"), 20000);
        QVERIFY2(dialog, qPrintable(browser.Error()));
        QCOMPARE(dialog->value(QStringLiteral("type")).toString(), QStringLiteral("confirm"));
        const QStringList message
            = dialog->value(QStringLiteral("message")).toString().split(QStringLiteral("\n\n"));
        QCOMPARE(message.size(), 3);
        QCOMPARE(message[0], QStringLiteral("LOpenGLCreateContext wglCreateContext failed"));
        const QStringList details = message[1].split(QLatin1Char('\n'));
        QCOMPARE(details.size(), 2);
        QVERIFY2(details[0].contains(QLatin1String("WebGL")), qPrintable(details[0]));
        QCOMPARE(message[2], ErrorAdvice);
        QVERIFY2(
            browser.Send(QStringLiteral("Page.handleJavaScriptDialog"), {{QStringLiteral("accept"), goOn}}),
            qPrintable(browser.Error()));
        const QJsonArray refusals
            = browser.Evaluate(QStringLiteral("refusals")).value_or(QJsonValue()).toArray();
        QVERIFY2(!refusals.isEmpty(), qPrintable(browser.Error()));
        QCOMPARE(details[1], refusals.last().toString());

        if (goOn) {
            QVERIFY2(browser.WaitUntil(CanvasShown, 10000), qPrintable(browser.Error()));
            const std::optional<PageLayout> layout = LayoutOf(browser);
            QVERIFY2(layout, qPrintable(browser.Error()));
            QVERIFY2(browser.Click(layout->button.center()), qPrintable(browser.Error()));
            QTest::qWait(600);
            QCOMPARE(CountShowing(AreaPicture(browser, *layout), PyramidModel::Background()), 0);
        } else {
            QVERIFY2(browser.WaitUntil(
                         StatusLine + QStringLiteral(".startsWith('The program has ended (exit status 1)')"),
                         10000),
                qPrintable(browser.Error()));
            QCOMPARE(browser.Evaluate(CanvasShown).value_or(QJsonValue()), QJsonValue(false));
        }
        VERIFY_NO_PAGE_ERRORS(browser);
    }

    // A handler that fails: its error in the browser's dialog, once. OK goes
    // on (the page's program then closes its form after three more ticks,
    // which ends it with status 0); Cancel ends it at once with status 1.
    // Either way its timers stop and the page says the program has ended.
    void errorDialog_data()
    {
        QTest::addColumn<bool>("goOn");
        QTest::addColumn<int>("status");
        QTest::newRow("OK goes on") << true << 0;
        QTest::newRow("Cancel ends the program") << false << 1;
    }

    void errorDialog()
    {
        QFETCH(bool, goOn);
        QFETCH(int, status);
        const StaticServer server(PageFolder);
        HeadlessBrowser browser(Chromium, LargePage);
        QVERIFY2(browser.Error().isEmpty(), qPrintable(browser.Error()));
        // The page's repeating timers, counted as the page starts and stops them.
        QVERIFY2(browser.Send(QStringLiteral("Page.addScriptToEvaluateOnNewDocument"),
                     {{QStringLiteral("source"), QStringLiteral(R"((() => {
                         const live = new Set();
                         const start = window.setInterval, stop = window.clearInterval;
                         window.setInterval = (...how) => { const id = start(...how); live.add(id); return id; };
                         window.clearInterval = id => { live.delete(id); stop(id); };
                         window.liveTimers = () => live.size;
                     })())")}}),
            qPrintable(browser.Error()));
        QVERIFY2(browser.Navigate(server.Url(QStringLiteral("tests/web/error_dialog.html")), false),
            qPrintable(browser.Error()));

        const std::optional<QJsonObject> dialog
            = browser.TakeEvent(QStringLiteral("Page.javascriptDialogOpening"), 20000);
        QVERIFY2(dialog, qPrintable(browser.Error()));
        QCOMPARE(dialog->value(QStringLiteral("message")).toString(),
            QStringLiteral("The frame could not be drawn\n\n") + ErrorAdvice);
        QVERIFY2(
            browser.Send(QStringLiteral("Page.handleJavaScriptDialog"), {{QStringLiteral("accept"), goOn}}),
            qPrintable(browser.Error()));

        QVERIFY2(
            browser.WaitUntil(StatusLine
                    + QStringLiteral(".startsWith('The program has ended (exit status %1)')").arg(status),
                10000),
            qPrintable(browser.Error()));
        QCOMPARE(browser.Evaluate(QStringLiteral("liveTimers()")).value_or(QJsonValue()).toInt(-1), 0);
        QTest::qWait(300);
        QCOMPARE(browser.Events(QStringLiteral("Page.javascriptDialogOpening")).size(), 0);
        VERIFY_NO_PAGE_ERRORS(browser);
    }
};

QTEST_GUILESS_MAIN(WebPageTest)
#include "web_page_test.moc"
