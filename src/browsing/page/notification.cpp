/*
 * Shows a page's notification. present() builds the box, places it 16 px inside the lower right
 * corner of the primary screen's available area and shows it. The box closes after eight seconds,
 * on a click, or when the page calls close(). Because it deletes itself on close, the destructor
 * is where the closed callback runs, however the box went.
 */
#include "browsing/page/notification.h"

#include "browsing/page/dialogs.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace browsing::page {
namespace {

constexpr int kShownMs = 8000;

}  // namespace

NotificationBox::NotificationBox(Shown shown)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_shown(std::move(shown))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);
    // The box appears without taking the keyboard from the window in use.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("网页通知"));
    auto* layout = new QVBoxLayout(this);
    // Page text is shown as it is, never as markup.
    auto* title = dialogs::plainLabel(m_shown.title, this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    layout->addWidget(dialogs::plainLabel(m_shown.message, this));
    layout->addWidget(dialogs::plainLabel(m_shown.host, this));
    setFixedWidth(320);
    // The timer is tied to the box, so it cannot fire after the box is deleted.
    QTimer::singleShot(kShownMs, this, &QWidget::close);
}

NotificationBox::~NotificationBox()
{
    // Runs once for every box, whether it timed out, was clicked or was withdrawn.
    if (m_shown.closed)
        m_shown.closed();
}

NotificationBox* NotificationBox::present(Shown shown)
{
    auto* box = new NotificationBox(std::move(shown));
    box->adjustSize();
    // With no primary screen, the box is shown wherever the system puts it.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        box->move(area.right() - box->width() - 16, area.bottom() - box->height() - 16);
    }
    box->show();
    return box;
}

void NotificationBox::mousePressEvent(QMouseEvent*)
{
    // The click callback runs before the close, so closed always follows clicked.
    if (m_shown.clicked)
        m_shown.clicked();
    close();
}

}  // namespace browsing::page
