/*
 * Implements the page core's WebView on Qt WebEngine. An EngineWebView owns a box widget holding a
 * QWebEngineView over its own Page, with a find bar below. Its constructor lays these out, fits
 * the offline gate as the page's request interceptor and injects the frame-reporting script.
 * wire() then connects the engine's signals to the core's raise events and to the program's
 * dialogs for downloads, log-in, certificates, permissions, crashes, full screen, the context menu
 * and find. The core drives the view back through navigate, command, applyTextSize and
 * applyOffline. beforeApplication sets engine flags before the application object exists, and
 * factory makes the views.
 */
#include "browsing/webengine/enginewebview.h"

#include "browsing/frames.h"
#include "browsing/site.h"
#include "browsing/webengine/certificates.h"
#include "browsing/webengine/contextmenu.h"
#include "browsing/pageui/dialogs.h"
#include "browsing/pageui/findbar.h"
#include "browsing/webengine/downloads.h"
#include "browsing/webengine/fullscreen.h"
#include "browsing/webengine/page.h"
#include "browsing/webengine/permissions.h"
#include "browsing/webengine/profile.h"
#include "common/files.h"
#include "common/text.h"

#include <QAction>
#include <QAuthenticator>
#include <QByteArray>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMenu>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFindTextResult>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineProfile>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include <array>
#include <atomic>

