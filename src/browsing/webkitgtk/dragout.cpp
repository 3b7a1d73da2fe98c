#include "browsing/webkitgtk/dragout.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace browsing::webkitgtk::dragout {

bool dropOnWindow(QWidget* window, const QWidget* page, const QPoint& global, const Carried& carried)
{
    if (!window || (carried.address.isEmpty() && carried.text.isEmpty()))
        return false;
    // Not QApplication::widgetAt: the drag's picture, a window of GTK's, may still lie under
    // the pointer.
    QWidget* target = window->childAt(window->mapFromGlobal(global));
    while (target && !target->acceptDrops())
        target = target->isWindow() ? nullptr : target->parentWidget();
    if (!target || target->window() != window || target == page || (page && page->isAncestorOf(target)))
        return false;

    QMimeData data;
    if (!carried.address.isEmpty())
        data.setUrls({QUrl(carried.address)});
    else
        data.setText(carried.text);
    if (carried.address.isEmpty() && !carried.html.isEmpty())
        data.setHtml(carried.html);
    const QPointF at = target->mapFromGlobal(QPointF(global));
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

}  // namespace browsing::webkitgtk::dragout
