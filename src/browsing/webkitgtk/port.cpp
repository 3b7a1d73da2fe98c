/*
 * Puts the page core on a WebKitGTK view. The constructor makes a user content manager and a view
 * on the shared context, sets the view up, embeds it in the Qt box through Embedding, attaches the
 * drag follower and then wires each engine signal to a member that passes it to the core through
 * reports(). The core's requests (loads, find, printing, scripts, full screen) become calls on the
 * view, its find controller or the embedding. The destructor disconnects every handler the port
 * connected before the embedding and view are freed. Free functions turn addresses and load errors
 * into the engine's and the core's terms, and start both toolkits.
 */
#include "browsing/webkitgtk/port.h"

#include "browsing/navigation.h"
#include "browsing/page/page.h"
#include "browsing/webkitgtk/blocking.h"
#include "browsing/webkitgtk/context.h"
#include "browsing/webkitgtk/contextmenu.h"
#include "browsing/webkitgtk/downloads.h"
#include "browsing/webkitgtk/dragout.h"
#include "browsing/webkitgtk/embedding.h"
#include "browsing/webkitgtk/engine.h"
#include "browsing/webkitgtk/printing.h"
#include "browsing/webkitgtk/requests.h"
#include "browsing/webkitgtk/toolkit.h"
#include "common/text.h"

#include <QCursor>
#include <QPrinter>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <webkit2/webkit2.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace browsing::webkitgtk {
namespace {

// The core's scripts run in a world of their own, out of the pages' reach, and post their
// messages to this handler there.
constexpr char kScriptWorld[] = "sorvane";
// configure() registers this name, wire() listens on its signal and messenger() builds the script
// call from it, so all three must use this one constant.
constexpr char kMessageHandler[] = "sorvaneFrame";

// The engine returns null while there is no address or title yet; that becomes a null QString.
QString fromUtf8(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// Connects a GTK signal to a function without captures; `self` comes back as its last argument.
template <class Self, class Handler>
void on(gpointer instance, const char* signal, Handler handler, Self* self)
{
    // The unary + turns the captureless lambda into a plain function pointer that G_CALLBACK can
    // cast; a lambda with captures cannot be passed this way.
    g_signal_connect(instance, signal, G_CALLBACK(+handler), self);
}

// The engine behind the page core: a WebKitWebView in a GTK plug inside the Qt window.
class GtkPort final : public page::Port {
public:
    explicit GtkPort(QWidget* box);
    ~GtkPort() override;

    QWidget* content() override { return m_embedding->box(); }
    void whenReady(std::function<void()> ready) override { blocking::attach(m_content, m_embedding->box(), std::move(ready)); }
    // The address goes through engineAddress first, so text typed by the user is turned into a URI
    // the engine accepts.
    void load(const QString& address) override { webkit_web_view_load_uri(m_view, engineAddress(address).constData()); }
    void stop() override;
    void reload() override { webkit_web_view_reload(m_view); }
    void goBack() override { webkit_web_view_go_back(m_view); }
    void goForward() override { webkit_web_view_go_forward(m_view); }
    bool canGoBack() const override { return webkit_web_view_can_go_back(m_view); }
    bool canGoForward() const override { return webkit_web_view_can_go_forward(m_view); }
    void setZoom(double factor) override { webkit_web_view_set_zoom_level(m_view, factor); }
    void setOffline(bool offline) override { context::setOffline(offline); }
    // Escapes decoded, as the other engine shows an address.
    QString address() const override { return QUrl(encodedAddress()).toString(); }
    // Encoded as the engine holds it; address() decodes this same value.
    QString encodedAddress() const override { return fromUtf8(webkit_web_view_get_uri(m_view)); }
    QString title() const override { return fromUtf8(webkit_web_view_get_title(m_view)); }
    // The engine holds the address of a load in progress as the page's.
    QString loadingAddress() const override { return encodedAddress(); }
    void find(const QString& text, bool backward, bool again) override;
    void endFind() override { webkit_find_controller_search_finish(webkit_web_view_get_find_controller(m_view)); }
    // The page ranges are not passed on; printing::pdf is given only the layout.
    QByteArray printToPdf(const QPageLayout& layout, const QPageRanges&) override { return printing::pdf(m_view, layout); }
    bool printTo(QPrinter& printer) override { return printing::paint(m_view, printer); }
    void savePage() override { downloads::savePage(m_view, reports()); }
    QString messenger() const override;
    void addScript(const QString& source) override;
    void runScript(const QString& source) override;
    void showPageOfOwn(const QString& html, const QString& address) override;
    QWidget* enterFullScreen() override;
    void leaveFullScreen() override;
    void exitFullScreen() override;
    void focusPage() override;
    bool offers(page::MenuItem item) const override { return contextmenu::offers(item); }
    void runMenuItem(page::MenuItem item) override;

private:
    void configure();
    void wire();
    bool decide(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type);
    void loadChanged(WebKitLoadEvent event);
    void progressChanged();
    void hovered(WebKitHitTestResult* target);
    GtkWidget* newWindow(WebKitNavigationAction* action);
    void scriptMessage(WebKitJavascriptResult* result);
    bool loadFailed(WebKitLoadEvent event, const char* uri, const GError* error);
    bool certificateFailed(const char* uri, GTlsCertificate* certificate, GTlsCertificateFlags errors);
    void downloadStarted(WebKitDownload* download);
    bool menuRequested(WebKitHitTestResult* hit);
    void processEnded(WebKitWebProcessTerminationReason reason);

    // Owned by the port: made in the constructor, unreferenced last in the destructor.
    WebKitUserContentManager* m_content = nullptr;
    WebKitWebView* m_view = nullptr;
    std::unique_ptr<Embedding> m_embedding;
    std::unique_ptr<dragout::Drags> m_drags;
    // What the last context menu was asked for, held while the menu may still use it.
    WebKitHitTestResult* m_hit = nullptr;
    // Shared with the downloads this port starts; the destructor sets the pointer it holds to
    // null.
    downloads::LiveReports m_live;
    // Set by stop() and cleared when a load starts, so loadAgain can tell a cancellation caused by
    // stop() from one the engine made.
    bool m_stopped = false;
    // Which address is being retried and how many times; see loadAgain.
    LoadAgain m_loadAgain;
};

// The view must exist and be configured before Embedding puts it in the plug, and the drag
// follower needs the box Embedding makes; wire() runs last, so no handler can reach a member that
// is not yet set.
GtkPort::GtkPort(QWidget* box)
{
    m_content = webkit_user_content_manager_new();
    m_view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context::shared(),
                                          "user-content-manager", m_content, nullptr));
    // A new GTK widget starts with a floating reference; sinking it makes the port its owner, so
    // the view outlives the plug and the unref in the destructor balances this.
    g_object_ref_sink(m_view);
    configure();
    m_embedding = std::make_unique<Embedding>(GTK_WIDGET(m_view), box);
    m_drags = std::make_unique<dragout::Drags>(m_view, m_content, kScriptWorld, m_embedding->box());
    wire();
}