namespace browsing::webengine {
namespace {

// Text-size levels 0..4 as zoom factors of the whole page.
constexpr std::array<double, 5> kZoom = {0.75, 0.875, 1.0, 1.25, 1.5};

// While offline is on, no request leaves for the network.
class OfflineGate : public QWebEngineUrlRequestInterceptor {
public:
    void setOffline(bool offline) { m_offline = offline; }
    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        if (!m_offline)
            return;
        const QString scheme = info.requestUrl().scheme();
        if (scheme != u"file" && scheme != u"data" && scheme != u"qrc" && scheme != u"about")
            info.block(true);
    }

private:
    // The gate starts offline, so no network request leaves before the core first applies its
    // setting.
    std::atomic<bool> m_offline {true};
};

// The view is a box holding the engine's view and, below it, the find bar; while the page
// is shown full screen the box stays in its place, empty.
class EngineWebView final : public WebView {
public:
    // Members are built in declaration order, so the profile exists before the page that uses it.
    // The page gets no parent and is deleted only in the destructor. Its three callbacks send
    // navigation starts, new-window requests and messages for frameReport back to this view.
    explicit EngineWebView(QWidget* parent)
        : m_profile(sharedProfile()),
          m_gate(std::make_unique<OfflineGate>()),
          m_box(new QWidget(parent)),
          m_view(new QWebEngineView(m_box)),
          m_page(new Page(m_profile.get(),
                          {[this](const QUrl& url) { return raiseNavigationStarting(url.toString()); },
                           [this] { return raiseNewWindowRequested(); },
                           [this](const QString& message) { return frameReport(message); }},
                          nullptr)),
          m_findBar(new pageui::FindBar(
              [this](const QString& text, bool backward) {
                  // The find bar's first callback searches forward unless asked to go backward;
                  // its second returns focus to the view.
                  m_page->findText(text, backward ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags());
              },
              [this] { m_view->setFocus(); }, m_box))
    {
        auto* layout = new QVBoxLayout(m_box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(m_view, 1);
        layout->addWidget(m_findBar);
        // Focusing the box focuses the engine's view.
        m_box->setFocusProxy(m_view);
        // The interceptor and the frame script are in place before the view shows the page and
        // before any load, so the first request and the first document are already covered.
        m_page->setUrlRequestInterceptor(m_gate.get());
        m_view->setPage(m_page);
        reportFrames();
        wire();
    }

    ~EngineWebView() override
    {
        // Nothing the page says while it goes reaches the window any more. The page goes
        // after every view that shows it and before its profile.
        setEvents(nullptr);
        QObject::disconnect(m_page, nullptr, m_box, nullptr);
        // Deleting a null QPointer does nothing, so this holds whether or not full screen is on.
        delete m_fullScreen;
        delete m_findBar;
        delete m_view;
        delete m_page;
    }

    QWidget* widget() override { return m_box; }

    void navigate(const QString& address) override
    {
        // An empty or whitespace-only address is ignored, and the current page stays.
        if (address.trimmed().isEmpty())
            return;
        // A byte of a file that is no character goes as the byte's percent-escape.
        m_page->load(QUrl::fromUserInput(text::percentEscapeBytes(address)));
    }

    void command(Command command) override
    {
        switch (command) {
        case Forward: m_page->triggerAction(QWebEnginePage::Forward); break;
        case Back: m_page->triggerAction(QWebEnginePage::Back); break;
        // Home goes through navigate, so the same blank check and escaping apply.
        case EngineHome: navigate(initialAddress()); break;
        case Refresh: m_page->triggerAction(QWebEnginePage::Reload); break;
        case Stop:
            // m_stopped makes the progress handler drop the final 100 of this load; the next
            // loadStarted clears it.
            m_stopped = true;
            m_page->triggerAction(QWebEnginePage::Stop);
            break;
        // Save and page setup need only a loaded address, while print and preview also need the
        // page out of full screen.
        case SaveAs: if (hasDocument()) m_page->triggerAction(QWebEnginePage::SavePage); break;
        case Print: if (printable()) print(); break;
        case PrintPreview: if (printable()) printPreview(); break;
        case PageSetup: if (hasDocument()) pageSetup(); break;
        default: break;
        }
    }

protected:
    // The level must be 0 to 4, since at() throws for others; level 3, for example, gives a zoom
    // of 1.25.
    void applyTextSize(int level) override { m_page->setZoomFactor(kZoom.at(static_cast<size_t>(level))); }
    void applyOffline(bool offline) override { m_gate->setOffline(offline); }
    QString currentAddress() const override { return m_page->url().toString(); }

public:
    // The address is returned in its percent-encoded form, which fits in Latin-1.
    QString encodedAddress() const override { return QString::fromLatin1(m_page->url().toEncoded()); }

protected:
    QString currentTitle() const override { return m_page->title(); }

private:
    void wire();
    void reportFrames();
    bool frameReport(const QString& message);
    bool hasDocument() const { return !m_page->url().isEmpty(); }
    // The engine prints what its view shows; not while the page is away in full screen.
    bool printable() const { return hasDocument() && !m_fullScreen; }
    // While full screen is on, dialogs are parented to that window, so they open over it rather
    // than behind it.
    QWidget* dialogParent() const { return m_fullScreen ? static_cast<QWidget*>(m_fullScreen) : m_box->window(); }
    void logIn(const QUrl& url, QAuthenticator* authenticator, const QString& proxyHost);
    void fullScreen(QWebEngineFullScreenRequest request);
    void offerReload();
    void contextMenu(QWebEngineView* view, const QPoint& position);
    void print();
    void printPreview();
    void pageSetup();

    const QString m_framePrefix = frames::newPrefix();
    std::shared_ptr<QWebEngineProfile> m_profile;
    std::unique_ptr<OfflineGate> m_gate;
    QWidget* m_box;
    QWebEngineView* m_view;
    Page* m_page;
    pageui::FindBar* m_findBar;
    QAction* m_find = nullptr;
    QPointer<FullScreenWindow> m_fullScreen;
    // Made at the first print, preview or page setup: a printer asks the print system for its
    // printers and loads its plugin, which start-up has no use for.
    std::unique_ptr<QPrinter> m_printer;
    // The printer is made at the first call and kept, so settings chosen in one dialog carry over
    // to the next.
    QPrinter& printer()
    {
        if (!m_printer)
            m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        return *m_printer;
    }
    bool m_stopped = false;
    // These hold the last state reported for Back and Forward, so a repeated enabledChanged with
    // the same value raises nothing. Both start false.
    bool m_backEnabled = false;
    bool m_forwardEnabled = false;
};

void EngineWebView::wire()
{
    QWebEnginePage* page = m_page;
    QWidget* box = m_box;

    // The ten events.
    QObject::connect(page, &QWebEnginePage::urlChanged, box, [this](const QUrl& url) {
        // The engine forgets a zoom set before the first document; apply the text size again.
        if (!qFuzzyCompare(m_page->zoomFactor(), kZoom.at(static_cast<size_t>(textSize()))))
            applyTextSize(textSize());
        raiseNavigationCompleted(url.toString());
    });
    QObject::connect(page, &QWebEnginePage::loadStarted, box, [this] {
        m_stopped = false;
        raiseDownloadBegins();
    });
    // A stopped load never reached 100, though the engine reports it as it winds up.
    QObject::connect(page, &QWebEnginePage::loadProgress, box, [this](int percent) {
        // After Stop, for example, a report of 40 still passes but the final 100 is dropped.
        if (!(m_stopped && percent >= 100))
            raiseDownloadProgress(percent, 100);
    });
    // The success flag is ignored: a failed load raises the same two events, in this order.
    QObject::connect(page, &QWebEnginePage::loadFinished, box, [this](bool) {
        raiseDownloadComplete();
        raiseDocumentComplete(m_page->url().toString());
    });
    QObject::connect(page, &QWebEnginePage::linkHovered, box, [this](const QString& url) { raiseStatusTextChanged(url); });
    QObject::connect(page, &QWebEnginePage::titleChanged, box, [this](const QString& title) { raiseTitleChanged(title); });
    auto follow = [this, box](QWebEnginePage::WebAction action, Command number, bool& last) {
        // last refers to the member itself, so its value lasts from one signal to the next.
        QObject::connect(m_page->action(action), &QAction::enabledChanged, box, [this, number, &last](bool enabled) {
            if (enabled != last) {
                last = enabled;
                raiseCommandStateChanged(number, enabled);
            }
        });
    };
    follow(QWebEnginePage::Back, Back, m_backEnabled);
    follow(QWebEnginePage::Forward, Forward, m_forwardEnabled);

    // What the engine leaves to the program: downloads, log-in, certificates, permissions.
    QObject::connect(m_profile.get(), &QWebEngineProfile::downloadRequested, box, [this](QWebEngineDownloadRequest* download) {
        // Every view shares the profile and so sees every download; only the view whose page
        // started it handles it.
        if (download->page() == m_page)
            downloads::start(download, dialogParent());
    });
    QObject::connect(page, &QWebEnginePage::authenticationRequired, box,
                     [this](const QUrl& url, QAuthenticator* authenticator) { logIn(url, authenticator, QString()); });
    QObject::connect(page, &QWebEnginePage::proxyAuthenticationRequired, box,
                     [this](const QUrl& url, QAuthenticator* authenticator, const QString& proxyHost) {
                         logIn(url, authenticator, proxyHost);
                     });
    QObject::connect(page, &QWebEnginePage::certificateError, box,
                     [this](const QWebEngineCertificateError& error) { certificates::handle(error, dialogParent()); });
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QObject::connect(page, &QWebEnginePage::permissionRequested, box,
                     [this](QWebEnginePermission request) { permissions::askFeature(request, dialogParent()); });
#else
    QObject::connect(page, &QWebEnginePage::featurePermissionRequested, box,
                     [this](const QUrl& origin, QWebEnginePage::Feature feature) {
                         permissions::askFeature(m_page, origin, feature, dialogParent());
                     });
#endif
    QObject::connect(page, &QWebEnginePage::registerProtocolHandlerRequested, box,
                     [this](QWebEngineRegisterProtocolHandlerRequest request) {
                         permissions::askProtocolHandler(request, dialogParent());
                     });
    QObject::connect(page, &QWebEnginePage::fileSystemAccessRequested, box,
                     [this](QWebEngineFileSystemAccessRequest request) { permissions::askFileAccess(request, dialogParent()); });

    // A page whose process died is blank: say so, and offer to load it again.
    QObject::connect(page, &QWebEnginePage::renderProcessTerminated, box,
                     [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                         // A normal end is ignored. Otherwise the dialog is posted to the event
                         // loop, so its nested loop does not run inside the engine's signal.
                         if (status != QWebEnginePage::NormalTerminationStatus)
                             QTimer::singleShot(0, m_box, [this] { offerReload(); });
                     });

    // Full screen, the context menu, find in page.
    QObject::connect(page, &QWebEnginePage::fullScreenRequested, box,
                     [this](QWebEngineFullScreenRequest request) { fullScreen(request); });
    contextmenu::nameActions(page);
    // With the custom policy the engine's own menu never shows; contextMenu builds one instead.
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(m_view, &QWidget::customContextMenuRequested, box,
                     [this](const QPoint& position) { contextMenu(m_view, position); });
    m_find = new QAction(QStringLiteral("查找(&F)…"), box);
    m_find->setShortcut(QKeySequence::Find);
    // The shortcut works only while focus is inside this box, so several views in one window do
    // not compete for it.
    m_find->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    box->addAction(m_find);
    QObject::connect(m_find, &QAction::triggered, box, [this] { m_findBar->open(); });
    QObject::connect(page, &QWebEnginePage::findTextFinished, box,
                     [this](const QWebEngineFindTextResult& result) {
                         m_findBar->showResult(result.activeMatch(), result.numberOfMatches());
                     });
}

// The engine reports loads of the main frame only; a script in every sub-frame reports the
// others, so a frame that finishes after its page still ends with events 1 and 5.
void EngineWebView::reportFrames()
{
    QWebEngineScript script;
    script.setName(QStringLiteral("sorvane-frames"));
    script.setSourceCode(frames::reportingScript(m_framePrefix));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(true);
    m_page->scripts().insert(script);
}

// Returns false when the message is not a report under this view's prefix. A Committed report
// raises navigation completed; any other kind raises document complete.
bool EngineWebView::frameReport(const QString& message)
{
    const std::optional<frames::Report> report = frames::parse(message, m_framePrefix);
    if (!report)
        return false;
    if (report->kind == frames::Report::Committed)
        raiseNavigationCompleted(report->address);
    else
        raiseDocumentComplete(report->address);
    return true;
}

void EngineWebView::logIn(const QUrl& url, QAuthenticator* authenticator, const QString& proxyHost)
{
    const bool proxy = !proxyHost.isEmpty();
    // For a proxy the user is shown the proxy's host; otherwise the host of the page's URL.
    const auto credentials = pageui::dialogs::logIn(dialogParent(), proxy ? proxyHost : url.host(), authenticator->realm(), proxy);
    if (!credentials) {
        // A null authenticator tells the engine to give up: it shows what the server sent.
        *authenticator = QAuthenticator();
        return;
    }
    authenticator->setUser(credentials->user);
    authenticator->setPassword(credentials->password);
}

void EngineWebView::offerReload()
{
    if (pageui::dialogs::ask(dialogParent(), QStringLiteral("网页出错"), QStringLiteral("显示这个网页的进程意外结束了。"),
                     QStringLiteral("重新加载(&R)"), QStringLiteral("关闭"), QMessageBox::Warning, true))
        m_page->triggerAction(QWebEnginePage::Reload);
}

void EngineWebView::fullScreen(QWebEngineFullScreenRequest request)
{
    // A request to go full screen is accepted even when full screen is already on, but only the
    // first one builds a window.
    if (request.toggleOn()) {
        request.accept();
        if (m_fullScreen)
            return;
        // The main view is hidden while the full-screen window shows the page; that window's view
        // gets the same custom context menu.
        m_view->hide();
        m_fullScreen = new FullScreenWindow(m_page, m_box->window());
        QWebEngineView* view = m_fullScreen->view();
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(view, &QWidget::customContextMenuRequested, m_fullScreen,
                         [this, view](const QPoint& position) { contextMenu(view, position); });
        return;
    }
    // A request to leave is not accepted when full screen is not on.
    if (!m_fullScreen)
        return;
    request.accept();
    // The page returns to the main view before the window goes. deleteLater removes the window
    // once the current event returns, and nulling the pointer at once makes printable and
    // dialogParent treat the page as back.
    m_fullScreen->release();
    m_view->setPage(m_page);
    m_view->show();
    m_fullScreen->deleteLater();
    m_fullScreen = nullptr;
    m_box->window()->activateWindow();
    m_view->setFocus();
}

void EngineWebView::contextMenu(QWebEngineView* view, const QPoint& position)
{
    contextmenu::show(view, position, [this, view](QMenu& menu) {
        // In the full-screen view the menu gains Exit Full Screen; in the main view it gains the
        // find action.
        if (view != m_view) {
            menu.addSeparator();
            menu.addAction(m_page->action(QWebEnginePage::ExitFullScreen));
            return;
        }
        menu.addAction(m_find);
    });
}

void EngineWebView::print()
{
    QPrintDialog dialog(&printer(), m_box->window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    QPrinter& chosen = printer();
    // A PDF printer with a file name set takes the engine's own PDF path; any other printer goes
    // through the view's print.
    if (chosen.outputFormat() == QPrinter::PdfFormat && !chosen.outputFileName().isEmpty()) {
        // Printing to a file: the engine's own PDF, its text kept as text (the view's print
        // draws pictures of the pages).
        QByteArray pdf;
        bool done = false;
        QEventLoop wait;
        m_view->page()->printToPdf(
            [&](const QByteArray& bytes) {
                pdf = bytes;
                done = true;
                wait.quit();
            },
            chosen.pageLayout(), chosen.pageRanges());
        // The callback may already have run, and entering the loop then would wait forever, so
        // done is checked first.
        if (!done)
            wait.exec();
        // An empty PDF or a failed write both end in the same warning.
        if (pdf.isEmpty() || !files::writeAll(chosen.outputFileName(), pdf))
            pageui::dialogs::tell(m_box->window(), QStringLiteral("打印"), QStringLiteral("无法打印这个网页。"),
                                  QMessageBox::Warning);
        return;
    }
    // print is asynchronous; the nested loop holds this method until printFinished, so the printer
    // is not reused while printing.
    QEventLoop wait;
    QObject::connect(m_view, &QWebEngineView::printFinished, &wait, &QEventLoop::quit);
    m_view->print(&printer());
    wait.exec();
}

void EngineWebView::printPreview()
{
    QPrintPreviewDialog dialog(&printer(), m_box->window());
    // Each repaint of the preview prints the view into the dialog's printer and waits in the same
    // way.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [this](QPrinter* printer) {
        QEventLoop wait;
        QObject::connect(m_view, &QWebEngineView::printFinished, &wait, &QEventLoop::quit);
        m_view->print(printer);
        wait.exec();
    });
    dialog.exec();
}

void EngineWebView::pageSetup()
{
    QPageSetupDialog dialog(&printer(), m_box->window());
    dialog.exec();
}

}  // namespace

void beforeApplication()
{
    // Without the sandbox the engine's zygote processes buy nothing: start-up waits until they
    // have started, and each keeps its own copy of the engine's relocated data.
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    // For example, with QTWEBENGINE_DISABLE_SANDBOX set and flags "--foo", the flags become "--foo
    // --no-zygote"; with no flags, trimming leaves just "--no-zygote".
    if ((qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX") || flags.contains("--no-sandbox"))
        && !flags.contains("--no-zygote"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", QByteArray(flags + " --no-zygote").trimmed());
    // Qt WebEngine needs shared OpenGL contexts, and the attribute must be set before the
    // application object is created.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

void afterApplication() {}

WebViewFactory factory()
{
    // Each call to the factory makes a new view under the given parent.
    return [](QWidget* parent) -> std::unique_ptr<WebView> { return std::make_unique<EngineWebView>(parent); };
}

}  // namespace browsing::webengine
