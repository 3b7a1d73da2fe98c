#pragma once
// A notification a page was allowed to show: a small box in the screen's lower right corner,
// until it times out, is clicked or the page withdraws it.

#include <QString>
#include <QWidget>

#include <functional>

namespace browsing::page {

class NotificationBox : public QWidget {
public:
    struct Shown {
        QString title;
        QString message;
        QString host;
        std::function<void()> clicked;
        std::function<void()> closed;  // when the box goes, however it goes
    };
    // Shows the box; it deletes itself when it closes. The page withdraws it with close().
    static NotificationBox* present(Shown shown);
    ~NotificationBox() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    explicit NotificationBox(Shown shown);

    Shown m_shown;
};

}  // namespace browsing::page