GtkPort::~GtkPort()
{
    // Downloads still running share m_live; nulling what it points to leaves them no reports to
    // call once the port is gone.
    if (m_live)
        *m_live = nullptr;
    // Every handler connected with this port as data comes off before anything is freed, so no
    // signal reaches a port half torn down.
    g_signal_handlers_disconnect_by_data(m_view, this);
    g_signal_handlers_disconnect_by_data(m_content, this);
    g_signal_handlers_disconnect_by_data(context::shared(), this);
    g_signal_handlers_disconnect_by_data(webkit_web_view_get_find_controller(m_view), this);
    g_signal_handlers_disconnect_by_data(webkit_web_view_get_back_forward_list(m_view), this);
    // The reverse of construction: the drag follower was given the embedding's box, and the
    // embedding holds the view.
    m_drags.reset();
    m_embedding.reset();
    // Releases the reference menuRequested kept.
    if (m_hit)
        g_object_unref(m_hit);
    g_object_unref(m_view);
    g_object_unref(m_content);
}

void GtkPort::configure()
{
    WebKitSettings* settings = webkit_web_view_get_settings(m_view);
    // setZoom then scales only the text, not the page's images and layout.
    webkit_settings_set_zoom_text_only(settings, TRUE);
    // A page that names no character set is taken to be in the code page of the program's users.
    webkit_settings_set_default_charset(settings, "GBK");
    webkit_settings_set_enable_fullscreen(settings, TRUE);
    // A window asked for without a click or a key is not opened (see newWindow).
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    // Acceleration is turned off only when context judges it Never for the render node found;
    // otherwise the engine turns it on when a page needs it.
    webkit_settings_set_hardware_acceleration_policy(
        settings, context::accelerationFor(context::hasRenderNode()) == context::Acceleration::Never
                      ? WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER
                      : WEBKIT_HARDWARE_ACCELERATION_POLICY_ON_DEMAND);
    // Registered in the script world only, so scripts there can post to the handler and the page's
    // own scripts cannot.
    webkit_user_content_manager_register_script_message_handler_in_world(m_content, kMessageHandler, kScriptWorld);
}

