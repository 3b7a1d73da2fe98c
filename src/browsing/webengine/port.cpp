#include "browsing/blocking.h"
#include "browsing/page/page.h"
#include "browsing/webengine/blocking.h"
#include "browsing/webengine/certificates.h"
#include "browsing/webengine/contextmenu.h"
#include "browsing/webengine/downloads.h"
#include "browsing/webengine/engine.h"
#include "browsing/webengine/failures.h"
#include "browsing/webengine/page.h"
#include "browsing/webengine/permissions.h"
#include "browsing/webengine/profile.h"
#include "common/text.h"

#include <QAction>
#include <QAuthenticator>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPageLayout>
#include <QPageRanges>
#include <QPointer>
#include <QPrinter>
#include <QTimer>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFindTextResult>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <memory>

namespace browsing::webengine {
namespace {

// The engine behind the page core: a QWebEngineView and its page.
class EnginePort final : public page::Port {
public:
    explicit EnginePort(QWidget* box);
    ~EnginePort() override;

    QWidget* content() override { return m_view; }
    void whenReady(std::function<void()> ready) override { blocking::whenReady(m_view, std::move(ready)); }
    void load(const QString& address) override;
    void stop() override { m_page->triggerAction(QWebEnginePage::Stop); }
    void reload() override { m_page->triggerAction(QWebEnginePage::Reload); }
    void goBack() override { m_page->triggerAction(QWebEnginePage::Back); }
    void goForward() override { m_page->triggerAction(QWebEnginePage::Forward); }
    bool canGoBack() const override { return m_page->action(QWebEnginePage::Back)->isEnabled(); }
    bool canGoForward() const override { return m_page->action(QWebEnginePage::Forward)->isEnabled(); }
    void setZoom(double factor) override;
    void setOffline(bool offline) override { m_gate->setOffline(offline); }
    QString address() const override { return m_page->url().toString(); }
    QString encodedAddress() const override { return QString::fromLatin1(m_page->url().toEncoded()); }
    QString title() const override { return m_page->title(); }
    QString loadingAddress() const override { return m_loading; }
    void find(const QString& text, bool backward, bool) override;
    void endFind() override { m_page->findText(QString()); }
    QByteArray printToPdf(const QPageLayout& layout, const QPageRanges& ranges) override;
    bool printTo(QPrinter& printer) override;
    void savePage() override { m_page->triggerAction(QWebEnginePage::SavePage); }
    QString messenger() const override { return QStringLiteral("console.log"); }
    void addScript(const QString& source) override;
    void runScript(const QString& source) override { m_page->runJavaScript(source, QWebEngineScript::ApplicationWorld); }
    void showPageOfOwn(const QString& html, const QString& address) override;
    QWidget* enterFullScreen() override;
    void leaveFullScreen() override;
    void exitFullScreen() override { m_page->triggerAction(QWebEnginePage::ExitFullScreen); }
    void focusPage() override { (m_fullScreenView ? m_fullScreenView.data() : m_view)->setFocus(); }
    bool offers(page::MenuItem item) const override { return contextmenu::actionOf(item) != QWebEnginePage::NoWebAction; }
    page::ItemState itemState(page::MenuItem item) const override;
    void runMenuItem(page::MenuItem item) override { m_page->triggerAction(contextmenu::actionOf(item)); }

private:
    void wire();
    void urlChanged();
    void loadingChanged(const QWebEngineLoadingInfo& loading);
    void fullScreenRequested(QWebEngineFullScreenRequest request);
    void menuRequested(QWebEngineView* view, const QPoint& position);
    void logIn(const QUrl& url, QAuthenticator* authenticator, const QString& proxyHost);
    void processEnded(QWebEnginePage::RenderProcessTerminationStatus status);
    void downloadRequested(QWebEngineDownloadRequest* download);
    void showMenusOf(QWebEngineView* view);

