#include "browsing/page/fullscreen.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace browsing::page {
namespace {

constexpr int kHintMs = 3000;

}  // namespace

FullScreenWindow::FullScreenWindow(std::function<void()> leave, QWidget* owner)
    : QWidget(owner, Qt::Window), m_leave(std::move(leave))
{
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("全屏"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    // Esc leaves, also when this window rather than the page has the keyboard.
    auto* leaveAction = new QAction(this);
    leaveAction->setShortcut(Qt::Key_Escape);
    leaveAction->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(leaveAction, &QAction::triggered, this, [this] { m_leave(); });
    addAction(leaveAction);

    // A short word on how to come back, over the page.
    auto* hint = new QLabel(QStringLiteral("按 Esc 键退出全屏"), this);
    hint->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 170); color: white; padding: 12px; border-radius: 6px;"));
    hint->adjustSize();
    QTimer::singleShot(kHintMs, hint, &QWidget::hide);
    m_hint = hint;
}

void FullScreenWindow::hold(QWidget* shown)
{
    layout()->addWidget(shown);
    shown->show();
    m_hint->raise();
}

void FullScreenWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_hint->move((width() - m_hint->width()) / 2, 40);
    m_hint->raise();
}

void FullScreenWindow::closeEvent(QCloseEvent* event)
{
    // The page decides: it leaves the whole screen, and then this window goes.
    event->ignore();
    m_leave();
}

}  // namespace browsing::page
