// The real program on the Wayland compositors of the desktops people run,
// each started by the test, apart from any display of the user's: GNOME's
// mutter and KDE's kwin_wayland nested in an X server of the test's own,
// whose pixels they draw into and whose keys they take; sway headless, its
// pixels read with grim and its keys typed by wtype. PYRAMID_COMPOSITOR
// names the one (mutter, kwin or sway). The pointer rests away from the
// window while it animates (on mutter and KWin a click gives the window the
// keyboard's focus before the press, and on mutter the window is dragged to
// the other monitor): frames must come without its motion.
//
// The window comes up with nothing drawn; a key press starts frames that are
// whole (each exactly a frame of the model's, in a drawing area of its
// designed size at the output's scale) and turning; closing the window as
// the compositor does ends the program with status 0 and nothing said. Where
// the compositor has outputs of the scales 1 and 2 (mutter's dummy monitors,
// sway's outputs), the window moved from one to the other and back shows the
// picture filling its drawing area at each.

#include "tests/support/layout.h"
#include "tests/support/picture.h"
#include "tests/support/private_display.h"
#include "tests/support/process.h"
#include "tests/support/pyramid_model.h"
#include "tests/support/time_factor.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A program the test needs, found on PATH; empty, with a failure, if not.
QString Tool(const char* name)
{
    QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (found.isEmpty())
        qWarning("%s is not on PATH", name);
    return found;
}

// Waits up to milliseconds, stretched by the time factor (an emulated run
// starts a compositor and the program, and ticks, many times slower), for
// ready() to hold.
bool WaitFor(const std::function<bool()>& ready, int milliseconds)
{
    const QDeadlineTimer deadline(Stretched(milliseconds));
    while (!ready()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(50);
    }
    return true;
}

// The last lines a compositor wrote to its log, for a failure message.
QString Tail(const QString& log)
{
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("(no log)");
    const QStringList lines = QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'));
    return lines.mid(std::max<qsizetype>(0, lines.size() - 12)).join(QLatin1Char('\n'));
}

// The rectangle that the rows and columns of screen span in which at least
// 100 pixels show colour; null where there is none. (A few pixels of the
// colour elsewhere, in an icon say, do not count.)
QRect SpanOf(const QImage& screen, const PyramidModel::Colour& colour)
{
    const QImage image = screen.convertToFormat(QImage::Format_RGB32);
    // The colour's 8-bit channels, each either way on a tie.
    const auto near = [](float intensity, int level) {
        return std::abs(intensity * 255.0f - static_cast<float>(level)) <= 0.5f;
    };
    std::vector<int> columns(static_cast<std::size_t>(image.width()), 0);
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int inRow = 0;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            if (near(colour.green, qGreen(pixel)) && near(colour.red, qRed(pixel))
                && near(colour.blue, qBlue(pixel))) {
                ++inRow;
                ++columns[static_cast<std::size_t>(x)];
            }
        }
        if (inRow >= 100) {
            top = top < 0 ? y : top;
            bottom = y;
        }
    }
    int left = -1;
    int right = -1;
    for (int x = 0; x < image.width(); ++x)
        if (columns[static_cast<std::size_t>(x)] >= 100) {
            left = left < 0 ? x : left;
            right = x;
        }
    if (top < 0 || left < 0)
        return {};
    return {QPoint(left, top), QPoint(right, bottom)};
}

// The window's own grey, which Qt paints behind its controls.
const PyramidModel::Colour FormGrey {239.0f / 255.0f, 239.0f / 255.0f, 239.0f / 255.0f};

