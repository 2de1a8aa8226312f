#include "platform/qt/qt_startup.h"

#include "platform/native.h"

#include <QLoggingCategory>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <unistd.h>

namespace {

bool StartsWith(std::string_view text, std::string_view start)
{
    return text.substr(0, start.size()) == start;
}

bool IsSet(const char* value)
{
    return value != nullptr && *value != '\0';
}

// The first line of text, without surrounding blanks.
std::string FirstLine(std::string_view text)
{
    const auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos)
        return {};
    text.remove_prefix(begin);
    text = text.substr(0, text.find('\n'));
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return std::string(text);
}

// The quoted name in a message such as: Could not find the Qt platform
// plugin "xcb" in "".
std::string QuotedName(std::string_view text)
{
    const auto open = text.find('"');
    if (open == std::string_view::npos)
        return {};
    const auto close = text.find('"', open + 1);
    if (close == std::string_view::npos)
        return {};
    return std::string(text.substr(open + 1, close - open - 1));
}

// Whether one pair of brackets holds the whole text: "(a (b))" but not
// "(a) (b)".
bool EnclosedInBrackets(std::string_view text)
{
    if (text.size() < 2 || text.front() != '(' || text.back() != ')')
        return false;
    int depth = 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        depth += text[i] == '(' ? 1 : text[i] == ')' ? -1 : 0;
        if (depth == 0)
            return false;
    }
    return true;
}

// The dynamic loader's reason in the library loader's message about a
// plugin it could not load: "PATH" cannot load: Cannot load library PATH:
// REASON, where some versions of Qt put the reason in brackets and others
// do not. The reason may hold brackets and colons of its own.
std::string LoaderReason(std::string_view text)
{
    const std::string_view lead = "Cannot load library ";
    auto at = text.find(lead);
    if (at == std::string_view::npos)
        return {};
    at += lead.size();
    if (const std::string path = QuotedName(text); !path.empty() && text.substr(at, path.size()) == path)
        at += path.size();
    const auto colon = text.find(": ", at);
    if (colon == std::string_view::npos)
        return {};
    std::string reason = FirstLine(text.substr(colon + 2));
    return EnclosedInBrackets(reason) ? reason.substr(1, reason.size() - 2) : reason;
}

// The Debian package that carries a platform plugin of Qt 6.
const char* PluginPackage(std::string_view plugin)
{
    if (plugin == "xcb" || plugin == "offscreen" || plugin == "minimal" || plugin == "linuxfb")
        return "libqt6gui6";
    if (StartsWith(plugin, "wayland"))
        return "qt6-wayland";
    if (plugin == "eglfs" || plugin == "minimalegl")
        return "libqt6opengl6";
    if (plugin == "vnc" || plugin == "vkkhrdisplay")
        return "qt6-qpa-plugins";
    return nullptr;
}

// What the messages of a failed start say, sorted by cause.
struct Causes {
    bool XDisplayFailed = false;
    std::string XDisplay; // as Qt names it: empty when DISPLAY is unset
    bool WaylandDisplayFailed = false;
    std::string NotFound; // a plugin Qt could not find
    std::string NotLoaded; // a plugin Qt found but could not start
    std::string LoadError; // why the dynamic loader refused a plugin
    std::string Available; // the plugins Qt has, as it lists them
    std::string Fatal;
};

Causes Sort(const TQtStartupLog& log)
{
    Causes causes;
    for (const TQtStartupLog::Message& message : log.Messages) {
        const std::string_view text = message.Text;
        if (message.Category == "qt.qpa.xcb" && StartsWith(text, "could not connect to display")) {
            causes.XDisplayFailed = true;
            causes.XDisplay = FirstLine(text.substr(std::strlen("could not connect to display")));
        } else if (StartsWith(text, "Failed to create wl_display")) {
            causes.WaylandDisplayFailed = true;
        } else if (StartsWith(text, "Could not find the Qt platform plugin")) {
            if (causes.NotFound.empty())
                causes.NotFound = QuotedName(text);
        } else if (StartsWith(text, "Could not load the Qt platform plugin")) {
            if (causes.NotLoaded.empty())
                causes.NotLoaded = QuotedName(text);
        } else if (message.Category == "qt.core.library"
            && text.find("/platforms/") != std::string_view::npos) {
            if (causes.LoadError.empty())
                causes.LoadError = LoaderReason(text);
        } else if (message.Type == QtFatalMsg) {
            causes.Fatal = FirstLine(text);
            const std::string_view listed = "Available platform plugins are: ";
            if (const auto at = text.find(listed); at != std::string_view::npos) {
                causes.Available = FirstLine(text.substr(at + listed.size()));
                if (!causes.Available.empty() && causes.Available.back() == '.')
                    causes.Available.pop_back();
            }
        }
    }
    return causes;
}

std::string DisplayLine(const Causes& causes, const TQtStartupLog& log)
{
    if (!IsSet(log.Display) && !IsSet(log.WaylandDisplay))
        return "Could not open a display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    std::string names;
    if (causes.XDisplayFailed && !causes.XDisplay.empty())
        names = causes.XDisplay;
    if (causes.WaylandDisplayFailed) {
        // Without WAYLAND_DISPLAY, Wayland clients connect to wayland-0.
        const std::string wayland = IsSet(log.WaylandDisplay) ? log.WaylandDisplay : "wayland-0";
        names += (names.empty() ? "" : " or ") + wayland;
    }
    std::string line = "Could not open the display " + names;
    // An X server that refuses a client says why, and the X library prints
    // it; that is the cause worth naming (a wrong xauth cookie, say).
    if (causes.XDisplayFailed && !causes.WaylandDisplayFailed) {
        const std::string reason = FirstLine(log.StandardError);
        if (!reason.empty())
            line += ": " + reason;
    }
    return line;
}

} // namespace