// Each of the engine's signals goes to the member that handles it.
void GtkPort::wire()
{
    using Self = GtkPort;
    on(m_view, "decide-policy", [](WebKitWebView*, WebKitPolicyDecision* d, WebKitPolicyDecisionType t, Self* self) -> gboolean { return self->decide(d, t); }, this);
    on(m_view, "load-changed", [](WebKitWebView*, WebKitLoadEvent event, Self* self) { self->loadChanged(event); }, this);
    on(m_view, "notify::estimated-load-progress", [](WebKitWebView*, GParamSpec*, Self* self) { self->progressChanged(); }, this);
    on(m_view, "mouse-target-changed", [](WebKitWebView*, WebKitHitTestResult* hit, guint, Self* self) { self->hovered(hit); }, this);
    on(m_view, "notify::title", [](WebKitWebView*, GParamSpec*, Self* self) { self->reports().titleChanged(self->title()); }, this);
    on(webkit_web_view_get_back_forward_list(m_view), "changed", [](WebKitBackForwardList*, WebKitBackForwardListItem*, gpointer, Self* self) { self->reports().historyChanged(); }, this);
    on(m_view, "create", [](WebKitWebView*, WebKitNavigationAction* action, Self* self) { return self->newWindow(action); }, this);
    // The signal is detailed with the handler's name, so only messages posted to that handler
    // reach scriptMessage.
    on(m_content, QByteArray(QByteArrayLiteral("script-message-received::") + kMessageHandler).constData(), [](WebKitUserContentManager*, WebKitJavascriptResult* result, Self* self) { self->scriptMessage(result); }, this);
    on(m_view, "load-failed", [](WebKitWebView*, WebKitLoadEvent event, char* uri, GError* error, Self* self) -> gboolean { return self->loadFailed(event, uri, error); }, this);
    on(m_view, "load-failed-with-tls-errors", [](WebKitWebView*, char* uri, GTlsCertificate* certificate, GTlsCertificateFlags errors, Self* self) -> gboolean { return self->certificateFailed(uri, certificate, errors); }, this);
    on(m_view, "script-dialog", [](WebKitWebView* view, WebKitScriptDialog* dialog, Self* self) -> gboolean { return requests::scriptDialog(dialog, view, self->reports()); }, this);
    on(m_view, "authenticate", [](WebKitWebView*, WebKitAuthenticationRequest* request, Self* self) -> gboolean { return requests::logIn(request, self->reports()); }, this);
    on(m_view, "permission-request", [](WebKitWebView* view, WebKitPermissionRequest* request, Self* self) -> gboolean { return requests::permission(view, request, self->reports()); }, this);
    on(m_view, "run-file-chooser", [](WebKitWebView*, WebKitFileChooserRequest* request, Self* self) -> gboolean { return requests::chooseFiles(request, self->reports()); }, this);
    on(context::shared(), "download-started", [](WebKitWebContext*, WebKitDownload* download, Self* self) { self->downloadStarted(download); }, this);
    on(m_view, "context-menu", [](WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult* hit, Self* self) -> gboolean { return self->menuRequested(hit); }, this);
    WebKitFindController* finder = webkit_web_view_get_find_controller(m_view);
    // find() asks for the count; "failed-to-find-text" below reports zero matches the same way.
    on(finder, "counted-matches", [](WebKitFindController*, guint count, Self* self) { self->reports().found(0, static_cast<int>(count)); }, this);
    on(finder, "failed-to-find-text", [](WebKitFindController*, Self* self) { self->reports().found(0, 0); }, this);
    // Returning TRUE stops the engine from going full screen, so the core's refusal (false)
    // becomes TRUE.
    on(m_view, "enter-fullscreen", [](WebKitWebView*, Self* self) -> gboolean { return !self->reports().fullScreenRequested(true); }, this);
    // The core is told, then FALSE lets the engine leave full screen itself.
    on(m_view, "leave-fullscreen", [](WebKitWebView*, Self* self) -> gboolean { return self->reports().fullScreenRequested(false), FALSE; }, this);
    on(m_view, "web-process-terminated", [](WebKitWebView*, WebKitWebProcessTerminationReason reason, Self* self) { self->processEnded(reason); }, this);
}

