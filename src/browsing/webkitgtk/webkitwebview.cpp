#include "browsing/webkitgtk/webkitwebview.h"

#include "browsing/frames.h"
#include "browsing/navigation.h"
#include "browsing/pageui/dialogs.h"
#include "browsing/pageui/findbar.h"
#include "browsing/site.h"
#include "browsing/webkitgtk/context.h"
#include "browsing/webkitgtk/contextmenu.h"
#include "browsing/webkitgtk/downloads.h"
#include "browsing/webkitgtk/dragout.h"
#include "browsing/webkitgtk/keys.h"
#include "browsing/webkitgtk/printing.h"
#include "browsing/webkitgtk/requests.h"
#include "browsing/webkitgtk/toolkit.h"
#include "common/text.h"

#include <QAction>
#include <QCloseEvent>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include <webkit2/webkit2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <memory>

namespace browsing::webkitgtk {
namespace {

// Our scripts run in a world of their own, out of the pages' reach; sub-frames report
// their loads to this handler there.
constexpr char kScriptWorld[] = "sorvane";
constexpr char kFrameHandler[] = "sorvaneFrame";
// A drag started in a page says what it carries, as JSON: a link's or picture's address, or
// the selected text and its HTML.
constexpr char kDragHandler[] = "sorvaneDrag";
constexpr char kDragScript[] = R"(addEventListener('dragstart', e => {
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

// Text-size levels 0..4 as zoom factors of the text alone.
constexpr std::array<double, 5> kZoom = {0.75, 0.875, 1.0, 1.25, 1.5};

QString fromUtf8(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// Connects a GTK signal to a function without captures; `self` comes back as its last argument.
template <class Self, class Handler>
void on(gpointer instance, const char* signal, Handler handler, Self* self)
{
    g_signal_connect(instance, signal, G_CALLBACK(+handler), self);
}

}  // namespace

QByteArray engineAddress(const QString& address)
{
    // A byte of a file that is no character travels as its escape.
    const QString text = text::percentEscapeBytes(address.trimmed());
    const QUrl url = QUrl::fromUserInput(text);
    if (!url.scheme().isEmpty() && text.startsWith(url.scheme() + u':', Qt::CaseInsensitive))
        return text.toUtf8();
    return url.toEncoded();
}

namespace {

// The page alone on the whole screen while it asks for it: the GTK window that shows it
// moves here and back. Closing it asks the page to leave full screen.
class FullScreenWindow : public QWidget {
public:
    FullScreenWindow(std::function<void()> leave, QWidget* owner)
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
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        event->ignore();
        m_leave();
    }

private:
    std::function<void()> m_leave;
};

// Qt believes its window keeps the keyboard while the page (a window inside it) has it: a
// press on any other control of the window, or a command that moves the focus to one, gives
// the keyboard back to Qt's window. X still hands a key to the window under the pointer when
// that lies inside the window with the keyboard, so keys can reach the page while a Qt
// control should have them: those are passed on to that control.
class KeyboardReturn : public QObject {
public:
    KeyboardReturn(QWidget* box, GtkWidget* plug, unsigned long plugWindow)
        : QObject(box), m_box(box), m_plug(plug), m_plugWindow(plugWindow)
    {
        qApp->installEventFilter(this);
    }

    bool qtHasKeys() const { return m_qtHasKeys; }

    void giveBack()
    {
        if (!m_qtHasKeys)
            toolkit::tellFocus(m_plug, false);
        m_qtHasKeys = true;
        QWidget* window = m_box->window();
        if (window->windowHandle())
            toolkit::giveKeyboardTo(window->winId());
    }