    std::shared_ptr<QWebEngineProfile> m_profile;
    std::unique_ptr<blocking::RequestFilter> m_gate;
    QWebEngineView* m_view;
    Page* m_page;
    // The second view that shows the page on the whole screen; its window owns it.
    QPointer<QWebEngineView> m_fullScreenView;
    double m_zoom = 1.0;
    // The engine keeps the page's address until a new one commits: the one a load is for.
    QString m_loading;
};

EnginePort::EnginePort(QWidget* box)
    : m_profile(sharedProfile()),
      m_gate(std::make_unique<blocking::RequestFilter>()),
      m_view(new QWebEngineView(box)),
      m_page(new Page(m_profile.get(), [this]() -> page::Reports& { return reports(); }, nullptr))
{
    m_page->setUrlRequestInterceptor(m_gate.get());
    m_view->setPage(m_page);
    showMenusOf(m_view);
    wire();
    // The engine makes its widget for the page when the page starts, before any load. Made
    // after the window is shown (a first page may wait for the filter lists), it would have Qt
    // make the window's native window anew, and the window would vanish and come back.
    m_page->runJavaScript(QStringLiteral("0"), QWebEngineScript::ApplicationWorld);
}

EnginePort::~EnginePort()
{
    // The page goes after every view that shows it and before its profile.
    QObject::disconnect(m_page, nullptr, nullptr, nullptr);
    delete m_view;
    delete m_page;
}

// Each of the engine's signals goes to the member that handles it.
void EnginePort::wire()
{
    QWebEnginePage* page = m_page;
    QObject* context = m_view;
    QObject::connect(page, &QWebEnginePage::urlChanged, context, [this] { urlChanged(); });
    QObject::connect(page, &QWebEnginePage::loadStarted, context, [this] { reports().loadStarted(); });
    QObject::connect(page, &QWebEnginePage::loadProgress, context, [this](int percent) { reports().loadProgressed(percent); });
    QObject::connect(page, &QWebEnginePage::loadFinished, context, [this] { reports().loadFinished(); });
    QObject::connect(page, &QWebEnginePage::loadingChanged, context, [this](const QWebEngineLoadingInfo& loading) { loadingChanged(loading); });
    QObject::connect(page, &QWebEnginePage::linkHovered, context, [this](const QString& url) { reports().linkHovered(url); });
    QObject::connect(page, &QWebEnginePage::titleChanged, context, [this](const QString& title) { reports().titleChanged(title); });
    QObject::connect(page->action(QWebEnginePage::Back), &QAction::enabledChanged, context, [this] { reports().historyChanged(); });
    QObject::connect(page->action(QWebEnginePage::Forward), &QAction::enabledChanged, context, [this] { reports().historyChanged(); });
    QObject::connect(m_profile.get(), &QWebEngineProfile::downloadRequested, context, [this](QWebEngineDownloadRequest* d) { downloadRequested(d); });
    QObject::connect(page, &QWebEnginePage::authenticationRequired, context, [this](const QUrl& url, QAuthenticator* a) { logIn(url, a, QString()); });
    QObject::connect(page, &QWebEnginePage::proxyAuthenticationRequired, context, [this](const QUrl& url, QAuthenticator* a, const QString& proxy) { logIn(url, a, proxy); });
    QObject::connect(page, &QWebEnginePage::certificateError, context, [this](const QWebEngineCertificateError& error) { certificates::handle(error, reports()); });
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QObject::connect(page, &QWebEnginePage::permissionRequested, context, [this](QWebEnginePermission request) { permissions::askFeature(request, reports()); });
#else
    QObject::connect(page, &QWebEnginePage::featurePermissionRequested, context, [this](const QUrl& origin, QWebEnginePage::Feature feature) { permissions::askFeature(m_page, origin, feature, reports()); });
#endif
    QObject::connect(page, &QWebEnginePage::registerProtocolHandlerRequested, context, [this](QWebEngineRegisterProtocolHandlerRequest request) { permissions::askLinkHandler(request, reports()); });
    QObject::connect(page, &QWebEnginePage::fileSystemAccessRequested, context, [this](QWebEngineFileSystemAccessRequest request) { permissions::askFileAccess(request, reports()); });
    QObject::connect(page, &QWebEnginePage::renderProcessTerminated, context, [this](QWebEnginePage::RenderProcessTerminationStatus status, int) { processEnded(status); });
    QObject::connect(page, &QWebEnginePage::fullScreenRequested, context, [this](QWebEngineFullScreenRequest request) { fullScreenRequested(request); });
    QObject::connect(page, &QWebEnginePage::findTextFinished, context, [this](const QWebEngineFindTextResult& result) { reports().found(result.activeMatch(), result.numberOfMatches()); });
}

// The profile's downloads are every view's: this one follows its page's.
void EnginePort::downloadRequested(QWebEngineDownloadRequest* download)
{
    if (download->page() == m_page)
        downloads::start(download, reports());
}

void EnginePort::load(const QString& address)
{
    // A byte of a file that is no character goes as the byte's percent-escape.
    const QUrl url = QUrl::fromUserInput(text::percentEscapeBytes(address));
    // From now on a failure of what loaded before says nothing of the page.
    m_loading = QString::fromLatin1(url.toEncoded());
    m_page->load(url);
}

void EnginePort::urlChanged()
{
    // The engine forgets a zoom set before the first document: set it again.
    if (!qFuzzyCompare(m_page->zoomFactor(), m_zoom))
        m_page->setZoomFactor(m_zoom);
    reports().loadCommitted();
}

void EnginePort::loadingChanged(const QWebEngineLoadingInfo& loading)
{
    if (loading.status() == QWebEngineLoadingInfo::LoadStartedStatus)
        m_loading = QString::fromLatin1(loading.url().toEncoded());
    if (loading.status() != QWebEngineLoadingInfo::LoadFailedStatus)
        return;
    // The end of a load another has taken the place of says nothing of the page now.
    const QString address = QString::fromLatin1(loading.url().toEncoded());
    if (address != m_loading)
        return;
    if (const std::optional<page::LoadFailure> why = failureOf(loading.errorDomain(), loading.errorCode()))
        reports().loadFailed(address, *why);
}

// Once the engine's report of the failure has returned: not a new load from inside the
// engine's own navigation callbacks.
void EnginePort::showPageOfOwn(const QString& html, const QString& address)
{
    QTimer::singleShot(0, m_view, [this, html, address] {
        if (address == m_loading)  // no other load has started since
            m_page->setHtml(html, QUrl::fromEncoded(address.toLatin1()));
    });
}

void EnginePort::setZoom(double factor)
{
    m_zoom = factor;
    m_page->setZoomFactor(factor);
}

void EnginePort::find(const QString& text, bool backward, bool)
{
    m_page->findText(text, backward ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags());
}

void EnginePort::addScript(const QString& source)
{
    QWebEngineScript script;
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(true);
    m_page->scripts().insert(script);
}

QByteArray EnginePort::printToPdf(const QPageLayout& layout, const QPageRanges& ranges)
{
    // The engine's own PDF, its text kept as text (the view's print draws pictures of the pages).
    QByteArray pdf;
    bool done = false;
    QEventLoop wait;
    m_page->printToPdf(
        [&](const QByteArray& bytes) {
            pdf = bytes;
            done = true;
            wait.quit();
        },
        layout, ranges);
    if (!done)
        wait.exec();
    return pdf;
}

bool EnginePort::printTo(QPrinter& printer)
{
    bool printed = false;
    QEventLoop wait;
    QObject::connect(m_view, &QWebEngineView::printFinished, &wait, [&](bool success) {
        printed = success;
        wait.quit();
    });
    m_view->print(&printer);
    wait.exec();
    return printed;
}

QWidget* EnginePort::enterFullScreen()
{
    m_view->hide();
    m_fullScreenView = new QWebEngineView;
    m_fullScreenView->setPage(m_page);
    showMenusOf(m_fullScreenView);
    return m_fullScreenView;
}

void EnginePort::leaveFullScreen()
{
    m_view->setPage(m_page);
    m_view->show();
    m_fullScreenView = nullptr;
}

void EnginePort::fullScreenRequested(QWebEngineFullScreenRequest request)
{
    if (reports().fullScreenRequested(request.toggleOn()))
        request.accept();
    else
        request.reject();
}

void EnginePort::showMenusOf(QWebEngineView* view)
{
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(view, &QWidget::customContextMenuRequested, view,
                     [this, view](const QPoint& position) { menuRequested(view, position); });
}

void EnginePort::menuRequested(QWebEngineView* view, const QPoint& position)
{
    if (const QWebEngineContextMenuRequest* request = view->lastContextMenuRequest())
        reports().contextMenuRequested(contextmenu::targetOf(*request), view->mapToGlobal(position));
}

page::ItemState EnginePort::itemState(page::MenuItem item) const
{
    const QAction* action = m_page->action(contextmenu::actionOf(item));
    if (!action)
        return {};
    return {action->isEnabled(), action->isCheckable() ? std::optional<bool>(action->isChecked()) : std::nullopt};
}

void EnginePort::logIn(const QUrl& url, QAuthenticator* authenticator, const QString& proxyHost)
{
    const bool proxy = !proxyHost.isEmpty();
    const auto credentials = reports().logIn(proxy ? proxyHost : url.host(), authenticator->realm(), proxy);
    if (!credentials) {
        // A null authenticator tells the engine to give up: it shows what the server sent.
        *authenticator = QAuthenticator();
        return;
    }
    authenticator->setUser(credentials->user);
    authenticator->setPassword(credentials->password);
}

// A page whose process died is blank; it ended normally only when we closed it.
void EnginePort::processEnded(QWebEnginePage::RenderProcessTerminationStatus status)
{
    if (status != QWebEnginePage::NormalTerminationStatus)
        reports().pageProcessEnded();
}

}  // namespace

void beforeApplication()
{
    // The ad and tracker lists' matcher is built while the engine and the window start.
    if (browsing::blocking::choice().on)
        blocking::prepare();
    // Without the sandbox the engine's zygote processes buy nothing: start-up waits until they
    // have started, and each keeps its own copy of the engine's relocated data.
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if ((qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX") || flags.contains("--no-sandbox"))
        && !flags.contains("--no-zygote"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", QByteArray(flags + " --no-zygote").trimmed());
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

void afterApplication() {}

WebViewFactory factory()
{
    return [](QWidget* parent) -> std::unique_ptr<WebView> {
        return std::make_unique<page::Page>([](QWidget* box) { return std::make_unique<EnginePort>(box); }, parent);
    };
}

}  // namespace browsing::webengine