bool GtkPort::decide(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type)
{
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION)
        return false;  // the engine's own choice: new windows come through "create", files it cannot show download
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const QString address = fromUtf8(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
    // The core decides each navigation by its address; returning true tells the engine that the
    // decision was made here.
    if (reports().navigationRequested(address))
        webkit_policy_decision_use(decision);
    else
        webkit_policy_decision_ignore(decision);
    return true;
}

void GtkPort::loadChanged(WebKitLoadEvent event)
{
    switch (event) {
    case WEBKIT_LOAD_STARTED:
        // A new load clears the flag, so only a stop during this load keeps its cancellation from
        // being retried.
        m_stopped = false;
        reports().loadStarted();
        break;
    case WEBKIT_LOAD_COMMITTED: reports().loadCommitted(); break;
    case WEBKIT_LOAD_FINISHED: reports().loadFinished(); break;
    // Redirects are not reported; the load goes on.
    case WEBKIT_LOAD_REDIRECTED: break;
    }
}

void GtkPort::progressChanged()
{
    // The engine's estimate runs from 0.0 to 1.0; 0.456 becomes 46 percent.
    reports().loadProgressed(static_cast<int>(std::lround(webkit_web_view_get_estimated_load_progress(m_view) * 100.0)));
}

void GtkPort::hovered(WebKitHitTestResult* target)
{
    // A hover over anything that is not a link reports an empty address.
    reports().linkHovered(webkit_hit_test_result_context_is_link(target)
                              ? fromUtf8(webkit_hit_test_result_get_link_uri(target))
                              : QString());
}

// A window the page opens is the engine's own, outside the program: its address goes to
// the desktop's default browser.
GtkWidget* GtkPort::newWindow(WebKitNavigationAction* action)
{
    // The core decides by whether a click or a key asked for the window; either way nullptr is
    // returned, so the engine never makes a view of its own.
    if (!reports().newWindowRequested(webkit_navigation_action_is_user_gesture(action)))
        return nullptr;
    const QUrl url = QUrl::fromEncoded(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
    // Addresses with the about scheme are not handed to the outside browser, nor are invalid or
    // empty ones.
    if (url.isValid() && !url.isEmpty() && url.scheme() != u"about")
        openInDefaultBrowser(url);
    return nullptr;
}

void GtkPort::scriptMessage(WebKitJavascriptResult* result)
{
    // jsc_value_to_string allocates the string; it is freed once copied into the QString.
    char* text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
    reports().scriptMessage(fromUtf8(text));
    g_free(text);
}

void GtkPort::stop()
{
    // Set before stopping, so a cancellation reported for this load is known to have come from
    // stop().
    m_stopped = true;
    webkit_web_view_stop_loading(m_view);
}

bool GtkPort::loadFailed(WebKitLoadEvent event, const char* uri, const GError* error)
{
    // What loadAgain needs: whether the load failed at its start, whether it was a cancellation,
    // whether stop() caused it, and the address.
    const Failure failure {event == WEBKIT_LOAD_STARTED, g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED) != FALSE,
                           m_stopped, QByteArray(uri)};
    if (loadAgain(m_loadAgain, failure)) {
        // The load is started again from the event loop, not inside the engine's failure signal;
        // returning true marks the failure handled, so the engine shows no error page of its own.
        QTimer::singleShot(0, content(), [this, address = failure.address] {
            webkit_web_view_load_uri(m_view, address.constData());
        });
        return true;
    }
    const std::optional<page::LoadFailure> why = loadFailureOf(error);
    // An error with no LoadFailure (a cancellation, a policy, plug-in or download error) is left
    // to the engine by returning false; otherwise the core decides whether it handled it.
    return why && reports().loadFailed(fromUtf8(uri), *why);
}

