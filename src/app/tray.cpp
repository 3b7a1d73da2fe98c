/*
 * Installs the notification-area icon and turns its activation reports into tray events that show
 * the window or open the tray menu, and sets the window's opacity through platform calls. Clicks
 * sits between the icon and trayEvent: report() records which event a report stands for and, while
 * the matching button is still down, holds it until an application-wide event filter sees that
 * button's release. The raise callback is wrapped by lifecycle::guarded.
 */
#include "app/tray.h"

#include "app/apply.h"

#include "app/mainwindow.h"
#include "common/lifecycle.h"
#include "platform/platform.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QSystemTrayIcon>

#include <algorithm>
#include <utility>

namespace app::tray {

void enableOpacity(MainWindow& window)
{
    // Adds the layered flag to the extended style already set; setOpacity changes only the alpha
    // afterwards.
    const int32_t style = platform::GetWindowLongA(&window, platform::GWL_EXSTYLE);
    platform::SetWindowLongA(&window, platform::GWL_EXSTYLE, style | platform::WS_EX_LAYERED);
    platform::SetLayeredWindowAttributes(&window, 0, 255, platform::LWA_ALPHA);
}

void setOpacity(MainWindow& window, int alpha)
{
    // Clamped before the narrowing cast, which would otherwise wrap: 300 would become 44, while
    // clamped it becomes 255.
    platform::SetLayeredWindowAttributes(&window, 0, static_cast<uint8_t>(std::clamp(alpha, 0, 255)),
                                         platform::LWA_ALPHA);
}

void install(MainWindow& window)
{
    auto* icon = new QSystemTrayIcon(window.windowIcon(), &window);
    icon->setObjectName(QStringLiteral("托盘图标"));
    // Clicks is a child of the icon, which is a child of the window, so both go with the window.
    auto* clicks = new Clicks(lifecycle::guarded([&window](TrayEvent event) { trayEvent(window, event); }), icon);
    QObject::connect(icon, &QSystemTrayIcon::activated, clicks, [clicks](QSystemTrayIcon::ActivationReason reason) {
        clicks->report(reason, QGuiApplication::mouseButtons());
    });
    icon->show();
}

Clicks::Clicks(std::function<void(TrayEvent)> raise, QObject* parent) : QObject(parent), m_raise(std::move(raise))
{
    qApp->installEventFilter(this);
}

void Clicks::report(QSystemTrayIcon::ActivationReason reason, Qt::MouseButtons held)
{
    // A new report cancels any wait still pending from an earlier one.
    m_waitingFor = Qt::NoButton;
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        m_event = TrayEvent::LeftReleased;
        break;
    case QSystemTrayIcon::Context:
        m_event = TrayEvent::RightReleased;
        break;
    case QSystemTrayIcon::DoubleClick:
        // The second press of a double click: the double click now, and a left release at its release.
        m_raise(TrayEvent::LeftDoubleClick);
        m_event = TrayEvent::LeftReleased;
        // With the left button already up, the double click stands alone and no left release
        // follows.
        if (!(held & Qt::LeftButton))
            return;
        break;
    default:
        return;
    }
    // Trigger and DoubleClick wait for the left button, Context for the right: a Context report
    // from the keyboard, with no button down, raises RightReleased at once.
    const Qt::MouseButton button = m_event == TrayEvent::RightReleased ? Qt::RightButton : Qt::LeftButton;
    if (held & button)
        m_waitingFor = button;
    else
        m_raise(m_event);
}

void Clicks::released(Qt::MouseButton button)
{
    // A release of any other button leaves the wait in place.
    if (m_waitingFor == Qt::NoButton || button != m_waitingFor)
        return;
    m_waitingFor = Qt::NoButton;
    m_raise(m_event);
}

bool Clicks::eventFilter(QObject*, QEvent* event)
{
    // Returns false so that every release still reaches its own target.
    if (event->type() == QEvent::MouseButtonRelease && m_waitingFor != Qt::NoButton)
        released(static_cast<QMouseEvent*>(event)->button());
    return false;
}

void trayEvent(MainWindow& window, TrayEvent event)
{
    // LeftReleased is raised but does nothing here.
    if (event == TrayEvent::LeftDoubleClick) {
        showWindow(window);
    } else if (event == TrayEvent::RightReleased) {
        window.activateWindow();
        apply::showTrayMenu(window, QCursor::pos());
    }
}

void showWindow(MainWindow& window)
{
    if (window.isHidden())
        window.show();
}

}  // namespace app::tray