// A D-Bus session bus of the test's own, as a desktop session has one.
class SessionBus {
public:
    bool Start(const QProcessEnvironment& environment)
    {
        FDaemon.setProcessEnvironment(environment);
        FDaemon.start(QStringLiteral("dbus-daemon"),
            {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!FDaemon.waitForStarted())
            return false;
        const QDeadlineTimer deadline(10000);
        while (!FDaemon.canReadLine() && !deadline.hasExpired() && FDaemon.state() == QProcess::Running)
            FDaemon.waitForReadyRead(100);
        FAddress = QString::fromLocal8Bit(FDaemon.readLine().trimmed());
        return !FAddress.isEmpty();
    }
    QString Address() const { return FAddress; }

private:
    ChildProcess FDaemon;
    QString FAddress;
};

// A compositor the test started, and what the test does through it. Output
// 0 is the one windows open on; output 1, where there is one, has another
// scale.
class Compositor {
public:
    virtual ~Compositor() = default;
    // Starts it in directory; empty when it is up, else why not.
    virtual QString Start(const QString& directory) = 0;
    // The environment of a Wayland client of it.
    QProcessEnvironment ClientEnvironment() const { return FClient; }
    virtual int Outputs() const = 0;
    virtual double Scale(int output) const = 0;
    // What output shows, in its device pixels.
    virtual QImage Grab(int output) const = 0;
    // Done before the program starts.
    virtual bool Prepare() { return true; }
    // Presses Space in the window that has the keyboard's focus.
    virtual bool PressSpace() = 0;
    // Whether Space can be pressed again.
    virtual bool CanPressAgain() const { return true; }
    // Closes the focused window as the compositor's own key or command does.
    virtual bool CloseWindow() = 0;
    // Moves the focused window to output.
    virtual bool MoveToOutput(int output) = 0;
    // The size of the program's client area, in logical pixels.
    virtual QSize ClientSize() const { return Designed::ClientSize(); }
    // What the program needs in its environment beside a client's.
    virtual void AddToProgramEnvironment(QProcessEnvironment&) const { }

protected:
    QProcessEnvironment FClient;
};

// The environment of a compositor run in directory, or of a program of its:
// nothing of the user's desktop, the home and runtime folders there.
QProcessEnvironment SessionEnvironment(const QString& home, const QString& runtime)
{
    QProcessEnvironment environment = UserEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_SESSION_TYPE",
             "XDG_CURRENT_DESKTOP", "SWAYSOCK", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
             "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_ENABLE_HIGHDPI_SCALING", "QT_LOGGING_RULES"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("HOME"), home);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    return environment;
}

