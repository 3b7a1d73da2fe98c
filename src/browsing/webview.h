#pragma once
// The page area as the program sees it: a web engine driven by numbered commands and a few
// properties, reporting through ten numbered events. No engine type appears here; one
// implementation wraps WebKitGTK, one Qt WebEngine, and a test double records calls and
// raises events. The one widget class named is the page's own widget, which the window holds.

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace browsing {

// Browser commands, by the engine's numbers (3 is not used).
enum class Command {
    Forward = 0,
    Back = 1,
    EngineHome = 2,
    Refresh = 4,
    Stop = 5,
    SaveAs = 6,
    Print = 7,
    PrintPreview = 8,
    PageSetup = 9,
};
using enum Command;

// The ten events, handed synchronously to the window's handlers; the numbers are the ones the
// window's handlers are known by.
class WebViewEvents {
public:
    virtual ~WebViewEvents() = default;
    virtual bool navigationStarting() { return true; }                          // 0: false cancels
    virtual void navigationCompleted() {}                                       // 1
    virtual void loadStarted() {}                                               // 2: the page's load, not a download
    virtual void loadProgress(int /*percent*/) {}                               // 3
    virtual void loadFinished() {}                                              // 4
    virtual void documentComplete() {}                                          // 5
    virtual void statusTextChanged() {}                                         // 6
    virtual void titleChanged() {}                                              // 7
    virtual void commandStateChanged(Command /*command*/, bool /*enabled*/) {}  // 8: forward or back
    virtual bool newWindowRequested() { return true; }                          // 9: false cancels
};

class WebView {
public:
    static constexpr int kInitialTextSize = 2;

    virtual ~WebView() = default;

    // The view's own widget, which the window places and the engine draws in: the one widget
    // the browsing headers name (with the factory's parent below), and no decision takes it.
    virtual QWidget* widget() = 0;

    // The text goes to the engine unchanged.
    virtual void navigate(const QString& address) = 0;
    virtual void command(Command command) = 0;

    // Levels 0 (smallest) to 4 (largest); outside values are clamped. Reading gives the last level set.
    void setTextSize(int level);
    int textSize() const { return m_textSize; }

    // While on, no request leaves for the network.
    void setOffline(bool offline);
    bool offline() const { return m_offline; }

    // During events 0, 1 and 5 the address the event concerns; otherwise the current location.
    QString address() const;
    void setAddress(const QString& address) { navigate(address); }
    // The current location exactly as the engine holds it, percent-escapes kept: what a
    // request of our own must ask for. The address box shows address() instead.
    virtual QString encodedAddress() const { return currentAddress(); }
    // The last status text the engine reported; empty before the first.
    QString statusText() const { return m_statusText; }
    // During event 7 the new title; otherwise the current location's name.
    QString title() const;

    void setEvents(WebViewEvents* events) { m_events = events; }

protected:
    virtual void applyTextSize(int level) = 0;
    virtual void applyOffline(bool offline) = 0;
    virtual QString currentAddress() const = 0;
    virtual QString currentTitle() const = 0;

    // Implementations raise the events through these.
    bool raiseNavigationStarting(const QString& address);
    void raiseNavigationCompleted(const QString& address);
    void raiseLoadStarted();
    void raiseLoadProgress(qint64 progress, qint64 maximum);
    void raiseLoadFinished();
    void raiseDocumentComplete(const QString& address);
    void raiseStatusTextChanged(const QString& text);
    void raiseTitleChanged(const QString& title);
    void raiseCommandStateChanged(Command command, bool enabled);
    bool raiseNewWindowRequested();

private:
    template <class Event>
    auto withEventAddress(const QString& address, Event event);
    WebViewEvents* m_events = nullptr;
    int m_textSize = kInitialTextSize;
    bool m_offline = true;
    QString m_statusText;
    const QString* m_eventAddress = nullptr;
    const QString* m_eventTitle = nullptr;
};

// Percent of a progress report: progress x 100 / maximum to the nearest whole number,
// 100 when the maximum is 0.
int progressPercent(qint64 progress, qint64 maximum);

using WebViewFactory = std::function<std::unique_ptr<WebView>(QWidget* parent)>;

// Creates the view in its initial state (text size 2, offline on) and hands it its initial
// address.
std::unique_ptr<WebView> createWebView(const WebViewFactory& factory, QWidget* parent);

}  // namespace browsing