bool GtkPort::certificateFailed(const char* uri, GTlsCertificate* certificate, GTlsCertificateFlags errors)
{
    // A certificate failure ends any run of retries, so the next cancelled start of that address
    // counts from zero again.
    m_loadAgain = {};
    return requests::certificateError(m_view, uri, certificate, errors, reports());
}

void GtkPort::downloadStarted(WebKitDownload* download)
{
    // The shared context signals downloads for every view; only this view's are taken.
    if (webkit_download_get_web_view(download) != m_view)
        return;
    // Made at the first download and kept, so all of this port's downloads share one pointer to
    // its reports.
    if (!m_live)
        m_live = std::make_shared<page::Reports*>(&reports());
    downloads::start(download, m_live);
}

bool GtkPort::menuRequested(WebKitHitTestResult* hit)
{
    // The previous hit is released and this one kept, because runMenuItem may act on it after the
    // signal returns.
    if (m_hit)
        g_object_unref(m_hit);
    m_hit = WEBKIT_HIT_TEST_RESULT(g_object_ref(hit));
    reports().contextMenuRequested(contextmenu::targetOf(hit), QCursor::pos());
    // True keeps the engine from showing its own menu; the core is told what was clicked and where
    // the pointer is.
    return true;
}

void GtkPort::runMenuItem(page::MenuItem item)
{
    // Nothing runs before a menu has been asked for, since there is no hit to act on.
    if (m_hit)
        contextmenu::run(item, m_view, m_hit);
}

// A page whose process died is blank; the engine asked for it to end only when we did.
void GtkPort::processEnded(WebKitWebProcessTerminationReason reason)
{
    if (reason != WEBKIT_WEB_PROCESS_TERMINATED_BY_API)
        reports().pageProcessEnded();
}

void GtkPort::find(const QString& text, bool backward, bool again)
{
    WebKitFindController* finder = webkit_web_view_get_find_controller(m_view);
    // again steps to the next or previous match of the search already made, and asks for no new
    // count.
    if (again) {
        if (backward)
            webkit_find_controller_search_previous(finder);
        else
            webkit_find_controller_search_next(finder);
        return;
    }
    // Case is ignored and the search wraps; G_MAXUINT sets no limit on the number of matches.
    const guint32 options = WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND;
    const QByteArray utf8 = text.toUtf8();
    webkit_find_controller_search(finder, utf8.constData(), options, G_MAXUINT);
    webkit_find_controller_count_matches(finder, utf8.constData(), options, G_MAXUINT);
}

QString GtkPort::messenger() const
{
    // The JavaScript call that the core's scripts use to post to the handler registered in
    // configure().
    return QStringLiteral("window.webkit.messageHandlers.") + QLatin1String(kMessageHandler) + QStringLiteral(".postMessage");
}

void GtkPort::addScript(const QString& source)
{
    const QByteArray utf8 = source.toUtf8();
    // Injected into every frame at the start of each document, in the script world, so the page's
    // own scripts cannot reach it.
    WebKitUserScript* script =
        webkit_user_script_new_for_world(utf8.constData(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                         WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kScriptWorld, nullptr, nullptr);
    webkit_user_content_manager_add_script(m_content, script);
    webkit_user_script_unref(script);
}

void GtkPort::runScript(const QString& source)
{
    const QByteArray utf8 = source.toUtf8();
    // Run in the script world, not the page's; no callback is given, so the result is not awaited.
    webkit_web_view_evaluate_javascript(m_view, utf8.constData(), -1, kScriptWorld, nullptr, nullptr, nullptr, nullptr);
}

void GtkPort::showPageOfOwn(const QString& html, const QString& address)
{
    const QByteArray uri = engineAddress(address);
    // The page is shown as if it had loaded at the given address, which goes through engineAddress
    // as a load's would.
    webkit_web_view_load_alternate_html(m_view, html.toUtf8().constData(), uri.constData(), nullptr);
}

QWidget* GtkPort::enterFullScreen()
{
    // While the page holds the whole screen, Esc in the page asks the page's element to leave it.
    m_embedding->setFullScreenExit([this] { exitFullScreen(); });
    return m_embedding->lendContainer();
}

void GtkPort::leaveFullScreen()
{
    // The Esc hook is cleared before the container goes back into the box.
    m_embedding->setFullScreenExit({});
    m_embedding->takeBackContainer();
}

void GtkPort::exitFullScreen()
{
    // In the page's own world: the page's element is what holds the whole screen.
    webkit_web_view_evaluate_javascript(m_view, "document.exitFullscreen()", -1, nullptr, nullptr, nullptr, nullptr,
                                        nullptr);
}

void GtkPort::focusPage()
{
    // The box takes Qt's focus first, so that Qt and GTK agree on where the keyboard is.
    m_embedding->box()->setFocus();
    m_embedding->giveToPage();
}

}  // namespace