// A compositor nested in an X server of the test's own: its pixels are that
// server's, its keys come from xdotool there.
class NestedCompositor : public Compositor {
protected:
    // Starts the X server, with a screen of size, and a session bus.
    QString StartServer(const QString& directory, QSize size)
    {
        if (!FDisplay.Start(QStringLiteral("Xvfb"),
                {QStringLiteral("-noreset"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                    QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height())}))
            return FDisplay.Error();
        // The pointer rests in the screen's far corner, away from any window.
        FDisplay.Run(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(size.width() - 2),
                QString::number(size.height() - 2)});
        const QString runtime = directory + QStringLiteral("/run");
        QDir().mkpath(runtime);
        QFile::setPermissions(
            runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        FEnvironment = SessionEnvironment(directory, runtime);
        FEnvironment.insert(QStringLiteral("DISPLAY"), FDisplay.Name());
        if (!FBus.Start(FEnvironment))
            return QStringLiteral("no session bus");
        FEnvironment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), FBus.Address());
        FLog = directory + QStringLiteral("/compositor.log");
        return {};
    }

    // Starts program with arguments on the server and waits for its window,
    // of size (the only one of that size on the server), and for its socket.
    QString StartCompositor(const QString& program, const QStringList& arguments, QSize size,
        const QString& socket, const QProcessEnvironment& extra = {})
    {
        QProcessEnvironment environment = FEnvironment;
        environment.insert(extra);
        FProcess.setProcessEnvironment(environment);
        FProcess.setStandardOutputFile(FLog);
        FProcess.setStandardErrorFile(FLog, QIODevice::Append);
        FProcess.start(program, arguments);
        if (!FProcess.waitForStarted())
            return program + QStringLiteral(" did not start: ") + FProcess.errorString();
        const bool shown = WaitFor(
            [&] {
                const std::vector<xcb_window_t> windows = FDisplay.WindowsOfSize(size);
                FWindow = windows.empty() ? 0 : windows.front();
                return FWindow != 0 && !FDisplay.Geometry(FWindow).isNull();
            },
            20000);
        if (!shown)
            return program + QStringLiteral(" showed no window: ") + Tail(FLog);
        const QString path = environment.value(QStringLiteral("XDG_RUNTIME_DIR")) + QLatin1Char('/') + socket;
        if (!WaitFor([&] { return QFileInfo::exists(path); }, 10000))
            return program + QStringLiteral(" made no socket: ") + Tail(FLog);
        FClient = FEnvironment;
        FClient.insert(QStringLiteral("WAYLAND_DISPLAY"), socket);
        FClient.remove(QStringLiteral("DISPLAY"));
        FClient.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        return {};
    }

    bool Key(const QString& keys) const
    {
        return FDisplay.Run(QStringLiteral("xdotool"),
                   {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(FWindow)})
            && FDisplay.Run(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
    }

    // Output's rectangle in the compositor's window.
    virtual QRect OutputRect(int output) const = 0;

public:
    ~NestedCompositor() override { FProcess.Stop(); }

    QImage Grab(int output) const override
    {
        return FDisplay.Grab(OutputRect(output).translated(FDisplay.Geometry(FWindow).topLeft()));
    }
    // As a user does: a click on the window's own grey, which gives it the
    // keyboard's focus, the pointer taken away again, and the key.
    bool PressSpace() override
    {
        const QRect form = SpanOf(Grab(0), FormGrey);
        if (form.width() < 40 || form.height() < 40)
            return false;
        const QPoint inside = FDisplay.Geometry(FWindow).topLeft() + OutputRect(0).topLeft()
            + form.bottomRight() - QPoint(20, 20);
        const QPoint away = FDisplay.Geometry(FWindow).bottomRight() - QPoint(2, 2);
        return FDisplay.Run(QStringLiteral("xdotool"),
                   {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(inside.x()),
                       QString::number(inside.y()), QStringLiteral("click"), QStringLiteral("1"),
                       QStringLiteral("mousemove"), QString::number(away.x()), QString::number(away.y())})
            && Key(QStringLiteral("space"));
    }
    bool CloseWindow() override { return Key(QStringLiteral("alt+F4")); }

protected:
    PrivateDisplay FDisplay;
    SessionBus FBus;
    QProcessEnvironment FEnvironment;
    ChildProcess FProcess;
    QString FLog;
    unsigned FWindow = 0;
};

