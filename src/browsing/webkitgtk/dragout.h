#pragma once
// Drags out of the page onto the window's own controls. GTK finds no drop target in the Qt
// window its page is embedded in, so a drop it could not place is handed to the Qt control
// under the pointer, as Qt's own drag and drop would hand it. A script of ours in the page
// says what a drag carries: a link's or picture's address, else the selected text with its
// HTML, as a drag in any browser carries them.

#include <QList>
#include <QString>

class QPoint;
class QWidget;
typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitUserContentManager WebKitUserContentManager;

namespace browsing::webkitgtk::dragout {

struct Carried {
    QString address;
    QString text;
    QString html;
};

// Drops `carried` on the control at `global` (screen coordinates) in `window` that takes
// drops, unless that control is `page` or lies inside it. Whether a control took it.
bool dropOnWindow(QWidget* window, const QWidget* page, const QPoint& global, const Carried& carried);

// Follows the drags out of `view`, shown in `page`; its script runs in `world`.
class Drags {
public:
    Drags(WebKitWebView* view, WebKitUserContentManager* content, const char* world, QWidget* page);
    ~Drags();
    Drags(const Drags&) = delete;
    Drags& operator=(const Drags&) = delete;

private:
    void begins();
    void ends();
    void failedToDrop();

    WebKitWebView* m_view;
    WebKitUserContentManager* m_content;
    QWidget* m_page;
    Carried m_carried;
    // Qt's windows hidden from the drag in progress as drop targets.
    QList<unsigned long> m_hidden;
};

}  // namespace browsing::webkitgtk::dragout
