/*
 * Implements the engine-independent half of WebView. Text size and offline state are stored and
 * then passed to the implementation's apply hooks, and the last status text is kept. The raise
 * methods pass each event to the registered WebViewEvents and give the default answer when none is
 * registered. For events about an address or a title, a pointer to the caller's string is set only
 * while the handler runs, so address() and title() return that string. createWebView builds a view
 * through the factory and puts it in its starting state before the first navigation.
 */
#include "browsing/webview.h"

#include "browsing/site.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace browsing {

void WebView::setTextSize(int level)
{
    // The level is clamped before it is stored, so textSize() reports what the engine received;
    // for example, 7 becomes 4 and -1 becomes 0.
    m_textSize = std::clamp(level, 0, 4);
    applyTextSize(m_textSize);
}

void WebView::setOffline(bool offline)
{
    m_offline = offline;
    applyOffline(offline);
}

QString WebView::address() const
{
    // The pointer is set only while an event handler runs; outside a handler it is null and the
    // engine's current location is read.
    return m_eventAddress ? *m_eventAddress : currentAddress();
}

QString WebView::title() const
{
    return m_eventTitle ? *m_eventTitle : currentTitle();
}

// Runs an event with the address it concerns visible through address().
template <class Event>
auto WebView::withEventAddress(const QString& address, Event event)
{
    // The previous pointer is saved rather than cleared, so an event raised inside another event's
    // handler leaves the outer address in place when it returns.
    const QString* saved = std::exchange(m_eventAddress, &address);
    struct Restore {
        const QString*& slot;
        const QString* saved;
        // The destructor restores the pointer even when the handler leaves by an exception.
        ~Restore() { slot = saved; }
    } restore{m_eventAddress, saved};
    return event();
}

bool WebView::raiseNavigationStarting(const QString& address)
{
    // With no handler registered, navigation goes ahead, the same answer as the default
    // navigationStarting.
    return !m_events || withEventAddress(address, [this] { return m_events->navigationStarting(); });
}

void WebView::raiseNavigationCompleted(const QString& address)
{
    if (m_events)
        withEventAddress(address, [this] { m_events->navigationCompleted(); });
}

void WebView::raiseLoadStarted()
{
    if (m_events)
        m_events->loadStarted();
}

void WebView::raiseLoadProgress(qint64 progress, qint64 maximum)
{
    if (m_events)
        m_events->loadProgress(progressPercent(progress, maximum));
}

void WebView::raiseLoadFinished()
{
    if (m_events)
        m_events->loadFinished();
}

void WebView::raiseDocumentComplete(const QString& address)
{
    if (m_events)
        withEventAddress(address, [this] { m_events->documentComplete(); });
}

void WebView::raiseStatusTextChanged(const QString& text)
{
    m_statusText = text;
    if (m_events)
        m_events->statusTextChanged();
}

void WebView::raiseTitleChanged(const QString& title)
{
    if (!m_events)
        return;
    const QString* saved = std::exchange(m_eventTitle, &title);
    m_events->titleChanged();
    // The saved pointer is put back, so nested title events unwind the same way addresses do.
    m_eventTitle = saved;
}

void WebView::raiseCommandStateChanged(Command command, bool enabled)
{
    // Only Forward and Back reach event 8; state changes of other commands are dropped.
    if (m_events && (command == Forward || command == Back))
        m_events->commandStateChanged(command, enabled);
}

bool WebView::raiseNewWindowRequested()
{
    return m_events ? m_events->newWindowRequested() : true;
}

int progressPercent(qint64 progress, qint64 maximum)
{
    // A zero maximum gives 100 instead of a division by zero; otherwise 1 of 3 gives 33.3, rounded
    // to 33, and 2 of 3 gives 67.
    if (maximum == 0)
        return 100;
    return static_cast<int>(std::llround(static_cast<double>(progress) * 100.0 / static_cast<double>(maximum)));
}

std::unique_ptr<WebView> createWebView(const WebViewFactory& factory, QWidget* parent)
{
    std::unique_ptr<WebView> view = factory(parent);
    // Text size and offline mode are set before the first navigate, so the first load already runs
    // offline at size 2.
    view->setTextSize(WebView::kInitialTextSize);
    view->setOffline(true);
    view->navigate(initialAddress());
    return view;
}

}  // namespace browsing