// GNOME's compositor, with two dummy monitors side by side, of the scales 1
// and 2, in its window.
class Mutter final : public NestedCompositor {
public:
    QString Start(const QString& directory) override
    {
        QString failed = StartServer(directory, {2 * Monitor.width(), Monitor.height()});
        if (!failed.isEmpty())
            return failed;
        QProcessEnvironment monitors;
        monitors.insert(QStringLiteral("MUTTER_DEBUG_NUM_DUMMY_MONITORS"), QStringLiteral("2"));
        monitors.insert(QStringLiteral("MUTTER_DEBUG_DUMMY_MONITOR_SCALES"), QStringLiteral("1,2"));
        monitors.insert(QStringLiteral("MUTTER_DEBUG_DUMMY_MODE_SPECS"),
            QStringLiteral("%1x%2").arg(Monitor.width()).arg(Monitor.height()));
        return StartCompositor(QStringLiteral("mutter"),
            {QStringLiteral("--nested"), QStringLiteral("--wayland"), QStringLiteral("--no-x11"),
                QStringLiteral("--wayland-display=pyramid-test")},
            QSize(2 * Monitor.width(), Monitor.height()), QStringLiteral("pyramid-test"), monitors);
    }
    int Outputs() const override { return 2; }
    double Scale(int output) const override { return output == 0 ? 1.0 : 2.0; }
    // Qt counts a window whose frame the compositor has not acknowledged
    // within 100 ms as one that cannot be seen, and the drawing area then
    // presents nothing; nested here, drawing two monitors in software on a
    // machine shared with other work, mutter at times takes longer than
    // that (as no desktop's does), and the drawing area's sub-surface was
    // then not seen again. It is given as long as a second here, stretched
    // (emulated, mutter at scale 2 took longer than a second, and the
    // picture there stopped turning).
    void AddToProgramEnvironment(QProcessEnvironment& environment) const override
    {
        environment.insert(
            QStringLiteral("QT_WAYLAND_FRAME_CALLBACK_TIMEOUT"), QString::number(Stretched(1000)));
    }
    // As a user drags it by its title bar (Qt's own here, mutter drawing
    // none for Wayland windows) to near the other monitor's top-left corner,
    // where the whole window fits at either scale (GNOME's keys for the
    // move keep the window's place in proportion, which puts part of it off
    // a monitor of half the logical size); the pointer is taken away again.
    bool MoveToOutput(int output) override
    {
        const int from = 1 - output;
        const QRect form = SpanOf(Grab(from), FormGrey);
        if (form.isNull())
            return false;
        const QPoint origin = FDisplay.Geometry(FWindow).topLeft();
        const QPoint grip = origin + OutputRect(from).topLeft() + form.topLeft()
            + QPoint(qRound(200 * Scale(from)), qRound(12 * Scale(from)));
        // Dropped where the window's corner comes 40 device pixels or more
        // from the monitor's, whether mutter keeps the grip's offset in the
        // window in the pixels of the monitor it left or of the new one.
        const QPoint drop = origin + OutputRect(output).topLeft() + QPoint(440, 80);
        // The drag's pace is a hand's at native speed; emulated, mutter and
        // the program take each step many times slower, and a drag paced as
        // here ends before mutter has taken the window up.
        QStringList drag {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(grip.x()),
            QString::number(grip.y()), QStringLiteral("mousedown"), QStringLiteral("1")};
        for (int step = 1; step <= 8; ++step) {
            const QPoint at = grip + (drop - grip) * step / 8;
            drag << QStringLiteral("sleep") << QString::number(Stretched(50) / 1000.0)
                 << QStringLiteral("mousemove") << QString::number(at.x()) << QString::number(at.y());
        }
        const QPoint away = FDisplay.Geometry(FWindow).bottomRight() - QPoint(2, 2);
        drag << QStringLiteral("sleep") << QString::number(Stretched(100) / 1000.0)
             << QStringLiteral("mouseup") << QStringLiteral("1") << QStringLiteral("mousemove")
             << QString::number(away.x()) << QString::number(away.y());
        return FDisplay.Run(QStringLiteral("xdotool"), drag).has_value();
    }

private:
    QRect OutputRect(int output) const override
    {
        return {output * Monitor.width(), 0, Monitor.width(), Monitor.height()};
    }

    static constexpr QSize Monitor {1600, 1200};
};

// KDE's compositor, with one output in its window. Its executable carries
// a file capability (cap_sys_resource) that a container may not grant,
// which makes its exec fail there: a copy without it is started.
class KWin final : public NestedCompositor {
public:
    QString Start(const QString& directory) override
    {
        QString failed = StartServer(directory, {1280, 1024});
        if (!failed.isEmpty())
            return failed;
        const QString installed = Tool("kwin_wayland");
        const QString copy = directory + QStringLiteral("/kwin_wayland");
        if (installed.isEmpty() || !QFile::copy(installed, copy))
            return QStringLiteral("kwin_wayland could not be copied");
        return StartCompositor(copy,
            {QStringLiteral("--x11-display"), FDisplay.Name(), QStringLiteral("--socket"),
                QStringLiteral("pyramid-test"), QStringLiteral("--width"), QString::number(Output.width()),
                QStringLiteral("--height"), QString::number(Output.height()),
                QStringLiteral("--no-lockscreen")},
            Output, QStringLiteral("pyramid-test"));
    }
    int Outputs() const override { return 1; }
    double Scale(int) const override { return 1.0; }
    bool MoveToOutput(int) override { return false; }

private:
    QRect OutputRect(int) const override { return {QPoint(0, 0), Output}; }

