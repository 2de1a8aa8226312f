#include "platform/qt/qt_native.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

QString Text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// A push button that Return and the keypad's Enter press as well as Space,
// as buttons on other desktops do.
class PushButton final : public QPushButton {
public:
    PushButton(const QString& text, QWidget* parent)
        : QPushButton(text, parent)
    {
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            // A key held down presses once.
            if (!event->isAutoRepeat())
                click();
            event->accept();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};

} // namespace

class QtFormWindow::FormWidget : public QWidget {
public:
    FormWidget(std::function<void()> closed, std::function<void()> framed)
        : FClosed(std::move(closed))
        , FFramed(std::move(framed))
    {
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        QWidget::closeEvent(event);
        if (event->isAccepted() && FClosed)
            FClosed();
    }

    // A window manager frames the window when it first appears: by the time
    // the window is first exposed, the frame's margins are mostly known; if
    // not, or if they change later, they come with a move or a resize.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
            FExposed = true;
            CheckFrame();
        }
        return QWidget::eventFilter(watched, event);
    }

    void moveEvent(QMoveEvent* event) override
    {
        QWidget::moveEvent(event);
        CheckFrame();
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        const qreal scale = Scale();
        if (FScale != 0 && scale != FScale && size() != FSize
            && SameDeviceSize(size(), scale, FSize, FScale)) {
            // Moved to a screen of another scale, the window kept its size in
            // device pixels: it gets its size back in the program's pixels.
            FScale = scale;
            resize(FSize);
            return;
        }
        FScale = scale;
        FSize = size();
        CheckFrame();
    }

private:
    // The device pixels per pixel of the screen the window is on, which its
    // size is measured in. Moved to a screen of another scale, the window is
    // resized in the new screen's pixels at once, while its own device pixel
    // ratio may follow only after the resize, in an event of its own.
    qreal Scale() const
    {
        const QScreen* const shown = screen();
        return shown != nullptr ? shown->devicePixelRatio() : devicePixelRatioF();
    }

    // Whether two sizes in pixels of two scales are one size in device
    // pixels, give or take the rounding to whole pixels.
    static bool SameDeviceSize(QSize one, qreal oneScale, QSize other, qreal otherScale)
    {
        const qreal slack = std::max(oneScale, otherScale);
        return std::abs(one.width() * oneScale - other.width() * otherScale) <= slack
            && std::abs(one.height() * oneScale - other.height() * otherScale) <= slack;
    }

    void CheckFrame()
    {
        if (!FExposed)
            return;
        const QMargins margins = windowHandle()->frameMargins();
        if (margins == FMargins)
            return;
        FMargins = margins;
        if (FFramed)
            FFramed();
    }

    std::function<void()> FClosed;
    std::function<void()> FFramed;
    bool FExposed = false;
    QMargins FMargins;
    // The window's size, and the device pixels per pixel of its screen, at
    // its last resize.
    QSize FSize;
    qreal FScale = 0;
};

QtFormWindow::QtFormWindow(const TFormLayout& layout, const Native::TAccessible& accessible,
    std::function<void()> closed, std::function<void()> framed)
    : FWidget(new FormWidget(std::move(closed), std::move(framed)))
{
    // Before anything that Qt tells screen readers of (the title), which
    // makes and keeps the widget's accessible interface.
    QtMakeAccessible(FWidget, accessible);
    FWidget->setWindowTitle(Text(layout.Caption));
    // A top-level widget's position is that of its frame; its size is that
    // of its client area.
    FWidget->move(layout.Bounds.Left, layout.Bounds.Top);
    FWidget->resize(layout.Bounds.Width, layout.Bounds.Height);
    FWidget->winId();
    FWidget->windowHandle()->installEventFilter(FWidget);
    // The icon is given to the window once it exists, so that it reaches the
    // window system once: a window made with an icon already set is sent it
    // twice, once as the window is made and once more as the widget is.
    FWidget->setWindowIcon(QtApplicationIcon());
}

QtFormWindow::~QtFormWindow()
{
    delete FWidget;
}

void QtFormWindow::Show()
{
    FWidget->show();
}

bool QtFormWindow::Visible() const
{
    return FWidget->isVisible();
}

void QtFormWindow::Close()
{
    FWidget->close();
}

TSize QtFormWindow::ClientSize() const
{
    return {FWidget->width(), FWidget->height()};
}

TBounds QtFormWindow::Frame() const
{
    const QRect frame = FWidget->frameGeometry();
    return {frame.x(), frame.y(), frame.width(), frame.height()};
}

void QtFormWindow::MoveFrame(int left, int top)
{
    FWidget->move(left, top);
}

std::unique_ptr<Native::Window> Native::CreateFormWindow(const TFormLayout& layout,
    const TAccessible& accessible, std::function<void()> closed, std::function<void()> framed)
{
    return std::make_unique<QtFormWindow>(layout, accessible, std::move(closed), std::move(framed));
}

TBounds Native::AvailableArea(const TBounds& frame)
{
    const QRect rect(frame.Left, frame.Top, frame.Width, frame.Height);
    QScreen* screen = QGuiApplication::screenAt(rect.center());
    if (screen == nullptr) {
        // The screen that holds most of the frame, else the primary one.
        int most = 0;
        for (QScreen* candidate : QGuiApplication::screens()) {
            const QRect shared = candidate->geometry().intersected(rect);
            if (shared.width() * shared.height() > most) {
                most = shared.width() * shared.height();
                screen = candidate;
            }
        }
    }
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return {};
    const QRect available = screen->availableGeometry();
    return {available.x(), available.y(), available.width(), available.height()};
}

QtPushButton::QtPushButton(QtFormWindow& parent, const TComponentLayout& layout,
    const Native::TAccessible& accessible, std::function<void()> clicked)
    : FWidget(new PushButton(Text(layout.Caption), parent.Widget()))
{
    QtMakeAccessible(FWidget, accessible);
    FWidget->setGeometry(layout.Bounds.Left, layout.Bounds.Top, layout.Bounds.Width, layout.Bounds.Height);
    FWidget->setFocusPolicy(layout.TabStop ? Qt::StrongFocus : Qt::NoFocus);
    QObject::connect(FWidget, &QPushButton::clicked, FWidget, [clicked = std::move(clicked)] { clicked(); });
}

QtPushButton::~QtPushButton()
{
    delete FWidget;
}

std::unique_ptr<Native::Button> Native::CreatePushButton(Window& parent, const TComponentLayout& layout,
    const TAccessible& accessible, std::function<void()> clicked)
{
    return std::make_unique<QtPushButton>(QtHandle(&parent), layout, accessible, std::move(clicked));
}
