#include "browsing/webengine/blocking.h"

#include "browsing/blocking.h"
#include "browsing/filters/matcher.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonArray>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include <vector>

namespace browsing::webengine::blocking {
namespace {

// How long a first page waits at most for the matcher.
constexpr int kLongestWaitMs = 3000;
const QString kHidingScript = QStringLiteral("sorvane-hiding");

struct State {
    bool started = false;
    bool released = false;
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

void release()
{
    State& s = state();
    s.released = true;
    for (auto& [owner, ready] : std::exchange(s.waiting, {}))
        if (owner)
            ready();
}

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
    const bool local = scheme == u"file" || scheme == u"data" || scheme == u"qrc" || scheme == u"about";
    if (m_offline && !local) {
        info.block(true);
        return;
    }
    const std::shared_ptr<const filters::Matcher> matcher = current().load();
    if (!matcher || local)
        return;
    const filters::Type type = typeOf(info.resourceType());
    // The page's own address is judged without a page around it (the user asked for it).
    const QUrl page = type == filters::Document ? QUrl() : info.firstPartyUrl();
    if (matcher->blocks({info.requestUrl(), page, type}))
        info.block(true);
}

void whenReady(QObject* owner, std::function<void()> ready)
{
    State& s = state();
    if (s.released) {
        ready();
        return;
    }
    s.waiting.emplace_back(owner, std::move(ready));
    if (std::exchange(s.started, true))
        return;
    if (!browsing::blocking::choice().on) {
        release();
        return;
    }
    QTimer::singleShot(kLongestWaitMs, qApp, [] { release(); });
    // Read, parsed and built in one go on the thread, while the window is still being built.
    const browsing::blocking::Choice places = browsing::blocking::choice();
    browsing::blocking::offThread<std::shared_ptr<const filters::Matcher>>(
        qApp,
        [places] {
            const filters::Found found =
                filters::findLists(filters::defaultPlaces(places.programFolder, places.storeFolder));
            return found.lists.empty() ? std::shared_ptr<const filters::Matcher>()
                                       : std::make_shared<const filters::Matcher>(filters::parse(found.lists));
        },
        [](std::shared_ptr<const filters::Matcher> matcher) {
            current().store(std::move(matcher));
            release();
        });
}

void hideOn(QWebEnginePage* page, const QUrl& address)
{
    QWebEngineScriptCollection& scripts = page->scripts();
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
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    scripts.insert(script);
}

}  // namespace browsing::webengine::blocking