    static constexpr QSize Output {1200, 900};
};

// sway, headless, with two outputs of the scales 1 and 2. It refuses to run
// as root: run by root, it runs as nobody, with a runtime folder of its own,
// and its clients reach its socket by its full path.
class Sway final : public Compositor {
public:
    ~Sway() override
    {
        FKeyboard.Kill();
        FProcess.Stop();
    }

    QString Start(const QString& directory) override
    {
        const QString home = directory + QStringLiteral("/sway");
        const QString runtime = home + QStringLiteral("/run");
        QDir().mkpath(runtime);
        QFile config(home + QStringLiteral("/config"));
        if (!config.open(QIODevice::WriteOnly))
            return QStringLiteral("no config for sway");
        for (int output = 0; output < Outputs(); ++output)
            config.write(QStringLiteral("output %1 resolution %2x%3 position %4 0 scale %5\n")
                             .arg(OutputName(output))
                             .arg(Resolution(output).width())
                             .arg(Resolution(output).height())
                             .arg(output * Resolution(0).width())
                             .arg(Scale(output))
                             .toUtf8());
        // No X server of its own, and windows open on the first output
        // (sway 1.10 starts with its last one focused).
        config.write(QStringLiteral("xwayland disable\nfocus output %1\n").arg(OutputName(0)).toUtf8());
        config.close();
        QStringList command {Tool("sway"), QStringLiteral("-c"), config.fileName()};
        if (geteuid() == 0) {
            // Its folders are nobody's, in one that nobody may pass through.
            chmod(QFile::encodeName(directory).constData(), 0711);
            for (const QString& path : {home, runtime, config.fileName()})
                if (chown(QFile::encodeName(path).constData(), Nobody, Nobody) != 0)
                    return QStringLiteral("cannot give ") + path + QStringLiteral(" to nobody");
            command = QStringList {Tool("setpriv"), QStringLiteral("--reuid=%1").arg(Nobody),
                          QStringLiteral("--regid=%1").arg(Nobody), QStringLiteral("--clear-groups")}
                + command;
        }
        chmod(QFile::encodeName(runtime).constData(), 0700);
        QProcessEnvironment environment = SessionEnvironment(home, runtime);
        environment.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
        environment.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
        environment.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
        environment.insert(QStringLiteral("WLR_HEADLESS_OUTPUTS"), QString::number(Outputs()));
        const QString log = directory + QStringLiteral("/compositor.log");
        FProcess.setProcessEnvironment(environment);
        FProcess.setStandardOutputFile(log);
        FProcess.setStandardErrorFile(log, QIODevice::Append);
        FProcess.start(command.takeFirst(), command);
        if (!FProcess.waitForStarted())
            return QStringLiteral("sway did not start");

        // Its socket and its command socket, once it has made them and it
        // answers.
        const QDir folder(runtime);
        const bool up = WaitFor(
            [&] {
                for (const QString& socket : folder.entryList({QStringLiteral("wayland-*")}, QDir::System))
                    if (!socket.endsWith(QStringLiteral(".lock")))
                        FSocket = folder.filePath(socket);
                const QStringList commands
                    = folder.entryList({QStringLiteral("sway-ipc.*.sock")}, QDir::System);
                if (!commands.isEmpty())
                    FCommands = folder.filePath(commands.first());
                return !FSocket.isEmpty() && !FCommands.isEmpty()
                    && Message({QStringLiteral("-t"), QStringLiteral("get_outputs")});
            },
            10000);
        if (!up)
            return QStringLiteral("sway did not come up: ") + Tail(log);

        const QString clientRuntime = directory + QStringLiteral("/run");
        QDir().mkpath(clientRuntime);
        chmod(QFile::encodeName(clientRuntime).constData(), 0700);
        FClient = SessionEnvironment(directory, clientRuntime);
        FClient.insert(QStringLiteral("WAYLAND_DISPLAY"), FSocket);
        return {};
    }

