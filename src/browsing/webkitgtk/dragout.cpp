/*
 * Carries a drag started in a web page onto the app's own Qt widgets. A script in every frame
 * reports what a dragstart carries, which is either a link or image address or the selected text
 * and HTML, and Drags keeps it. While a GTK drag runs, begins turns off drop-taking on every
 * created top-level Qt window, and ends turns it back on. A drag that finds no target is then
 * handed by failedToDrop to dropOnWindow, which plays Qt's enter and drop events on the widget
 * under the pointer.
 */
#include "browsing/webkitgtk/dragout.h"

#include "browsing/webkitgtk/toolkit.h"

#include <QApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <utility>

#include <webkit2/webkit2.h>

namespace browsing::webkitgtk::dragout {

bool dropOnWindow(QWidget* window, const QWidget* page, const QPoint& global, const Carried& carried)
{
    // With no window, or nothing to carry, nothing is dropped.
    if (!window || (carried.address.isEmpty() && carried.text.isEmpty()))
        return false;
    // Not QApplication::widgetAt: the drag's picture, a window of GTK's, may still lie under
    // the pointer.
    QWidget* target = window->childAt(window->mapFromGlobal(global));
    // Climbs to the nearest ancestor that takes drops, stopping at the window's edge.
    while (target && !target->acceptDrops())
        target = target->isWindow() ? nullptr : target->parentWidget();
    // The page itself and its children are left out, so a drop never lands back in the view it
    // came from.
    if (!target || target->window() != window || target == page || (page && page->isAncestorOf(target)))
        return false;

    QMimeData data;
    // An address is sent as a URL on its own; text travels together with its HTML only when there
    // is no address.
    if (!carried.address.isEmpty())
        data.setUrls({QUrl(carried.address)});
    else
        data.setText(carried.text);
    if (carried.address.isEmpty() && !carried.html.isEmpty())
        data.setHtml(carried.html);
    const QPointF at = target->mapFromGlobal(QPointF(global));
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // As in a real drag, a widget that refuses the enter event gets no drop.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

}  // namespace browsing::webkitgtk::dragout

namespace browsing::webkitgtk::dragout {
namespace {

// Must match the handler name the script posts to, and the signal detail below.
constexpr char kHandler[] = "sorvaneDrag";
// Registered on the window in the capture phase, so it sees dragstart before any handler on the
// page's elements.
constexpr char kScript[] = R"(addEventListener('dragstart', e => {
  const at = e.target.nodeType === Node.ELEMENT_NODE ? e.target : e.target.parentElement;
  const link = at && at.closest('a[href]');
  const address = link ? link.href : at && at.localName === 'img' ? at.currentSrc || at.src : '';
  const selection = getSelection();
  const html = document.createElement('div');
  if (!address && selection.rangeCount)
    html.appendChild(selection.getRangeAt(0).cloneContents());
  window.webkit.messageHandlers.sorvaneDrag.postMessage(JSON.stringify(
    address ? {address} : {text: String(selection), html: html.innerHTML}));
}, true);)";

// The unary plus turns the captureless lambda into a plain function pointer. self becomes the user
// data, which is what the destructor disconnects by.
template <class Handler>
void on(gpointer instance, const char* signal, Handler handler, Drags* self)
{
    g_signal_connect(instance, signal, G_CALLBACK(+handler), self);
}

}  // namespace

Drags::Drags(WebKitWebView* view, WebKitUserContentManager* content, const char* world, QWidget* page)
    : m_view(view), m_content(content), m_page(page)
{
    // Injected into every frame at document start, and only in the given script world.
    WebKitUserScript* script = webkit_user_script_new_for_world(
        kScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
    on(content, QByteArray(QByteArrayLiteral("script-message-received::") + kHandler).constData(),
       [](WebKitUserContentManager*, WebKitJavascriptResult* result, Drags* self) {
           char* text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
           const QJsonObject carried = QJsonDocument::fromJson(QByteArray(text)).object();
           g_free(text);
           // Missing keys read as empty strings, so an image drag leaves text and html empty.
           self->m_carried = {carried.value(u"address").toString(), carried.value(u"text").toString(),
                              carried.value(u"html").toString()};
       },
       this);
    webkit_user_content_manager_register_script_message_handler_in_world(content, kHandler, world);
    on(view, "drag-begin", [](GtkWidget*, GdkDragContext*, Drags* self) { self->begins(); }, this);
    on(view, "drag-end", [](GtkWidget*, GdkDragContext*, Drags* self) { self->ends(); }, this);
    on(view, "drag-failed", [](GtkWidget*, GdkDragContext*, GtkDragResult result, Drags* self) -> gboolean {
        // Returning TRUE tells GTK the failure has been handled, so no return animation plays.
        if (result != GTK_DRAG_RESULT_NO_TARGET)
            return FALSE;  // cancelled: GTK shows the drag going back
        self->failedToDrop();
        return TRUE;
    }, this);
}

Drags::~Drags()
{
    // The handlers are removed before ends(), which then restores any windows still turned off if
    // the view goes away mid-drag.
    g_signal_handlers_disconnect_by_data(m_view, this);
    g_signal_handlers_disconnect_by_data(m_content, this);
    ends();
}

void Drags::begins()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Only windows that already have a native window are touched. Their ids are kept so that
        // ends() can restore exactly these.
        if (window->testAttribute(Qt::WA_WState_Created) && window->internalWinId()) {
            m_hidden.append(window->winId());
            toolkit::setTakesDrops(window->winId(), false);
        }
    }
}

void Drags::ends()
{
    m_carried = {};
    // std::exchange empties the list as it is read, so a second call restores nothing twice.
    for (unsigned long window : std::exchange(m_hidden, {}))
        toolkit::setTakesDrops(window, true);
}

void Drags::failedToDrop()
{
    // Runs after GTK's signal has returned, and only while the page widget lives. The carried data
    // is copied now, since ends() clears m_carried.
    QTimer::singleShot(0, m_page, [page = m_page, carried = m_carried] {
        dropOnWindow(page->window(), page, QCursor::pos(), carried);
    });
}

}  // namespace browsing::webkitgtk::dragout
