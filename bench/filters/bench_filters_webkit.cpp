// WebKit compiling the translated EasyList and EasyPrivacy into its content filter store:
// what an engine pays once whenever a list changes. Skipped without the package.
#include "browsing/filters/webkit.h"

#include <QTemporaryDir>

#include <webkit2/webkit2.h>

#include <benchmark/benchmark.h>

namespace {

using namespace filters;

bool save(WebKitUserContentFilterStore* store, const QByteArray& json, const char* identifier)
{
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    struct Outcome {
        GMainLoop* loop;
        bool saved;
    } outcome{loop, false};
    GBytes* bytes = g_bytes_new(json.constData(), std::size_t(json.size()));
    webkit_user_content_filter_store_save(
        store, identifier, bytes, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* out = static_cast<Outcome*>(data);
            GError* error = nullptr;
            WebKitUserContentFilter* filter =
                webkit_user_content_filter_store_save_finish(WEBKIT_USER_CONTENT_FILTER_STORE(source), result, &error);
            out->saved = filter != nullptr;
            if (filter)
                webkit_user_content_filter_unref(filter);
            if (error)
                g_error_free(error);
            g_main_loop_quit(out->loop);
        },
        &outcome);
    g_main_loop_run(loop);
    g_bytes_unref(bytes);
    g_main_loop_unref(loop);
    return outcome.saved;
}

// Both lists, cut at `state.range(0)` rules a filter: WebKit's own limit, and smaller.
void compileInWebKit(benchmark::State& state)
{
    Places places = defaultPlaces(QStringLiteral("/nonexistent"));
    places.folders.clear();
    const Found found = findLists(places);
    if (found.lists.empty()) {
        state.SkipWithError("EasyList and EasyPrivacy are not installed (webext-ublock-origin-chromium)");
        return;
    }
    const WebKitRules rules = toWebKit(parse(found.lists, {nullptr, 0}), int(state.range(0)));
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

}  // namespace

BENCHMARK_MAIN();
