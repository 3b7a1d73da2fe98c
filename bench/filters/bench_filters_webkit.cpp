// WebKit compiling the translated EasyList and EasyPrivacy into its content filter store:
// what an engine pays once whenever a list changes. Skipped without the package.
#include "browsing/filters/webkit.h"

#include <QTemporaryDir>

#include <webkit2/webkit2.h>

#include <benchmark/benchmark.h>

#include <functional>
#include <optional>

namespace {

using namespace filters;

using Finish = WebKitUserContentFilter* (*)(WebKitUserContentFilterStore*, GAsyncResult*, GError**);

// Waits for the store's answer to the call `begin` makes: whether it gave a filter.
bool gaveFilter(const std::function<void(GAsyncReadyCallback, gpointer)>& begin, Finish finish)
{
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    struct Outcome {
        GMainLoop* loop;
        Finish finish;
        bool gave;
    } outcome{loop, finish, false};
    begin(
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* out = static_cast<Outcome*>(data);
            GError* error = nullptr;
            WebKitUserContentFilter* filter = out->finish(WEBKIT_USER_CONTENT_FILTER_STORE(source), result, &error);
            out->gave = filter != nullptr;
            if (filter)
                webkit_user_content_filter_unref(filter);
            if (error)
                g_error_free(error);
            g_main_loop_quit(out->loop);
        },
        &outcome);
    g_main_loop_run(loop);
    g_main_loop_unref(loop);
    return outcome.gave;
}

bool save(WebKitUserContentFilterStore* store, const QByteArray& json, const char* identifier)
{
    GBytes* bytes = g_bytes_new(json.constData(), std::size_t(json.size()));
    const bool saved = gaveFilter(
        [&](GAsyncReadyCallback done, gpointer data) {
            webkit_user_content_filter_store_save(store, identifier, bytes, nullptr, done, data);
        },
        webkit_user_content_filter_store_save_finish);
    g_bytes_unref(bytes);
    return saved;
}

// Loads a filter compiled before, as a start does when no list has changed.
bool load(WebKitUserContentFilterStore* store, const char* identifier)
{
    return gaveFilter(
        [&](GAsyncReadyCallback done, gpointer data) {
            webkit_user_content_filter_store_load(store, identifier, nullptr, done, data);
        },
        webkit_user_content_filter_store_load_finish);
}

// Both lists translated, cut at `maxTriggers` rules a filter; nothing when not installed.
std::optional<WebKitRules> installedRules(benchmark::State& state, int maxTriggers)
{
    Places places = defaultPlaces(QStringLiteral("/nonexistent"));
    places.folders.clear();
    const Found found = findLists(places);
    if (found.lists.empty()) {
        state.SkipWithError("EasyList and EasyPrivacy are not installed (webext-ublock-origin-chromium)");
        return std::nullopt;
    }
    return toWebKit(parse(found.lists, {nullptr, 0}), maxTriggers);
}

// Both lists, cut at `state.range(0)` rules a filter: WebKit's own limit, and smaller.
void compileInWebKit(benchmark::State& state)
{
    const std::optional<WebKitRules> translated = installedRules(state, int(state.range(0)));
    if (!translated)
        return;
    const WebKitRules& rules = *translated;
    QTemporaryDir dir;
    WebKitUserContentFilterStore* store = webkit_user_content_filter_store_new(dir.path().toUtf8().constData());
    for (auto _ : state) {
        for (std::size_t i = 0; i < rules.filters.size(); ++i)
            if (!save(store, rules.filters[i], QByteArray::number(qulonglong(i)).constData()))
                state.SkipWithError("WebKit refused a filter");
    }
    g_object_unref(store);
    state.counters["filters"] = double(rules.filters.size());
    state.counters["rules"] = rules.triggers;
}
BENCHMARK(compileInWebKit)->Arg(kWebKitMaxTriggers)->Arg(50000)->Iterations(1)->Unit(benchmark::kSecond);

// Every later start: the filters compiled before, loaded from the store.
void loadCompiled(benchmark::State& state)
{
    const std::optional<WebKitRules> translated = installedRules(state, kWebKitMaxTriggers);
    if (!translated)
        return;
    QTemporaryDir dir;
    WebKitUserContentFilterStore* store = webkit_user_content_filter_store_new(dir.path().toUtf8().constData());
    for (std::size_t i = 0; i < translated->filters.size(); ++i)
        if (!save(store, translated->filters[i], QByteArray::number(qulonglong(i)).constData()))
            state.SkipWithError("WebKit refused a filter");
    for (auto _ : state) {
        for (std::size_t i = 0; i < translated->filters.size(); ++i)
            if (!load(store, QByteArray::number(qulonglong(i)).constData()))
                state.SkipWithError("WebKit could not load a filter it compiled");
    }
    g_object_unref(store);
    state.counters["filters"] = double(translated->filters.size());
}
BENCHMARK(loadCompiled)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
