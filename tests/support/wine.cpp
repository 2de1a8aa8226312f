#include "tests/support/wine.h"

#include "tests/support/picture.h"

QProcessEnvironment Wine::Environment(const QString& prefix, const QString& display)
{
    QProcessEnvironment environment = UserEnvironment();
    environment.insert(QStringLiteral("WINEPREFIX"), prefix);
    environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    environment.remove(QStringLiteral("WINEDLLOVERRIDES"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (!display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), display);
    return environment;
}

void Wine::EndSession(const QString& prefix)
{
    RunOptions options;
    options.environment = Environment(prefix);
    options.timeout = 30000;
    for (const char* option : {"-k", "-w"})
        RunProcess(QStringLiteral(PYRAMID_WINESERVER), {QString::fromLatin1(option)}, options);
}

Wine::Program::Program(const QString& executable, const QStringList& arguments,
    const QProcessEnvironment& environment, const QString& workingDirectory)
{
    FProcess.setProcessEnvironment(environment);
    if (!workingDirectory.isEmpty())
        FProcess.setWorkingDirectory(workingDirectory);
    FProcess.start(QStringLiteral(PYRAMID_WINE), QStringList {executable} + arguments);
}

namespace {

ProcessResult WithPlainLineEnds(ProcessResult result)
{
    for (QString* text : {&result.standardOutput, &result.standardError})
        text->replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return result;
}

} // namespace

ProcessResult Wine::Run(const QString& executable, const QStringList& arguments,
    const QProcessEnvironment& environment, int milliseconds)
{
    RunOptions options;
    options.environment = environment;
    options.timeout = milliseconds;
    return WithPlainLineEnds(
        RunProcess(QStringLiteral(PYRAMID_WINE), QStringList {executable} + arguments, options));
}

ProcessResult Wine::Program::Result(int milliseconds)
{
    return WithPlainLineEnds(FProcess.Result(milliseconds));
}

std::optional<Wine::Form> Wine::WaitForForm(const XDisplay& display, const QString& caption, int milliseconds)
{
    return WaitFor(
        [&]() -> std::optional<Form> {
            const std::optional<xcb_window_t> window = display.FindWindowNamed(caption);
            // Its contents can be read once it can be seen.
            if (!window || display.Picture(*window).isNull())
                return std::nullopt;
            return Form {*window, display.Geometry(*window)};
        },
        milliseconds);
}

std::vector<QImage> Wine::AreaPictures(const XDisplay& display, const Form& form, const QRect& area)
{
    std::vector<QImage> pictures;
    for (const xcb_window_t window : display.WindowsOfSize(area.size(), form.window))
        pictures.push_back(display.Picture(window));
    pictures.push_back(display.Grab(area.translated(form.client.topLeft())));
    return pictures;
}

std::optional<int> Wine::WaitForTickShown(
    const XDisplay& display, const Form& form, const QRect& area, int first, int milliseconds)
{
    return WaitFor(
        [&]() -> std::optional<int> {
            for (const QImage& picture : AreaPictures(display, form, area))
                if (const std::optional<int> tick = TickShown(picture, first, area.size()))
                    return tick;
            return std::nullopt;
        },
        milliseconds);
}
