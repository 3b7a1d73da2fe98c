/*
 * Presents a web notification as a small frameless box that stays on top, near the bottom right of
 * the primary screen. The box owns the notification and shows its title, message and origin host
 * as plain text. It closes after eight seconds, on a click, or when the page closes the
 * notification, and on destruction it tells the notification that it closed.
 */
#include "browsing/webengine/notifications.h"

#include "browsing/pageui/dialogs.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineNotification>

namespace browsing::webengine {
namespace {

constexpr int kShownMs = 8000;

// Shows one notification until it times out, is clicked or the page withdraws it.
class NotificationBox : public QWidget {
public:
    explicit NotificationBox(std::unique_ptr<QWebEngineNotification> notification)
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
          m_notification(std::move(notification))
    {
        // Closing deletes the box, so every way it closes reaches the destructor; the box never
        // keeps the application running.
        setAttribute(Qt::WA_DeleteOnClose);
        setAttribute(Qt::WA_QuitOnClose, false);
        // The box appears without taking focus from the window the user is working in.
        setAttribute(Qt::WA_ShowWithoutActivating);
        setWindowTitle(QStringLiteral("网页通知"));
        auto* layout = new QVBoxLayout(this);
        auto* title = plain(m_notification->title());
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        layout->addWidget(title);
        layout->addWidget(plain(m_notification->message()));
        layout->addWidget(plain(m_notification->origin().host()));
        setFixedWidth(320);
        QObject::connect(m_notification.get(), &QWebEngineNotification::closed, this, &QWidget::close);
        QTimer::singleShot(kShownMs, this, &QWidget::close);
        m_notification->show();
    }

    // Every close path deletes the box, so every close path also closes the notification on the
    // page's side.
    ~NotificationBox() override { m_notification->close(); }

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        // The click is passed to the page before the box closes and deletes itself.
        m_notification->click();
        close();
    }

private:
    // Page text is shown as it is, never as markup.
    QLabel* plain(const QString& text) { return pageui::dialogs::plainLabel(text, this); }

    std::unique_ptr<QWebEngineNotification> m_notification;
};

}  // namespace

void presentNotification(std::unique_ptr<QWebEngineNotification> notification)
{
    auto* box = new NotificationBox(std::move(notification));
    box->adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // The box sits 16 pixels in from the available area's corner; for a right edge of 1919 and
        // a width of 320, that puts x at 1583.
        box->move(area.right() - box->width() - 16, area.bottom() - box->height() - 16);
    }
    box->show();
}

}  // namespace browsing::webengine
