#pragma once
// The tray icon with its menu, and the window's opacity.

#include <QObject>
#include <QSystemTrayIcon>

#include <functional>

namespace app {
class MainWindow;

namespace tray {

// Start-up: makes the window layered and fully opaque (alpha 255).
void enableOpacity(MainWindow& window);
// The opacity slider moved: alpha becomes its position.
void setOpacity(MainWindow& window, int alpha);

// Start-up: the notification-area icon with the program's icon and no tooltip. It goes with
// the window.
void install(MainWindow& window);
// The icon's mouse events, by the numbers a tray host reports them with.
enum class TrayEvent {
    LeftReleased = 1,
    LeftDoubleClick = 2,
    RightReleased = 3,  // or the context-menu key
};
void trayEvent(MainWindow& window, TrayEvent event);
// "显示窗口(&L)": shown if hidden; a minimized window stays minimized.
void showWindow(MainWindow& window);

// Turns the icon's reports into tray events. A release of either button comes when it is
// released; Qt reports a click on the icon when it is pressed, so such a report waits for
// that button's release. A report made with no button down (a tray host that reports the
// click itself, the context-menu key) is passed on at once.
class Clicks : public QObject {
public:
    Clicks(std::function<void(TrayEvent)> raise, QObject* parent);
    // A report of the icon; `held` are the mouse buttons down at that moment.
    void report(QSystemTrayIcon::ActivationReason reason, Qt::MouseButtons held);
    // A mouse button released anywhere in the program.
    void released(Qt::MouseButton button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(TrayEvent)> m_raise;
    Qt::MouseButton m_waitingFor = Qt::NoButton;
    TrayEvent m_event = TrayEvent::LeftReleased;
};

}  // namespace tray
}  // namespace app