    int Outputs() const override { return 2; }
    double Scale(int output) const override { return output == 0 ? 1.0 : 2.0; }

    QImage Grab(int output) const override
    {
        RunOptions options;
        options.environment = FClient;
        const QString file = FClient.value(QStringLiteral("HOME")) + QStringLiteral("/grabbed.ppm");
        QFile::remove(file);
        const ProcessResult grabbed = RunProcess(Tool("grim"),
            {QStringLiteral("-t"), QStringLiteral("ppm"), QStringLiteral("-o"), OutputName(output), file},
            options);
        return grabbed.ExitedWith(0) ? QImage(file) : QImage();
    }

    // A virtual keyboard made before the program starts: one made as the
    // key is pressed loses its key to the keyboard's arrival in the window.
    // It types what it reads once its input ends.
    bool Prepare() override
    {
        FKeyboard.Kill();
        if (!Message({QStringLiteral("focus"), QStringLiteral("output"), OutputName(0)}))
            return false;
        FKeyboard.setProcessEnvironment(FClient);
        FKeyboard.start(Tool("wtype"), {QStringLiteral("-")});
        return FKeyboard.waitForStarted();
    }

    bool PressSpace() override
    {
        FKeyboard.write(" ");
        FKeyboard.closeWriteChannel();
        return FKeyboard.waitForFinished(Stretched(10000)) && FKeyboard.exitCode() == 0;
    }

    // Its keyboard typed its one key.
    bool CanPressAgain() const override { return false; }

    bool CloseWindow() override { return Message({QStringLiteral("kill")}); }

    bool MoveToOutput(int output) override
    {
        return Message({QStringLiteral("move"), QStringLiteral("container"), QStringLiteral("to"),
                   QStringLiteral("output"), OutputName(output)})
            && Message({QStringLiteral("focus"), QStringLiteral("output"), OutputName(output)});
    }

    // sway tiles the window to its output.
    QSize ClientSize() const override
    {
        RunOptions options;
        options.environment = FClient;
        const ProcessResult tree = RunProcess(Tool("swaymsg"),
            {QStringLiteral("-s"), FCommands, QStringLiteral("-t"), QStringLiteral("get_tree"),
                QStringLiteral("-r")},
            options);
        std::function<QSize(const QJsonObject&)> find = [&](const QJsonObject& node) {
            if (node.value(QStringLiteral("app_id")).toString() == QStringLiteral(PYRAMID_ID)) {
                const QJsonObject rect = node.value(QStringLiteral("window_rect")).toObject();
                return QSize(rect.value(QStringLiteral("width")).toInt(),
                    rect.value(QStringLiteral("height")).toInt());
            }
            for (const QJsonValue child : node.value(QStringLiteral("nodes")).toArray())
                if (const QSize size = find(child.toObject()); size.isValid())
                    return size;
            return QSize();
        };
        return find(QJsonDocument::fromJson(tree.standardOutput.toUtf8()).object());
    }

private:
    static QString OutputName(int output) { return QStringLiteral("HEADLESS-%1").arg(output + 1); }
    static QSize Resolution(int output) { return output == 0 ? QSize(1280, 1024) : QSize(2048, 1536); }

    bool Message(const QStringList& arguments) const
    {
        RunOptions options;
        options.environment = FClient;
        return RunProcess(Tool("swaymsg"), QStringList {QStringLiteral("-s"), FCommands} + arguments, options)
            .ExitedWith(0);
    }

    static constexpr uid_t Nobody = 65534;
    ChildProcess FProcess;
    ChildProcess FKeyboard;
    QString FSocket;
    QString FCommands;
};