std::string QtStartupFailureLine(const TQtStartupLog& log)
{
    const Causes causes = Sort(log);
    if (causes.XDisplayFailed || causes.WaylandDisplayFailed)
        return DisplayLine(causes, log);

    if (!causes.NotLoaded.empty()) {
        std::string line = "The Qt platform plugin \"" + causes.NotLoaded + "\" could not be loaded";
        if (!causes.LoadError.empty())
            line += " (" + causes.LoadError + ")";
        if (const char* package = PluginPackage(causes.NotLoaded))
            line += std::string("; reinstall ") + package + " and the libraries it needs";
        else
            line += "; QT_DEBUG_PLUGINS=1 shows why";
        return line;
    }

    if (!causes.NotFound.empty()) {
        if (const char* package = PluginPackage(causes.NotFound))
            return "The Qt platform plugin \"" + causes.NotFound + "\" is missing or broken: install "
                + package;
        std::string line = "There is no Qt platform plugin \"" + causes.NotFound
            + "\" (QT_QPA_PLATFORM or -platform asks for it)";
        if (!causes.Available.empty())
            line += "; Qt has " + causes.Available;
        return line;
    }

    return "Qt could not start: " + (causes.Fatal.empty() ? std::string("no reason given") : causes.Fatal);
}

namespace {

const char* const LibraryCategory = "qt.core.library";

bool Guarding = false;
QtMessageHandler PreviousHandler = nullptr;
QLoggingCategory::CategoryFilter PreviousFilter = nullptr;
// Whether the user asked for the library loader's own messages.
bool LibraryMessagesAsked = false;
TQtStartupLog Log;
int SavedStandardError = -1;
std::FILE* CapturedStandardError = nullptr;

// While Qt starts, the library loader's messages are on: they hold the
// dynamic loader's reason when a plugin cannot be loaded.
void FilterCategory(QLoggingCategory* category)
{
    if (PreviousFilter != nullptr)
        PreviousFilter(category);
    if (std::strcmp(category->categoryName(), LibraryCategory) == 0) {
        LibraryMessagesAsked = category->isDebugEnabled();
        category->setEnabled(QtDebugMsg, true);
    }
}

// Writes to standard error go to a file while Qt starts, so that what the
// window-system libraries print on their own does not reach the user beside
// the program's line.
void CaptureStandardError()
{
    CapturedStandardError = std::tmpfile();
    if (CapturedStandardError == nullptr)
        return;
    std::fflush(stderr);
    SavedStandardError = dup(STDERR_FILENO);
    if (SavedStandardError < 0 || dup2(fileno(CapturedStandardError), STDERR_FILENO) < 0) {
        if (SavedStandardError >= 0)
            close(SavedStandardError);
        SavedStandardError = -1;
        std::fclose(CapturedStandardError);
        CapturedStandardError = nullptr;
    }
}

void RestoreStandardError()
{
    if (SavedStandardError < 0)
        return;
    std::fflush(stderr);
    dup2(SavedStandardError, STDERR_FILENO);
    close(SavedStandardError);
    SavedStandardError = -1;
    std::rewind(CapturedStandardError);
    char buffer[4096];
    std::size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, CapturedStandardError)) > 0)
        Log.StandardError.append(buffer, read);
    std::fclose(CapturedStandardError);
    CapturedStandardError = nullptr;
}

// Passes on what was held, as it would have come out without the guard.
void PassOn()
{
    for (const TQtStartupLog::Message& message : Log.Messages) {
        if (message.Type == QtFatalMsg
            || (message.Category == LibraryCategory && message.Type == QtDebugMsg && !LibraryMessagesAsked))
            continue;
        const QMessageLogContext context(nullptr, 0, nullptr, message.Category.c_str());
        qt_message_output(message.Type, context, QString::fromStdString(message.Text));
    }
    std::fputs(Log.StandardError.c_str(), stderr);
    std::fflush(stderr);
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    Log.Messages.push_back({type, context.category != nullptr ? context.category : "", text.toStdString()});
    if (type != QtFatalMsg)
        return;
    // Qt gives up and would abort: say why in one line instead. Whoever set
    // QT_DEBUG_PLUGINS gets the messages too, before it.
    RestoreStandardError();
    qInstallMessageHandler(PreviousHandler);
    if (qEnvironmentVariableIntValue("QT_DEBUG_PLUGINS") > 0)
        PassOn();
    Native::ReportStartupFailure(QtStartupFailureLine(Log));
    std::_Exit(1);
}

} // namespace

QtStartupGuard::QtStartupGuard()
{
    Guarding = true;
    Log = {};
    Log.Display = std::getenv("DISPLAY");
    Log.WaylandDisplay = std::getenv("WAYLAND_DISPLAY");
    PreviousHandler = qInstallMessageHandler(HoldMessage);
    PreviousFilter = QLoggingCategory::installFilter(FilterCategory);
    CaptureStandardError();
}

QtStartupGuard::~QtStartupGuard()
{
    Release();
}

void QtStartupGuard::Release()
{
    if (!Guarding)
        return;
    Guarding = false;
    RestoreStandardError();
    qInstallMessageHandler(PreviousHandler);
    QLoggingCategory::installFilter(PreviousFilter);
    PassOn();
    Log = {};
}
