// The filter lists as the distribution ships them: reading, parsing, translating for WebKit,
// building the matcher, and what the matcher costs per request and per page. Skipped where
// the webext-ublock-origin package is not installed. Prints, once, what became of each
// list's lines: translated, and skipped by reason.
#include "browsing/filters/matcher.h"
#include "browsing/filters/webkit.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using namespace filters;

// Finds the lists once per process and keeps them in a function-local static, so every benchmark
// shares one search and none pays for it inside its timed loop. The defaults are built for the
// program folder "/nonexistent" and their folder list is then emptied, so only the remaining
// places are searched.
const std::vector<List>& installed()
{
    static const std::vector<List> lists = [] {
        Places places = defaultPlaces(QStringLiteral("/nonexistent"));
        places.folders.clear();
        return findLists(places).lists;
    }();
    return lists;
}

// Parses the cached lists once. The report, the line counter, the WebKit translation and both
// matchers all reuse this one Ruleset instead of parsing again.
const Ruleset& rules()
{
    static const Ruleset set = parse(installed(), {nullptr, 0});
    return set;
}

// Prints once per process, on stderr so that it stays apart from the benchmark table. The flag is
// set before printing, so later calls return at once. With no lists it returns without setting the
// flag.
void report()
{
    static bool done = false;
    if (done || installed().empty())
        return;
    done = true;
    const WebKitRules webkit = toWebKit(rules());
    std::fprintf(stderr, "WebKit: %zu filters, %d rules in all\n", webkit.filters.size(), webkit.triggers);
    // webkit.lists is indexed with the same i as rules().lists, so this relies on toWebKit giving
    // one entry per parsed list, in the same order.
    for (std::size_t i = 0; i < rules().lists.size(); ++i) {
        const ListStats& list = rules().lists[i];
        std::fprintf(stderr, "%s: %d lines, %d comments, %d URL filters, %d hiding rules, %d malformed\n",
                     list.name.toUtf8().constData(), list.lines, list.comments, list.urlRules, list.hideRules, list.malformed);
        for (const auto& [reason, count] : list.skipped)
            std::fprintf(stderr, "  skipped (all engines) %6d  %s\n", count, reason.c_str());
        std::fprintf(stderr, "  translated for WebKit %6d\n", webkit.lists[i].translated);
        for (const auto& [reason, count] : webkit.lists[i].skipped)
            std::fprintf(stderr, "  left out for WebKit   %6d  %s\n", count, reason.c_str());
    }
}

// Marks the benchmark as skipped and returns true; each caller then returns before its loop, so no
// iteration runs.
bool skipWithoutLists(benchmark::State& state)
{
    if (!installed().empty())
        return false;
    state.SkipWithError("EasyList and EasyPrivacy are not installed (webext-ublock-origin-chromium)");
    return true;
}

// Times the search and read from scratch through findLists' QString overload, not the cached
// installed().
void readLists(benchmark::State& state)
{
    if (skipWithoutLists(state))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(findLists(QStringLiteral("/nonexistent")));
}
BENCHMARK(readLists)->Unit(benchmark::kMillisecond);

void parseLists(benchmark::State& state)
{
    if (skipWithoutLists(state))
        return;
    // Called before the loop, so the printing is never timed.
    report();
    for (auto _ : state)
        benchmark::DoNotOptimize(parse(installed(), {nullptr, 0}));
    // The first list's lines plus the second's when there is one; any further list is not counted.
    // For example, lists of 80,000 and 30,000 lines give 110,000.
    state.counters["lines"] = double(rules().lists[0].lines + (rules().lists.size() > 1 ? rules().lists[1].lines : 0));
}
BENCHMARK(parseLists)->Unit(benchmark::kMillisecond);

void translateForWebKit(benchmark::State& state)
{
    if (skipWithoutLists(state))
        return;
    int triggers = 0;
    // Only the last iteration's count is kept, because every iteration translates the same rules.
    for (auto _ : state)
        triggers = toWebKit(rules()).triggers;
    state.counters["rules"] = triggers;
}
BENCHMARK(translateForWebKit)->Unit(benchmark::kMillisecond);

void identify(benchmark::State& state)
{
    if (skipWithoutLists(state))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(identifier(installed()));
}
BENCHMARK(identify)->Unit(benchmark::kMillisecond);

void buildMatcher(benchmark::State& state)
{
    if (skipWithoutLists(state))
        return;
    // The suffixes are read once outside the loop, so only the matcher's construction and
    // destruction are timed each iteration.
    const Suffixes suffixes = Suffixes::fromSystem();
    for (auto _ : state)
        Matcher matcher(rules(), suffixes);
}
BENCHMARK(buildMatcher)->Unit(benchmark::kMillisecond);

// What a news page loads: its own files, a CDN, ads and trackers, blocked and not.
const std::vector<Request>& requests()
{
    static const std::vector<Request> list = [] {
        const QUrl page(QStringLiteral("https://www.news.example/world/2025/story-12345.html?ref=home"));
        const std::pair<const char*, Type> loads[] = {
            {"https://www.news.example/static/css/main.4f2a.css", Stylesheet},
            {"https://www.news.example/static/js/app.93b1.js", Script},
            {"https://cdn.news-static.example/img/2025/photo-large.jpg", Image},
            {"https://fonts.gstatic.com/s/roboto/v30/KFOmCnqEu92Fr1Mu4mxK.woff2", Font},
            {"https://www.googletagmanager.com/gtm.js?id=GTM-ABC123", Script},
            {"https://securepubads.g.doubleclick.net/tag/js/gpt.js", Script},
            {"https://www.google-analytics.com/g/collect?v=2&tid=G-XYZ&cid=123.456", Ping},
            {"https://connect.facebook.net/en_US/fbevents.js", Script},
            {"https://ads.pubmatic.com/AdServer/js/pwt/156/1234/pwt.js", Script},
            {"https://www.news.example/api/comments?story=12345&page=2", XmlHttpRequest},
            {"https://player.video.example/embed/abc?autoplay=0", Subdocument},
            {"https://www.news.example/assets/banner_ad_728x90.gif", Image},
        };
        std::vector<Request> out;
        for (const auto& [url, type] : loads)
            out.push_back({QUrl(QString::fromLatin1(url)), page, type});
        return out;
    }();
    return list;
}

void blocks(benchmark::State& state)
{
    if (skipWithoutLists(state))
        return;
    const Matcher matcher(rules());
    int blocked = 0;
    std::size_t i = 0;
    // Cycles round the twelve requests: after index 11, (11 + 1) % 12 gives 0. blocks() adds 1
    // when it blocks a request, so 1,000 iterations with 250 blocked report a share of 0.25.
    for (auto _ : state) {
        blocked += matcher.blocks(requests()[i]);
        i = (i + 1) % requests().size();
    }
    state.counters["blocked share"] = double(blocked) / double(state.iterations());
}
BENCHMARK(blocks)->Unit(benchmark::kMicrosecond);

void styleSheet(benchmark::State& state)
{
    if (skipWithoutLists(state))
        return;
    const Matcher matcher(rules());
    const QUrl page(QStringLiteral("https://www.hola.com/moda/"));
    qsizetype size = 0;
    // Only the length of the last sheet is kept, since every iteration asks for the same page.
    for (auto _ : state)
        size = matcher.styleSheet(page).size();
    state.counters["characters"] = double(size);
}
BENCHMARK(styleSheet)->Unit(benchmark::kMicrosecond);

}  // namespace

// Supplies main() for this benchmark program, with no QApplication around it.
BENCHMARK_MAIN();