// What is wrong with the frame a screen shows at scale for a window whose
// client area has size client: nothing when its drawing area, at its
// designed size in the scale's device pixels, shows exactly one of the
// model's frames from tick first on, whose tick is then put in tick.
QString FrameFault(const QImage& screen, double scale, QSize client, int first, int& tick)
{
    if (screen.isNull())
        return QStringLiteral("nothing grabbed");
    // A frame clears the whole area; the pyramid lies within it.
    const QRect area = SpanOf(screen, PyramidModel::Background());
    const QSize expected(qRound(Designed::Area().width() * scale), qRound(Designed::Area().height() * scale));
    if (area.size() != expected)
        return QStringLiteral("the background covers %1x%2 at %3,%4, not a drawing area of %5x%6")
            .arg(area.width())
            .arg(area.height())
            .arg(area.x())
            .arg(area.y())
            .arg(expected.width())
            .arg(expected.height());
    const std::optional<int> shown = TickShown(screen.copy(area), first, expected, client);
    if (!shown)
        return QStringLiteral("the %1x%2 area at %3,%4 shows no frame of the model's from tick %5 on (the "
                              "client area %6x%7)")
            .arg(area.width())
            .arg(area.height())
            .arg(area.x())
            .arg(area.y())
            .arg(first)
            .arg(client.width())
            .arg(client.height());
    tick = *shown;
    return {};
}

std::unique_ptr<Compositor> MakeCompositor(const QString& name)
{
    if (name == QStringLiteral("mutter"))
        return std::make_unique<Mutter>();
    if (name == QStringLiteral("kwin"))
        return std::make_unique<KWin>();
    if (name == QStringLiteral("sway"))
        return std::make_unique<Sway>();
    return nullptr;
}

} // namespace

class CompositorTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(TimeFactor().has_value(), "PYRAMID_TIME_FACTOR is not a whole number above 0");
        const QString name = qEnvironmentVariable("PYRAMID_COMPOSITOR");
        FCompositor = MakeCompositor(name);
        QVERIFY2(FCompositor != nullptr, qPrintable(QStringLiteral("no compositor called \"%1\"").arg(name)));
        QVERIFY(FDirectory.isValid());
        const QString failed = FCompositor->Start(FDirectory.path());
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    void cleanupTestCase() { FCompositor.reset(); }

    // The program goes, and its window with it, before the next starts.
    void cleanup()
    {
        FProgram.reset();
        QVERIFY2(WaitFor([&] { return SpanOf(FCompositor->Grab(0), FormGrey).isNull(); }, 10000),
            "the window stayed after its program had gone");
    }

    // Nothing is drawn before the press; the frames after it are whole and
    // turn, with the pointer still.
    void framesAreWholeAndTurn()
    {
        int tick = 0;
        StartAndSeeAFrame(tick);
        if (QTest::currentTestFailed())
            return;
        QString fault;
        int turned = 0;
        for (int look = 0; look < 5; ++look) {
            QTest::qWait(Stretched(200));
            const int before = tick;
            fault = Fault(0, before, tick);
            QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("look %1: %2").arg(look).arg(fault)));
            turned += tick > before ? 1 : 0;
        }
        QVERIFY2(turned >= 4, qPrintable(QStringLiteral("the picture turned in %1 of 5 looks").arg(turned)));
    }

    // Closed while it animates, as the compositor closes a window, the
    // program ends with status 0 and says nothing.
    void closingEndsTheProgramQuietly()
    {
        int tick = 0;
        StartAndSeeAFrame(tick);
        if (QTest::currentTestFailed())
            return;
        QString fault;
        QVERIFY(FCompositor->CloseWindow());
        const ProcessResult result = FProgram->Result(Stretched(10000));
        QVERIFY2(result.ExitedWith(0), qPrintable(result.Describe()));
        QCOMPARE(result.standardError, QString());
    }

    // Moved to the output of scale 2 and back, the window's picture fills
    // its drawing area at each scale, and goes on turning there.
    void pictureFillsTheAreaAtEachScale()
    {
        if (FCompositor->Outputs() < 2)
            QSKIP("this compositor has one output here");
        int tick = 0;
        StartAndSeeAFrame(tick);
        if (QTest::currentTestFailed())
            return;
        QString fault;
        for (const int output : {1, 0}) {
            QVERIFY(FCompositor->MoveToOutput(output));
            const int moved = tick;
            QVERIFY2(WaitFor([&] { return (fault = Fault(output, moved, tick)).isEmpty(); }, 5000),
                qPrintable(fault));
            // And it stays so.
            QTest::qWait(Stretched(1500));
            const int before = tick;
            fault = Fault(output, before, tick);
            QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("1.5 s later: ") + fault));
            QVERIFY2(tick > before,
                qPrintable(QStringLiteral("the picture stopped turning on output %1 at tick %2")
                               .arg(output)
                               .arg(tick)));
        }
    }