    // The page takes the keyboard: a click in it, or the focus moving to it.
    void giveToPage()
    {
        m_qtHasKeys = false;
        toolkit::giveKeyboardTo(m_plugWindow);
        toolkit::tellFocus(m_plug, true);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::KeyPress && type != QEvent::KeyRelease)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != m_box->window())
            return false;
        // The box stands for the page in Qt's focus chain (Tab, the window's own calls): the
        // first key it gets from X gives the page the keyboard, and goes on to the page.
        if (widget == m_box && type != QEvent::MouseButtonPress) {
            if (!event->spontaneous())
                return false;
            auto* key = static_cast<QKeyEvent*>(event);
            if (type == QEvent::KeyPress)
                giveToPage();
            toolkit::sendKey(m_plug, type == QEvent::KeyPress, key->nativeVirtualKey(), key->nativeScanCode(),
                             key->nativeModifiers());
            return true;
        }
        if (type == QEvent::MouseButtonPress)
            giveBack();
        return false;
    }

private:
    QWidget* m_box;
    GtkWidget* m_plug;
    unsigned long m_plugWindow;
    bool m_qtHasKeys = true;  // the window starts with the focus on one of its controls
};

// The view is a box holding the GTK window that shows the page and, below it, the find bar.
class GtkWebView final : public WebView {
public:
    explicit GtkWebView(QWidget* parent) : m_box(new QWidget(parent))
    {
        m_content = webkit_user_content_manager_new();
        m_view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context::shared(),
                                              "user-content-manager", m_content, nullptr));
        g_object_ref_sink(m_view);
        configure();
        unsigned long xid = 0;
        m_plug = toolkit::newPlug(GTK_WIDGET(m_view), xid);

        QWindow* page = QWindow::fromWinId(static_cast<WId>(xid));
        m_container = QWidget::createWindowContainer(page, m_box);
        // Qt's container would hand the X focus to the page window and think its own window
        // inactive; the box takes the focus for it instead (see KeyboardReturn).
        m_container->setFocusPolicy(Qt::NoFocus);
        m_box->setFocusPolicy(Qt::StrongFocus);
        gtk_widget_grab_focus(GTK_WIDGET(m_view));
        auto* layout = new QVBoxLayout(m_box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(m_container, 1);
        m_findBar = new pageui::FindBar([this](const QString& text, bool backward) { find(text, backward); },
                                        [this] { m_box->setFocus(); }, m_box);
        layout->addWidget(m_findBar);
        m_keyboard = new KeyboardReturn(m_box, m_plug, xid);
        wire();
    }

    ~GtkWebView() override
    {
        // Nothing the page says while it goes reaches the window any more.
        setEvents(nullptr);
        delete m_keyboard;
        g_signal_handlers_disconnect_by_data(m_view, this);
        g_signal_handlers_disconnect_by_data(m_content, this);
        g_signal_handlers_disconnect_by_data(context::shared(), this);
        g_signal_handlers_disconnect_by_data(webkit_web_view_get_find_controller(m_view), this);
        g_signal_handlers_disconnect_by_data(webkit_web_view_get_back_forward_list(m_view), this);
        dragEnds();
        delete m_fullScreen;
        toolkit::destroyPlug(m_plug);
        delete m_container;
        g_object_unref(m_view);
        g_object_unref(m_content);
    }

    QWidget* widget() override { return m_box; }

    void navigate(const QString& address) override
    {
        if (address.trimmed().isEmpty())
            return;
        webkit_web_view_load_uri(m_view, engineAddress(address).constData());
    }

    void command(Command command) override
    {
        switch (command) {
        case Forward: webkit_web_view_go_forward(m_view); break;
        case Back: webkit_web_view_go_back(m_view); break;
        case EngineHome: navigate(initialAddress()); break;
        case Refresh: webkit_web_view_reload(m_view); break;
        case Stop:
            m_stopped = true;
            webkit_web_view_stop_loading(m_view);
            break;
        case SaveAs: if (hasDocument()) downloads::savePage(m_view, m_box->window()); break;
        case Print: if (printable()) print(); break;
        case PrintPreview: if (printable()) printPreview(); break;
        case PageSetup: if (hasDocument()) pageSetup(); break;
        default: break;
        }
    }

