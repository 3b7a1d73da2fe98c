#pragma once
// Ads and trackers blocked on Qt WebEngine, which has no content blocker: a request filter
// asks the lists' matcher about every request, and a style sheet hides the page's elements
// the lists name. The matcher is built once a run, away from the window's thread; a first
// page waits for it.

#include <QWebEngineUrlRequestInterceptor>

#include <atomic>
#include <functional>
#include <memory>

class QObject;
class QUrl;
class QWebEnginePage;

namespace filters {
class Matcher;
}

namespace browsing::webengine::blocking {

// Every request of a page: none leaves while offline is on, and none the lists block.
class RequestFilter : public QWebEngineUrlRequestInterceptor {
public:
    void setOffline(bool offline) { m_offline = offline; }
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    std::atomic<bool> m_offline {true};
};

// Starts building the matcher, on a thread of its own, from the lists being read; before the
// application object exists if need be.
void prepare();

// `ready` runs once a page may load: at once when blocking is off, or once the matcher is
// built (or could not be), unless `owner` has gone.
void whenReady(QObject* owner, std::function<void()> ready);

// Before `page` goes to `address` in its main frame: the style sheet that hides what the
// lists hide there.
void hideOn(QWebEnginePage* page, const QUrl& address);

}  // namespace browsing::webengine::blocking
