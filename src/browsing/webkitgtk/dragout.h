#pragma once
// Drags out of the page onto the window's own controls. GTK finds no drop target in the Qt
// window its page is embedded in, so a drop it could not place is handed to the Qt control
// under the pointer, as Qt's own drag and drop would hand it.

#include <QString>

class QPoint;
class QWidget;

namespace browsing::webkitgtk::dragout {

// What a drag out of the page carries: a link's or picture's address, else the selected text
// with its HTML, as a drag in any browser carries them.
struct Carried {
    QString address;
    QString text;
    QString html;
};

// Drops `carried` on the control at `global` (screen coordinates) in `window` that takes
// drops, unless that control is `page` or lies inside it. Whether a control took it.
bool dropOnWindow(QWidget* window, const QWidget* page, const QPoint& global, const Carried& carried);

}  // namespace browsing::webkitgtk::dragout