protected:
    void applyTextSize(int level) override { webkit_web_view_set_zoom_level(m_view, kZoom.at(static_cast<size_t>(level))); }
    void applyOffline(bool offline) override { context::setOffline(offline); }
    // The address box shows an address as the other engine's does, escapes decoded.
    QString currentAddress() const override { return QUrl(encodedAddress()).toString(); }
    QString encodedAddress() const override { return fromUtf8(webkit_web_view_get_uri(m_view)); }
    QString currentTitle() const override { return fromUtf8(webkit_web_view_get_title(m_view)); }

private:
    bool hasDocument() const { return webkit_web_view_get_uri(m_view) != nullptr; }
    // Not while the page is away in full screen.
    bool printable() const { return hasDocument() && !m_fullScreen; }
    void print();
    void printPreview();
    void pageSetup();
    // Made at the first print, preview or page setup: a printer asks the print system for its
    // printers, which start-up has no use for.
    QPrinter& printer()
    {
        if (!m_printer)
            m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        return *m_printer;
    }
    void configure();
    void wire();
    bool decide(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type);
    void loadChanged(WebKitLoadEvent event);
    void progressChanged();
    void hovered(WebKitHitTestResult* target);
    void historyChanged();
    GtkWidget* newWindow(WebKitNavigationAction* action);
    void frameReported(const QString& message);
    void offerReload();
    bool keyPressed(const GdkEventKey* event);
    void passToQt(const GdkEventKey* event);
    void find(const QString& text, bool backward);
    void showFound(int total);
    void enterFullScreen();
    void leaveFullScreen();
    // Asks the page to leave full screen; the engine then says it has (leaveFullScreen).
    void exitFullScreen();
    bool focusLeaving(GtkDirectionType direction);
    void dragBegins();
    void dragEnds();
    // The windows of Qt's that were hidden from the drag in progress as drop targets.
    QList<unsigned long> m_hiddenFromDrag;
    bool loadAgainIfCancelled(WebKitLoadEvent event, const char* uri, const GError* error);

    QWidget* m_box;
    QWidget* m_container = nullptr;
    pageui::FindBar* m_findBar = nullptr;
    KeyboardReturn* m_keyboard = nullptr;
    QAction* m_find = nullptr;
    QString m_findText;
    int m_findActive = 0;
    int m_findTotal = 0;
    QPointer<FullScreenWindow> m_fullScreen;
    std::unique_ptr<QPrinter> m_printer;
    GtkWidget* m_plug = nullptr;
    WebKitWebView* m_view = nullptr;
    WebKitUserContentManager* m_content = nullptr;
    int m_lastPercent = -1;
    QString m_committedAddress;
    bool m_stopped = false;
    // The secure address loaded again after the engine cancelled it itself, and how often.
    std::pair<QByteArray, int> m_loadedAgain;
    QString m_hoveredLink;
    // What the drag out of the page carries, as the page's drag start said.
    dragout::Carried m_dragged;
    bool m_backEnabled = false;
    bool m_forwardEnabled = false;
    const QString m_framePrefix = frames::newPrefix();
    guint32 m_lastKeyTime = 0;
    guint m_lastKeyval = 0;
};

