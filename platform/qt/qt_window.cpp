#include "platform/qt/qt_native.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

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
    explicit FormWidget(std::function<void()> closed)
        : FClosed(std::move(closed))
    {
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        QWidget::closeEvent(event);
        if (event->isAccepted() && FClosed)
            FClosed();
    }

private:
    std::function<void()> FClosed;
};

QtFormWindow::QtFormWindow(const TFormLayout& layout, std::function<void()> closed)
    : FWidget(new FormWidget(std::move(closed)))
{
    FWidget->setWindowTitle(Text(layout.Caption));
    // A top-level widget's position is that of its frame; its size is that
    // of its client area.
    FWidget->move(layout.Bounds.Left, layout.Bounds.Top);
    FWidget->resize(layout.Bounds.Width, layout.Bounds.Height);
    FWidget->winId();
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

Native::TSize QtFormWindow::ClientSize() const
{
    return {FWidget->width(), FWidget->height()};
}

std::unique_ptr<Native::Window> Native::CreateFormWindow(
    const TFormLayout& layout, std::function<void()> closed)
{
    return std::make_unique<QtFormWindow>(layout, std::move(closed));
}

QtPushButton::QtPushButton(
    QtFormWindow& parent, const TComponentLayout& layout, std::function<void()> clicked)
    : FWidget(new PushButton(Text(layout.Caption), parent.Widget()))
{
    FWidget->setGeometry(layout.Bounds.Left, layout.Bounds.Top, layout.Bounds.Width, layout.Bounds.Height);
    FWidget->setFocusPolicy(layout.TabStop ? Qt::StrongFocus : Qt::NoFocus);
    QObject::connect(FWidget, &QPushButton::clicked, FWidget, [clicked = std::move(clicked)] { clicked(); });
}

QtPushButton::~QtPushButton()
{
    delete FWidget;
}

std::unique_ptr<Native::Button> Native::CreatePushButton(
    Window& parent, const TComponentLayout& layout, std::function<void()> clicked)
{
    return std::make_unique<QtPushButton>(QtHandle(&parent), layout, std::move(clicked));
}
