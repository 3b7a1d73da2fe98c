#include "browsing/page/page.h"

#include "browsing/frames.h"
#include "browsing/navigation.h"
#include "browsing/page/decisions.h"
#include "browsing/page/dialogs.h"
#include "browsing/page/errorpage.h"
#include "browsing/page/findbar.h"
#include "browsing/page/fullscreen.h"
#include "browsing/site.h"
#include "common/text.h"

#include <QAction>
#include <QPalette>
#include <QPrinter>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <array>
#include <utility>

namespace browsing::page {
namespace {

// Text-size levels 0..4 as zoom factors.
constexpr std::array<double, 5> kZoom = {0.75, 0.875, 1.0, 1.25, 1.5};

// How long a load waits for its server's answer before it is given up as timed out: a
// server that takes the connection and never answers would otherwise leave the page
// loading without end.
constexpr int kAnswerWaitMs = 30'000;

// The window's colours, for a page of our own.
Look lookOf(const QWidget* widget)
{
    const QPalette palette = widget->palette();
    return {palette.color(QPalette::Window).name(), palette.color(QPalette::WindowText).name(),
            palette.color(QPalette::Highlight).name(), palette.color(QPalette::HighlightedText).name()};
}

}  // namespace

Page::Page(const PortMaker& makePort, QWidget* parent)
    : m_box(new QWidget(parent)), m_framePrefix(frames::newPrefix())
{
    m_port = makePort(m_box);
    m_port->attach(this);
    auto* layout = new QVBoxLayout(m_box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_port->content(), 1);
    m_box->setFocusProxy(m_port->content());
    m_findBar = new FindBar([this](const QString& text, bool backward) { find(text, backward); },
                            [this] { m_port->focusPage(); }, m_box);
    layout->addWidget(m_findBar);

    m_find = new QAction(itemText(MenuItem::Find), m_box);
    m_find->setShortcut(QKeySequence::Find);
    m_find->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_box->addAction(m_find);
    QObject::connect(m_find, &QAction::triggered, m_box, [this] { m_findBar->open(); });

    // The engine reports loads of the main frame only; a script in every frame reports the others.
    m_port->addScript(frames::reportingScript(m_framePrefix, m_port->messenger()));

    m_waiting.setSingleShot(true);
    m_waiting.setInterval(kAnswerWaitMs);
    QObject::connect(&m_waiting, &QTimer::timeout, m_box, [this] { waitedTooLong(); });

    m_port->whenReady([this] {
        m_ready = true;
        if (!m_waitingAddress.isEmpty())
            m_port->load(std::exchange(m_waitingAddress, {}));
    });
}

Page::~Page()
{
    // Nothing the page says while it goes reaches the window any more.
    setEvents(nullptr);
    if (m_fullScreen) {
        m_port->leaveFullScreen();
        delete m_fullScreen;
    }
    // The engine's widget goes with the port, before the box that holds it.
    m_port.reset();
    delete m_box;
}

void Page::navigate(const QString& address)
{
    if (address.trimmed().isEmpty())
        return;
    m_failedAddress.clear();
    if (m_ready)
        m_port->load(address);
    else
        m_waitingAddress = address;
}

// Until the engine may load its first page, the address waiting is the page's, in the form
// the engine gives the one it loads: a view of the page's source asks for it meanwhile.
QString Page::encodedAddress() const
{
    if (m_waitingAddress.isEmpty())
        return m_port->encodedAddress();
    return QString::fromLatin1(QUrl::fromUserInput(text::percentEscapeBytes(m_waitingAddress.trimmed())).toEncoded());
}

QString Page::currentAddress() const
{
    return m_waitingAddress.isEmpty() ? m_port->address() : QUrl(encodedAddress()).toString();
}

void Page::command(Command command)
{
    switch (command) {
    case Forward:
        m_failedAddress.clear();
        m_port->goForward();
        break;
    case Back:
        m_failedAddress.clear();
        m_port->goBack();
        break;
    case EngineHome: navigate(initialAddress()); break;
    case Refresh:
        // The page of our own in place of one that failed: that one again.
        if (!m_failedAddress.isEmpty())
            navigate(std::exchange(m_failedAddress, {}));
        else
            m_port->reload();
        break;
    case Stop:
        m_stopped = true;
        m_waiting.stop();
        m_port->stop();
        break;
    case SaveAs: if (hasDocument()) m_port->savePage(); break;
    case Print: if (printable()) print(); break;
    case PrintPreview: if (printable()) printPreview(); break;
    case PageSetup: if (hasDocument()) pageSetup(); break;
    }
}

bool Page::hasDocument() const
{
    return !m_port->encodedAddress().isEmpty();
}

bool Page::printable() const
{
    return hasDocument() && !m_fullScreen;
}

void Page::applyTextSize(int level)
{
    m_port->setZoom(kZoom.at(static_cast<size_t>(level)));
}

bool Page::navigationRequested(const QString& address)
{
    return raiseNavigationStarting(address);
}

void Page::loadStarted()
{
    m_lastPercent = -1;
    m_stopped = false;
    m_waiting.start();
    raiseLoadStarted();
}

void Page::loadProgressed(int percent)
{
    if (!showsProgress(percent, m_lastPercent, m_stopped))
        return;
    m_lastPercent = percent;
    raiseLoadProgress(percent, 100);
}

void Page::loadCommitted()
{
    m_waiting.stop();
    m_committedAddress = m_port->encodedAddress();
    historyChanged();
    raiseNavigationCompleted(m_port->address());
}

void Page::loadFinished()
{
    raiseLoadFinished();
    raiseDocumentComplete(m_port->address());
}

// The engine's own words for a failed load are its network library's, untranslated: the
// page of our own says in Chinese what went wrong.
bool Page::loadFailed(const QString& address, LoadFailure why)
{
    m_waiting.stop();
    if (address.isEmpty())
        return false;
    m_failedAddress = address;
    m_port->showPageOfOwn(errorPage(QUrl(address).toString(), why, lookOf(m_box)), address);
    return true;
}

void Page::waitedTooLong()
{
    const QString address = m_port->loadingAddress();
    m_port->stop();
    loadFailed(address, LoadFailure::TimedOut);
}

void Page::linkHovered(const QString& link)
{
    if (link == m_hoveredLink)
        return;
    m_hoveredLink = link;
    raiseStatusTextChanged(link);
}

void Page::historyChanged()
{
    const HistoryState before {m_canGoBack, m_canGoForward};
    const HistoryState now {m_port->canGoBack(), m_port->canGoForward()};
    m_canGoBack = now.back;
    m_canGoForward = now.forward;
    for (const auto& [command, enabled] : historyChanges(before, now))
        raiseCommandStateChanged(command, enabled);
}

bool Page::scriptMessage(const QString& message)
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

void Page::pageProcessEnded()
{
    // Asked once the engine's call has returned.
    QTimer::singleShot(0, m_box, [this] { offerReload(); });
}

// A page whose process died is blank: say so, and offer to load it again. The engine may
// have forgotten its address with the process.
void Page::offerReload()
{
    if (dialogs::ask(dialogParent(), QStringLiteral("网页出错"), QStringLiteral("显示这个网页的进程意外结束了。"),
                     QStringLiteral("重新加载(&R)"), QStringLiteral("关闭"), QMessageBox::Warning, true))
        navigate(m_committedAddress);
}

// A window a page asks for by itself, not at a click or a key, opens nowhere: as the
// desktop's browser, each would start another instance that loads the same page again.
bool Page::newWindowRequested(bool userGesture)
{
    return userGesture && raiseNewWindowRequested();
}

bool Page::fullScreenRequested(bool on)
{
    if (!on) {
        if (!m_fullScreen)
            return false;
        leaveFullScreen();
        return true;
    }
    if (m_fullScreen)
        return true;
    m_fullScreen = new FullScreenWindow([this] { m_port->exitFullScreen(); }, m_box->window());
    m_fullScreen->hold(m_port->enterFullScreen());
    m_fullScreen->showFullScreen();
    QTimer::singleShot(0, m_box, [this] { m_port->focusPage(); });
    return true;
}

void Page::leaveFullScreen()
{
    m_fullScreen->hide();
    m_port->leaveFullScreen();
    m_fullScreen->deleteLater();
    m_fullScreen = nullptr;
    m_box->window()->activateWindow();
    m_box->setFocus();
    QTimer::singleShot(0, m_box, [this] { m_port->focusPage(); });
}

// The engine may count the matches without saying which is active: the core counts the steps.
void Page::find(const QString& text, bool backward)
{
    if (text.isEmpty()) {
        m_port->endFind();
        m_findText.clear();
        return;
    }
    if (text == m_findText && m_findTotal > 0) {
        m_findActive = steppedMatch(m_findActive, m_findTotal, backward);
        m_findBar->showResult(m_findActive, m_findTotal);
        m_port->find(text, backward, true);
        return;
    }
    m_findText = text;
    m_findActive = 1;
    m_port->find(text, backward, false);
}

void Page::found(int active, int total)
{
    m_findTotal = total;
    m_findActive = total <= 0 ? 0 : active > 0 ? std::min(active, total) : std::clamp(m_findActive, 1, total);
    m_findBar->showResult(m_findActive, m_findTotal);
}

void Page::contextMenuRequested(const MenuTarget& target, const QPoint& global)
{
    std::vector<MenuItem> items = itemsFor(target, [this](MenuItem item) { return m_port->offers(item); });
    if (isPageMenu(target)) {
        if (m_fullScreen) {
            items.push_back(MenuItem::Separator);
            items.push_back(MenuItem::ExitFullScreen);
        } else {
            items.push_back(MenuItem::Find);
        }
    }
    const auto state = [this](MenuItem item) -> ItemState {
        switch (item) {
        case MenuItem::Back: return {m_canGoBack, {}};
        case MenuItem::Forward: return {m_canGoForward, {}};
        case MenuItem::Find:
        case MenuItem::ExitFullScreen: return {};
        default: return m_port->itemState(item);
        }
    };
    showMenu(items, dialogParent(), global, state, [this](MenuItem item) { runMenuItem(item); });
}

void Page::runMenuItem(MenuItem item)
{
    switch (item) {
    case MenuItem::Back: command(Back); break;
    case MenuItem::Forward: command(Forward); break;
    case MenuItem::Reload: command(Refresh); break;
    case MenuItem::SavePage: command(SaveAs); break;
    case MenuItem::Find: m_find->trigger(); break;
    case MenuItem::ExitFullScreen: m_port->exitFullScreen(); break;
    default: m_port->runMenuItem(item); break;
    }
}

QWidget* Page::dialogParent() const
{
    return m_fullScreen ? static_cast<QWidget*>(m_fullScreen) : m_box->window();
}

}  // namespace browsing::page