void GtkWebView::configure()
{
    WebKitSettings* settings = webkit_web_view_get_settings(m_view);
    webkit_settings_set_zoom_text_only(settings, TRUE);
    // A page that names no character set is taken to be in the code page of the program's users.
    webkit_settings_set_default_charset(settings, "GBK");
    webkit_settings_set_enable_fullscreen(settings, TRUE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, TRUE);
    webkit_settings_set_hardware_acceleration_policy(
        settings, context::accelerationFor(context::hasRenderNode()) == context::Acceleration::Never
                      ? WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER
                      : WEBKIT_HARDWARE_ACCELERATION_POLICY_ON_DEMAND);

    const QByteArray script =
        frames::reportingScript(m_framePrefix, QStringLiteral("window.webkit.messageHandlers.")
                                                   + QLatin1String(kFrameHandler) + QStringLiteral(".postMessage"))
            .toUtf8();
    WebKitUserScript* frames = webkit_user_script_new_for_world(
        script.constData(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
        kScriptWorld, nullptr, nullptr);
    webkit_user_content_manager_add_script(m_content, frames);
    webkit_user_script_unref(frames);
    WebKitUserScript* drags = webkit_user_script_new_for_world(
        kDragScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kScriptWorld,
        nullptr, nullptr);
    webkit_user_content_manager_add_script(m_content, drags);
    webkit_user_script_unref(drags);
}

void GtkWebView::wire()
{
    // The ten events.
    on(m_view, "decide-policy",
       [](WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, GtkWebView* self) -> gboolean {
           return self->decide(decision, type);
       },
       this);
    on(m_view, "load-changed",
       [](WebKitWebView*, WebKitLoadEvent event, GtkWebView* self) { self->loadChanged(event); }, this);
    on(m_view, "notify::estimated-load-progress",
       [](WebKitWebView*, GParamSpec*, GtkWebView* self) { self->progressChanged(); }, this);
    on(m_view, "mouse-target-changed",
       [](WebKitWebView*, WebKitHitTestResult* target, guint, GtkWebView* self) { self->hovered(target); }, this);
    on(m_view, "notify::title", [](WebKitWebView*, GParamSpec*, GtkWebView* self) {
        self->raiseTitleChanged(self->currentTitle());
    }, this);
    on(webkit_web_view_get_back_forward_list(m_view), "changed",
       [](WebKitBackForwardList*, WebKitBackForwardListItem*, gpointer, GtkWebView* self) { self->historyChanged(); },
       this);
    on(m_view, "create", [](WebKitWebView*, WebKitNavigationAction* action, GtkWebView* self) {
        return self->newWindow(action);
    }, this);

    // Loads of frames other than the main one, from our script.
    on(m_content, QByteArray(QByteArrayLiteral("script-message-received::") + kFrameHandler).constData(),
       [](WebKitUserContentManager*, WebKitJavascriptResult* result, GtkWebView* self) {
           char* text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
           self->frameReported(fromUtf8(text));
           g_free(text);
       },
       this);
    webkit_user_content_manager_register_script_message_handler_in_world(
        m_content, kFrameHandler, kScriptWorld);
    on(m_content, QByteArray(QByteArrayLiteral("script-message-received::") + kDragHandler).constData(),
       [](WebKitUserContentManager*, WebKitJavascriptResult* result, GtkWebView* self) {
           char* text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
           const QJsonObject carried = QJsonDocument::fromJson(QByteArray(text)).object();
           g_free(text);
           self->m_dragged = {carried.value(u"address").toString(), carried.value(u"text").toString(),
                              carried.value(u"html").toString()};
       },
       this);
    webkit_user_content_manager_register_script_message_handler_in_world(m_content, kDragHandler, kScriptWorld);

    // What the page or the server asks of the user.
    on(m_view, "script-dialog", [](WebKitWebView* view, WebKitScriptDialog* dialog, GtkWebView* self) -> gboolean {
        return requests::scriptDialog(dialog, view, self->m_box->window());
    }, this);
    on(m_view, "authenticate", [](WebKitWebView*, WebKitAuthenticationRequest* request, GtkWebView* self) -> gboolean {
        return requests::logIn(request, self->m_box->window());
    }, this);
    on(m_view, "load-failed", [](WebKitWebView*, WebKitLoadEvent event, char* uri, GError* error, GtkWebView* self) -> gboolean {
        return self->loadAgainIfCancelled(event, uri, error);
    }, this);
    on(m_view, "load-failed-with-tls-errors",
       [](WebKitWebView* view, char* uri, GTlsCertificate* certificate, GTlsCertificateFlags errors,
          GtkWebView* self) -> gboolean {
           self->m_loadedAgain = {};
           return requests::certificateError(view, uri, certificate, errors, self->m_box->window());
       },
       this);
    on(m_view, "permission-request",
       [](WebKitWebView* view, WebKitPermissionRequest* request, GtkWebView* self) -> gboolean {
           return requests::permission(view, request, self->m_box->window());
       },
       this);
    on(m_view, "run-file-chooser", [](WebKitWebView*, WebKitFileChooserRequest* request, GtkWebView* self) -> gboolean {
        return requests::chooseFiles(request, self->m_box->window());
    }, this);

    // Downloads this view started.
    on(context::shared(), "download-started", [](WebKitWebContext*, WebKitDownload* download, GtkWebView* self) {
        if (webkit_download_get_web_view(download) == self->m_view)
            downloads::start(download, self->m_box->window());
    }, this);

    // The context menu, find in page, full screen.
    on(m_view, "context-menu",
       [](WebKitWebView* view, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult* hit, GtkWebView* self) -> gboolean {
           contextmenu::show(view, hit, self->m_box->window(), [self](QMenu& menu) { menu.addAction(self->m_find); });
           return TRUE;
       },
       this);
    m_find = new QAction(QStringLiteral("查找(&F)…"), m_box);
    m_find->setShortcut(QKeySequence::Find);
    m_find->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_box->addAction(m_find);
    QObject::connect(m_find, &QAction::triggered, m_box, [this] {
        m_keyboard->giveBack();
        m_findBar->open();
    });
    WebKitFindController* finder = webkit_web_view_get_find_controller(m_view);
    on(finder, "counted-matches", [](WebKitFindController*, guint count, GtkWebView* self) {
        self->showFound(static_cast<int>(count));
    }, this);
    on(finder, "failed-to-find-text", [](WebKitFindController*, GtkWebView* self) { self->showFound(0); }, this);
    on(m_view, "enter-fullscreen", [](WebKitWebView*, GtkWebView* self) -> gboolean {
        self->enterFullScreen();
        return FALSE;
    }, this);
    on(m_view, "leave-fullscreen", [](WebKitWebView*, GtkWebView* self) -> gboolean {
        self->leaveFullScreen();
        return FALSE;
    }, this);

    // The window's keys while the page has the keyboard.
    on(m_plug, "key-press-event", [](GtkWidget*, GdkEventKey* event, GtkWebView* self) -> gboolean {
        return self->keyPressed(event);
    }, this);
    on(m_view, "button-press-event", [](GtkWidget*, GdkEvent*, GtkWebView* self) -> gboolean {
        self->m_keyboard->giveToPage();
        return FALSE;
    }, this);

    // Links, pictures and text dragged onto the window's own controls (the address box).
    on(m_view, "drag-begin", [](GtkWidget*, GdkDragContext*, GtkWebView* self) { self->dragBegins(); }, this);
    on(m_view, "drag-end", [](GtkWidget*, GdkDragContext*, GtkWebView* self) { self->dragEnds(); }, this);
    on(m_view, "drag-failed", [](GtkWidget*, GdkDragContext*, GtkDragResult result, GtkWebView* self) -> gboolean {
        if (result != GTK_DRAG_RESULT_NO_TARGET)
            return FALSE;  // cancelled: GTK shows the drag going back
        QTimer::singleShot(0, self->m_keyboard, [self, carried = self->m_dragged] {
            dragout::dropOnWindow(self->m_box->window(), self->m_box, QCursor::pos(), carried);
        });
        return TRUE;
    }, this);
    on(m_plug, "focus", [](GtkWidget*, GtkDirectionType direction, GtkWebView* self) -> gboolean {
        return self->focusLeaving(direction);
    }, this);

    // A page whose process died is blank: say so, and offer to load it again.
    on(m_view, "web-process-terminated",
       [](WebKitWebView*, WebKitWebProcessTerminationReason reason, GtkWebView* self) {
           if (reason != WEBKIT_WEB_PROCESS_TERMINATED_BY_API)
               QTimer::singleShot(0, self->m_box, [self] { self->offerReload(); });
       },
       this);
}

bool GtkWebView::decide(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type)
{
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION)
        return false;  // the engine's own choice: new windows come through "create", files it cannot show download
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const QString address = fromUtf8(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
    if (raiseNavigationStarting(address))
        webkit_policy_decision_use(decision);
    else
        webkit_policy_decision_ignore(decision);
    return true;
}

void GtkWebView::loadChanged(WebKitLoadEvent event)
{
    switch (event) {
    case WEBKIT_LOAD_STARTED:
        m_lastPercent = -1;
        m_stopped = false;
        raiseDownloadBegins();
        break;
    case WEBKIT_LOAD_COMMITTED:
        m_committedAddress = encodedAddress();
        historyChanged();
        raiseNavigationCompleted(currentAddress());
        break;
    case WEBKIT_LOAD_FINISHED:
        raiseDownloadComplete();
        raiseDocumentComplete(currentAddress());
        break;
    case WEBKIT_LOAD_REDIRECTED:
        break;
    }
}

void GtkWebView::progressChanged()
{
    const int percent = static_cast<int>(std::lround(webkit_web_view_get_estimated_load_progress(m_view) * 100.0));
    // A stopped load never reached 100, though the engine reports it as it winds up.
    if (percent == m_lastPercent || (m_stopped && percent >= 100))
        return;
    m_lastPercent = percent;
    raiseDownloadProgress(percent, 100);
}

void GtkWebView::dragBegins()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->testAttribute(Qt::WA_WState_Created) && window->internalWinId()) {
            m_hiddenFromDrag.append(window->winId());
            toolkit::setTakesDrops(window->winId(), false);
        }
    }
}

