/*
 * Blocks requests and hides elements on Qt WebEngine with one matcher a run. prepare reads the
 * lists on a thread of its own into a shared future. whenReady queues callbacks and polls that
 * future on the window's thread, stores the matcher in an atomic pointer once it is built, and
 * releases the queue when it is built or the wait runs out. RequestFilter and hideOn only read
 * that pointer, so until it is stored nothing is blocked or hidden.
 */
#include "browsing/webengine/blocking.h"

#include "browsing/blocking.h"
#include "browsing/filters/matcher.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonArray>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include <chrono>
#include <future>
#include <vector>

namespace browsing::webengine::blocking {
namespace {

// How long a first page waits at most for the matcher, and how often it looks.
constexpr int kLongestWaitMs = 3000;
// With these two values a first page is looked at up to 600 times before the 3000 ms limit.
constexpr int kLookEveryMs = 5;
const QString kHidingScript = QStringLiteral("sorvane-hiding");

// released turns true once and stays so; building is valid once prepare has run; waiting keeps
// each callback with a guarded owner until release.
struct State {
    bool released = false;
    std::shared_future<std::shared_ptr<const filters::Matcher>> building;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> waiting;
};

State& state()
{
    static State s;
    return s;
}

// The matcher of this run, once built; asked on the engine's thread for requests.
std::atomic<std::shared_ptr<const filters::Matcher>>& current()
{
    static std::atomic<std::shared_ptr<const filters::Matcher>> matcher;
    return matcher;
}

// The queue is swapped out before it is walked, so a callback that calls whenReady again runs at
// once, released being already true, instead of growing the list; callbacks whose owner is gone
// are dropped.
void release()
{
    State& s = state();
    s.released = true;
    for (auto& [owner, ready] : std::exchange(s.waiting, {}))
        if (owner)
            ready();
}

// Favicons count as images, plugin resources as objects and CSP reports as pings; any type not
// named here falls to Other.
filters::Type typeOf(QWebEngineUrlRequestInfo::ResourceType type)
{
    using Info = QWebEngineUrlRequestInfo;
    switch (type) {
    case Info::ResourceTypeMainFrame: return filters::Document;
    case Info::ResourceTypeSubFrame: return filters::Subdocument;
    case Info::ResourceTypeStylesheet: return filters::Stylesheet;
    case Info::ResourceTypeScript: return filters::Script;
    case Info::ResourceTypeImage:
    case Info::ResourceTypeFavicon: return filters::Image;
    case Info::ResourceTypeFontResource: return filters::Font;
    case Info::ResourceTypeObject:
    case Info::ResourceTypePluginResource: return filters::Object;
    case Info::ResourceTypeMedia: return filters::Media;
    case Info::ResourceTypeXhr: return filters::XmlHttpRequest;
    case Info::ResourceTypePing:
    case Info::ResourceTypeCspReport: return filters::Ping;
    case Info::ResourceTypeWebSocket: return filters::WebSocket;
    default: return filters::Other;
    }
}

}  // namespace

void RequestFilter::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    const QString scheme = info.requestUrl().scheme();
    // Local schemes pass even offline and are never shown to the matcher.
    const bool local = scheme == u"file" || scheme == u"data" || scheme == u"qrc" || scheme == u"about";
    if (m_offline && !local) {
        info.block(true);
        return;
    }
    const std::shared_ptr<const filters::Matcher> matcher = current().load();
    // A null matcher, from blocking being off, empty lists or an unfinished build, lets every
    // request through.
    if (!matcher || local)
        return;
    const filters::Type type = typeOf(info.resourceType());
    // The page's own address is judged without a page around it (the user asked for it).
    const QUrl page = type == filters::Document ? QUrl() : info.firstPartyUrl();
    if (matcher->blocks({info.requestUrl(), page, type}))
        info.block(true);
}

void prepare()
{
    State& s = state();
    // A valid future means a build has already started, so the lists are read once a run.
    if (s.building.valid())
        return;
    auto promise = std::make_shared<std::promise<std::shared_ptr<const filters::Matcher>>>();
    s.building = promise->get_future().share();
    browsing::blocking::startThread([promise] {
        const std::shared_ptr<const browsing::blocking::Lists> lists = browsing::blocking::readLists();
        promise->set_value(lists->lists.empty() ? std::shared_ptr<const filters::Matcher>()
                                                : std::make_shared<const filters::Matcher>(filters::parse(lists->lists)));
    });
}

void whenReady(QObject* owner, std::function<void()> ready)
{
    State& s = state();
    if (s.released) {
        ready();
        return;
    }
    s.waiting.emplace_back(owner, std::move(ready));
    // Only the first waiter starts the wait; later ones are released by the same timer.
    if (s.waiting.size() > 1)
        return;
    if (!browsing::blocking::choice().on) {
        release();
        return;
    }
    prepare();
    const auto building = s.building;
    auto* look = new QTimer(qApp);
    QElapsedTimer waited;
    waited.start();
    QObject::connect(look, &QTimer::timeout, qApp, [look, building, waited] {
        const bool built = building.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        if (!built && waited.elapsed() < kLongestWaitMs)
            return;
        look->deleteLater();
        if (built)
            current().store(building.get());
        release();
    });
    look->start(kLookEveryMs);
}

void hideOn(QWebEnginePage* page, const QUrl& address)
{
    QWebEngineScriptCollection& scripts = page->scripts();
    // Earlier sheets are removed first, so a new address never keeps the last one's hiding, even
    // when it has none of its own.
    for (const QWebEngineScript& old : scripts.find(kHidingScript))
        scripts.remove(old);
    const std::shared_ptr<const filters::Matcher> matcher = current().load();
    if (!matcher)
        return;
    const QString sheet = matcher->styleSheet(address);
    if (sheet.isEmpty())
        return;
    // The sheet as a string of the script, never as markup.
    const QString text = QString::fromUtf8(QJsonDocument(QJsonArray{sheet}).toJson(QJsonDocument::Compact));
    QWebEngineScript script;
    script.setName(kHidingScript);
    // Adopted before the page has any element of its own, so nothing it hides ever shows.
    script.setSourceCode(QStringLiteral("(function () { var s = new CSSStyleSheet(); s.replaceSync(%1[0]);"
                                        " document.adoptedStyleSheets = document.adoptedStyleSheets.concat([s]); })();")
                             .arg(text));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    // The application world keeps the script apart from the page's own scripts, and only the main
    // frame gets the sheet.
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    scripts.insert(script);
}

}  // namespace browsing::webengine::blocking