QByteArray engineAddress(const QString& address)
{
    // A byte of a file that is no character travels as its escape.
    const QString text = text::percentEscapeBytes(address.trimmed());
    const QUrl url = QUrl::fromUserInput(text);
    // The scheme is compared without case, so text that begins "HTTPS:" counts.
    if (!url.scheme().isEmpty() && text.startsWith(url.scheme() + u':', Qt::CaseInsensitive))
        return text.toUtf8();
    return url.toEncoded();
}

std::optional<page::LoadFailure> loadFailureOf(const GError* error)
{
    using page::LoadFailure;
    // Cancellations and policy, plug-in and download errors are not load failures for the core: no
    // value is returned.
    if (!error || g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)
        || g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED) || error->domain == WEBKIT_POLICY_ERROR
        || error->domain == WEBKIT_PLUGIN_ERROR || error->domain == WEBKIT_DOWNLOAD_ERROR)
        return std::nullopt;
    // Every resolver error counts as a host not found.
    if (error->domain == G_RESOLVER_ERROR)
        return LoadFailure::HostNotFound;
    if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST))
        return LoadFailure::FileNotFound;
    // Other I/O codes, like any domain not listed here, fall through to Other.
    if (error->domain == G_IO_ERROR) {
        switch (error->code) {
        case G_IO_ERROR_CONNECTION_REFUSED: return LoadFailure::ConnectionRefused;
        case G_IO_ERROR_TIMED_OUT: return LoadFailure::TimedOut;
        case G_IO_ERROR_NETWORK_UNREACHABLE:
        case G_IO_ERROR_HOST_UNREACHABLE: return LoadFailure::NetworkDown;
        case G_IO_ERROR_NOT_FOUND: return LoadFailure::FileNotFound;
        default: break;
        }
    }
    if (error->domain == G_TLS_ERROR)
        return LoadFailure::CertificateRefused;
    return LoadFailure::Other;
}

bool loadAgain(LoadAgain& state, const Failure& failure)
{
    // Only an https load cancelled at its very start, and not by stop(), is retried.
    if (!failure.atStart || failure.stopped || !failure.cancelled || !failure.address.startsWith("https:"))
        return false;
    // A new address starts a new count; the same address is retried while times is 0, 1 or 2, and
    // the fourth cancellation in a row is left to fail.
    if (state.address != failure.address)
        state = {failure.address, 0};
    if (state.times >= 3)
        return false;
    ++state.times;
    return true;
}

void beforeApplication()
{
    // X11 is chosen before GTK starts below.
    toolkit::chooseX11();
    toolkit::keepRuntimeFolderPrivate();
    // Bubblewrap's check runs while GTK and Qt start.
    context::checkSandboxEarly();
    // What the user set stays as they set it.
    for (const auto& [name, value] : context::withoutGpuProbe(context::accelerationFor(context::hasRenderNode())))
        if (!qEnvironmentVariableIsSet(name))
            qputenv(name, value);
    // With no display nothing can be shown, so the program exits with status 1.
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
    return [](QWidget* parent) -> std::unique_ptr<WebView> {
        // Each page core gets a maker that builds a GtkPort on the box the core gives it.
        return std::make_unique<page::Page>([](QWidget* box) { return std::make_unique<GtkPort>(box); }, parent);
    };
}

}  // namespace browsing::webkitgtk