void GtkWebView::dragEnds()
{
    m_dragged = {};
    for (unsigned long window : std::exchange(m_hiddenFromDrag, {}))
        toolkit::setTakesDrops(window, true);
}

void GtkWebView::hovered(WebKitHitTestResult* target)
{
    const QString link = webkit_hit_test_result_context_is_link(target)
                             ? fromUtf8(webkit_hit_test_result_get_link_uri(target))
                             : QString();
    if (link == m_hoveredLink)
        return;
    m_hoveredLink = link;
    raiseStatusTextChanged(link);
}

void GtkWebView::historyChanged()
{
    const bool back = webkit_web_view_can_go_back(m_view);
    const bool forward = webkit_web_view_can_go_forward(m_view);
    if (back != m_backEnabled) {
        m_backEnabled = back;
        raiseCommandStateChanged(Back, back);
    }
    if (forward != m_forwardEnabled) {
        m_forwardEnabled = forward;
        raiseCommandStateChanged(Forward, forward);
    }
}

// A window the page opens is the engine's own, outside the program: its address goes to
// the desktop's default browser.
GtkWidget* GtkWebView::newWindow(WebKitNavigationAction* action)
{
    if (!raiseNewWindowRequested())
        return nullptr;
    const QUrl url = QUrl::fromEncoded(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
    if (url.isValid() && !url.isEmpty() && url.scheme() != u"about")
        openInDefaultBrowser(url);
    return nullptr;
}

void GtkWebView::frameReported(const QString& message)
{
    const std::optional<frames::Report> report = frames::parse(message, m_framePrefix);
    if (!report)
        return;
    if (report->kind == frames::Report::Committed)
        raiseNavigationCompleted(report->address);
    else
        raiseDocumentComplete(report->address);
}

// Every key reaches the page's window first; one the page did not take comes back a second
// time. The window's accelerators are taken the first time, before the page sees them; Esc
// is the page's first, and closes the window only when the page did not take it.
bool GtkWebView::keyPressed(const GdkEventKey* event)
{
    const QKeySequence pressed = keys::sequence(event->keyval, event->state);
    if (pressed.isEmpty()) {
        if (m_keyboard->qtHasKeys())
            passToQt(event);
        return m_keyboard->qtHasKeys();
    }
    // Esc is the way out of full screen, as in every browser, wherever GTK thinks its focus is.
    if (m_fullScreen && pressed == QKeySequence(Qt::Key_Escape)) {
        QTimer::singleShot(0, m_box, [this] { exitFullScreen(); });
        return true;
    }
    const bool returned = event->time == m_lastKeyTime && event->keyval == m_lastKeyval;
    m_lastKeyTime = event->time;
    m_lastKeyval = event->keyval;
    // Later: the window may close, taking this view with it, while GTK still delivers the key.
    if (pressed == QKeySequence(Qt::Key_Escape) && !m_keyboard->qtHasKeys()) {
        if (returned) {
            QTimer::singleShot(0, m_box, [box = m_box] {
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QCoreApplication::sendEvent(box, &escape);
            });
        }
        return returned;
    }
    if (returned)
        return false;
    if (!keys::isWindowCommand(m_box->window(), pressed)) {
        if (m_keyboard->qtHasKeys())
            passToQt(event);
        return m_keyboard->qtHasKeys();
    }
    QTimer::singleShot(0, m_box, [this, pressed] {
        m_keyboard->giveBack();
        keys::runWindowCommand(m_box->window(), pressed);
    });
    return true;
}

void GtkWebView::passToQt(const GdkEventKey* event)
{
    const int key = keys::qtKey(event->keyval);
    QWidget* target = QApplication::focusWidget();
    if (!key || !target || target->window() != m_box->window())
        return;
    Qt::KeyboardModifiers modifiers;
    if (event->state & GDK_CONTROL_MASK)
        modifiers |= Qt::ControlModifier;
    if (event->state & GDK_MOD1_MASK)
        modifiers |= Qt::AltModifier;
    if (event->state & GDK_SHIFT_MASK)
        modifiers |= Qt::ShiftModifier;
    const QString text = keys::typedText(event->keyval, event->state);
    QTimer::singleShot(0, target, [target, key, modifiers, text] {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QCoreApplication::sendEvent(target, &release);
    });
}

// Tab past the page's last field (or Shift+Tab before its first) leaves the page for the
// window's next (or previous) control.
bool GtkWebView::focusLeaving(GtkDirectionType direction)
{
    if (direction != GTK_DIR_TAB_FORWARD && direction != GTK_DIR_TAB_BACKWARD)
        return false;
    // Only from the page's own field chain: GTK also asks when it first shows the window.
    if (m_keyboard->qtHasKeys() || gtk_window_get_focus(GTK_WINDOW(m_plug)) != GTK_WIDGET(m_view))
        return false;
    const bool forward = direction == GTK_DIR_TAB_FORWARD;
    QTimer::singleShot(0, m_box, [this, box = m_box, forward] {
        m_keyboard->giveBack();
        QWidget* next = box;
        do {
            next = forward ? next->nextInFocusChain() : next->previousInFocusChain();
        } while (next != box && (box->isAncestorOf(next) || !(next->focusPolicy() & Qt::TabFocus)
                                 || !next->isVisibleTo(box->window()) || !next->isEnabled()));
        next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    });
    return true;
}

// Newer WebKitGTK now and then reports a certificate it refused as a cancelled operation
// (its own cancel overtaking the certificate error), and would show "Operation was cancelled"
// where the certificate question belongs. Loading the address again asks properly. A cancel
// of ours (Stop, another address) comes as the engine's own error, not this one.
bool GtkWebView::loadAgainIfCancelled(WebKitLoadEvent event, const char* uri, const GError* error)
{
    if (event != WEBKIT_LOAD_STARTED || m_stopped || !uri || !g_str_has_prefix(uri, "https:")
        || !g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
        return false;
    const QByteArray address(uri);
    if (m_loadedAgain.first != address)
        m_loadedAgain = {address, 0};
    if (m_loadedAgain.second >= 3)
        return false;
    ++m_loadedAgain.second;
    QTimer::singleShot(0, m_box, [this, address] { webkit_web_view_load_uri(m_view, address.constData()); });
    return true;
}

// The engine counts the matches but does not say which is active: we count the steps.
void GtkWebView::find(const QString& text, bool backward)
{
    WebKitFindController* finder = webkit_web_view_get_find_controller(m_view);
    if (text.isEmpty()) {
        webkit_find_controller_search_finish(finder);
        m_findText.clear();
        return;
    }
    const guint32 options = WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND;
    if (text == m_findText && m_findTotal > 0) {
        m_findActive = backward ? (m_findActive + m_findTotal - 2) % m_findTotal + 1 : m_findActive % m_findTotal + 1;
        if (backward)
            webkit_find_controller_search_previous(finder);
        else
            webkit_find_controller_search_next(finder);
        m_findBar->showResult(m_findActive, m_findTotal);
        return;
    }
    m_findText = text;
    m_findActive = 1;
    const QByteArray utf8 = text.toUtf8();
    webkit_find_controller_search(finder, utf8.constData(), options, G_MAXUINT);
    webkit_find_controller_count_matches(finder, utf8.constData(), options, G_MAXUINT);
}

void GtkWebView::showFound(int total)
{
    m_findTotal = total;
    m_findActive = total > 0 ? std::clamp(m_findActive, 1, total) : 0;
    m_findBar->showResult(m_findActive, m_findTotal);
}

void GtkWebView::enterFullScreen()
{
    if (m_fullScreen)
        return;
    m_fullScreen = new FullScreenWindow([this] { exitFullScreen(); }, m_box->window());
    m_fullScreen->layout()->addWidget(m_container);
    m_container->show();
    m_fullScreen->showFullScreen();
    QTimer::singleShot(0, m_box, [this] { m_keyboard->giveToPage(); });
}

void GtkWebView::exitFullScreen()
{
    webkit_web_view_evaluate_javascript(m_view, "document.exitFullscreen()", -1, nullptr, nullptr, nullptr, nullptr,
                                        nullptr);
}

void GtkWebView::leaveFullScreen()
{
    if (!m_fullScreen)
        return;
    static_cast<QVBoxLayout*>(m_box->layout())->insertWidget(0, m_container, 1);
    m_container->show();
    m_fullScreen->hide();
    m_fullScreen->deleteLater();
    m_fullScreen = nullptr;
    m_box->window()->activateWindow();
    m_box->setFocus();
    QTimer::singleShot(0, m_box, [this] { m_keyboard->giveToPage(); });
}

void GtkWebView::print()
{
    QPrintDialog dialog(&printer(), m_box->window());
    if (dialog.exec() == QDialog::Accepted && !printing::print(m_view, &printer()))
        pageui::dialogs::tell(m_box->window(), QStringLiteral("打印"), QStringLiteral("无法打印这个网页。"),
                              QMessageBox::Warning);
}

void GtkWebView::printPreview()
{
    QPrintPreviewDialog dialog(&printer(), m_box->window());
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [this](QPrinter* target) {
        QTemporaryDir folder;
        const QString pdf = folder.filePath(QStringLiteral("preview.pdf"));
        if (folder.isValid() && printing::toPdf(m_view, *target, pdf))
            printing::paintPdf(pdf, target);
    });
    dialog.exec();
}

void GtkWebView::pageSetup()
{
    QPageSetupDialog dialog(&printer(), m_box->window());
    dialog.exec();
}

void GtkWebView::offerReload()
{
    if (pageui::dialogs::ask(m_box->window(), QStringLiteral("网页出错"), QStringLiteral("显示这个网页的进程意外结束了。"),
                             QStringLiteral("重新加载(&R)"), QStringLiteral("关闭"), QMessageBox::Warning, true))
        // The engine forgets the address with the process that died.
        navigate(m_committedAddress);
}

}  // namespace

void beforeApplication()
{
    toolkit::chooseX11();
    toolkit::keepRuntimeFolderPrivate();
    // Bubblewrap's check runs while GTK and Qt start.
    context::checkSandboxEarly();
    if (!toolkit::startGtk()) {
        std::fputs("sorvane: cannot open the X display\n", stderr);
        std::exit(1);
    }
}

void afterApplication()
{
    toolkit::followQtScale();
}

WebViewFactory factory()
{
    return [](QWidget* parent) -> std::unique_ptr<WebView> { return std::make_unique<GtkWebView>(parent); };
}

}  // namespace browsing::webkitgtk