private:
    // Starts the program and presses, then waits for a whole first frame;
    // tick is the tick it shows.
    void StartAndSeeAFrame(int& tick)
    {
        StartAndPress();
        if (QTest::currentTestFailed())
            return;
        QString fault;
        QVERIFY2(WaitFor([&] { return (fault = Fault(0, 0, tick)).isEmpty(); }, 5000), qPrintable(fault));
    }

    // Starts the program; once its window shows, with nothing drawn, presses
    // Space in it.
    void StartAndPress()
    {
        QVERIFY(FCompositor->Prepare());
        FProgram = std::make_unique<ChildProcess>();
        QProcessEnvironment environment = FCompositor->ClientEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        // Mesa draws in software from the start, as it ends up doing on the
        // test's machine, which has no graphics device.
        environment.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
        FCompositor->AddToProgramEnvironment(environment);
        FProgram->setProcessEnvironment(environment);
        FProgram->start(QStringLiteral(PYRAMID_EXECUTABLE), {});
        QVERIFY(FProgram->waitForStarted());
        QVERIFY2(WaitFor(
                     [&] {
                         return SpanOf(FCompositor->Grab(0), FormGrey).width()
                             >= Designed::ClientSize().width();
                     },
                     10000),
            "no window came");
        QTest::qWait(300);
        QVERIFY2(SpanOf(FCompositor->Grab(0), PyramidModel::Background()).isNull(), "drawn before the press");
        // A key that comes before the compositor has given the new window
        // the keyboard's focus is lost; a press once the animation runs
        // changes nothing, so the key is pressed again until frames come.
        const auto drawing
            = [&] { return !SpanOf(FCompositor->Grab(0), PyramidModel::Background()).isNull(); };
        for (int press = 0; press < 5; ++press) {
            QVERIFY(FCompositor->PressSpace());
            if (WaitFor(drawing, 1500))
                return;
            QVERIFY2(FCompositor->CanPressAgain(), "no frame came after the press");
        }
        const QRect form = SpanOf(FCompositor->Grab(0), FormGrey);
        QFAIL(qPrintable(
            QStringLiteral("no frame came after five presses; the form's grey spans %1x%2 at %3,%4; "
                           "the program %5")
                .arg(form.width())
                .arg(form.height())
                .arg(form.x())
                .arg(form.y())
                .arg(FProgram->state() == QProcess::Running ? QStringLiteral("runs")
                                                            : FProgram->Result().Describe())));
    }

    QString Fault(int output, int first, int& tick) const
    {
        return FrameFault(
            FCompositor->Grab(output), FCompositor->Scale(output), FCompositor->ClientSize(), first, tick);
    }

    QTemporaryDir FDirectory;
    std::unique_ptr<Compositor> FCompositor;
    std::unique_ptr<ChildProcess> FProgram;
};

QTEST_GUILESS_MAIN(CompositorTest)
#include "compositor_test.moc"
