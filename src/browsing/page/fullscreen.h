#pragma once
// The page alone on the whole screen while it asks for it (a video's full-screen button). The
// engine's widget that shows it is held here until the page leaves; Esc asks the page to
// leave, as does closing the window.

#include <QWidget>

#include <functional>

class QResizeEvent;

namespace browsing::page {

class FullScreenWindow : public QWidget {
public:
    // `leave` asks the page to leave the whole screen.
    FullScreenWindow(std::function<void()> leave, QWidget* owner);

    void hold(QWidget* shown);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::function<void()> m_leave;
    QWidget* m_hint = nullptr;
};

}  // namespace browsing::page
