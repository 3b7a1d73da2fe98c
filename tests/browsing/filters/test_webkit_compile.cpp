// What the translator writes, compiled by WebKitGTK's own content filter store: WebKit
// refuses a whole filter for one expression it cannot take, so every kind of rule is put
// through it, and so are the installed lists when the distribution's package is there.

#include "browsing/filters/lists.h"
#include "browsing/filters/webkit.h"

#include <QTemporaryDir>

#include <webkit2/webkit2.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace filters;

// Empty when WebKit compiled the filter; else its message.
std::string compile(const QByteArray& json)
{
    // Each call gets a fresh store in a temporary directory, so nothing compiled earlier is
    // reused. The directory is removed on return, after the store has been released.
    QTemporaryDir dir;
    WebKitUserContentFilterStore* store = webkit_user_content_filter_store_new(dir.path().toUtf8().constData());
    // The save is asynchronous. This loop runs until the callback quits it, so compile returns
    // only after WebKit has answered.
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    // Passed to the callback as its data. Living on this stack frame is enough, because
    // g_main_loop_run does not return before the callback has run.
    struct Outcome {
        GMainLoop* loop;
        std::string error;
    } outcome{loop, {}};
    GBytes* bytes = g_bytes_new(json.constData(), std::size_t(json.size()));
    webkit_user_content_filter_store_save(
        store, "test", bytes, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* out = static_cast<Outcome*>(data);
            GError* error = nullptr;
            // Either a compiled filter or an error comes back; only the error's message is kept.
            WebKitUserContentFilter* filter =
                webkit_user_content_filter_store_save_finish(WEBKIT_USER_CONTENT_FILTER_STORE(source), result, &error);
            if (error) {
                out->error = error->message;
                g_error_free(error);
            }
            // The compiled filter itself is not needed, so its reference is dropped at once.
            if (filter)
                webkit_user_content_filter_unref(filter);
            g_main_loop_quit(out->loop);
        },
        &outcome);
    g_main_loop_run(loop);
    g_bytes_unref(bytes);
    g_main_loop_unref(loop);
    g_object_unref(store);
    // This is empty on success, since error is set only when WebKit refused the JSON.
    return outcome.error;
}

struct CompileCase {
    const char* name;
    const char* lines;
};

class Compiles : public testing::TestWithParam<CompileCase> {};

TEST_P(Compiles, InWebKit)
{
    const WebKitRules rules = toWebKit(parse({{QStringLiteral("t.txt"), QByteArray(GetParam().lines)}}, {nullptr, 0}));
    // Every case must translate to at least one filter; otherwise the loop below would check
    // nothing and pass.
    ASSERT_FALSE(rules.filters.empty());
    for (const QByteArray& filter : rules.filters)
        EXPECT_EQ(compile(filter), "") << filter.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Filters, Compiles,
    testing::Values(
        CompileCase{"third_party", "||aaddzz.com^$third-party"},
        CompileCase{"types_and_unless_domain", "||imlive.com^$script,third-party,domain=~imnude.com"},
        CompileCase{"every_type", "/ads/$script,image,stylesheet,xmlhttprequest,subdocument,font,media,websocket,ping,other,popup,document"},
        CompileCase{"first_party_end_anchor", "/oo/cl.js|$~third-party"},
        CompileCase{"final_separator", "&adb=y&adb=y^$popup\n/ad^|"},
        CompileCase{"start_anchor", "|http*://*?$popup,third-party,domain=forums.socialmediagirls.com|pornhub.com"},
        CompileCase{"specials", "/ad.php?id=(1)+[x]{y}|a\\b\n/ad|"},
        CompileCase{"match_case", "/AdServer/$match-case"},
        CompileCase{"exception", "||pubmatic.com^\n@@||ads.pubmatic.com/adserver/js/$script,domain=wionews.com|zeebiz.com"},
        CompileCase{"page_exceptions", "##.a-ad\nx.com##.b\n||a.com^\n@@||jetzt.de^$generichide\n@@||a.de^$elemhide\n@@||optout.networkadvertising.org^$document"},
        CompileCase{"hiding", "##.a-ad\nhellomagazine.com,hola.com##.-variation-megabanner\ndez.ro#@#.a-ad\n##a[href^=\"https://www.datawars.io\"]"},
        CompileCase{"ipv6_site", "||0.0.0.0^$third-party,domain=~0.0.0.0|~127.0.0.1|~[::1]|~[::]|~local|~localhost"},
        CompileCase{"regexes", "/^https?:\\/\\/(35|104)\\.(\\d){1,3}\\.(\\d){1,3}\\.(\\d){1,3}\\//$popup,third-party\n"
                               "/^https?:\\/\\/[0-9a-z]{8,}\\.xyz\\/.*/$third-party,xmlhttprequest,domain=1link.club\n"
                               "/^https?:\\/\\/.*\\/[a-z0-9A-Z_]{2,15}\\.(php|jx|jsx|1ph|jsf|jz|jsm|j$)/$script,subdocument"}),
    [](const testing::TestParamInfo<CompileCase>& info) { return std::string(info.param.name); });

// A filter of more rules than WebKit takes is refused whole: the translator's limit is WebKit's.
TEST(WebKitLimit, IsTheTranslatorsLimit)
{
    // Builds kWebKitMaxTriggers + 1 distinct block rules, with i running from 0 to the limit
    // inclusive, each followed by a comma.
    QByteArray json = "[";
    for (int i = 0; i <= kWebKitMaxTriggers; ++i)
        json += "{\"trigger\":{\"url-filter\":\"a" + QByteArray::number(i) + "\"},\"action\":{\"type\":\"block\"}},";
    // Drops the comma after the last rule before closing the array.
    json.chop(1);
    json += "]";
    EXPECT_NE(compile(json), "");
    // Cutting at the last ,{ removes exactly the final rule and leaves the limit itself, which
    // must compile. So WebKit's limit and the translator's are the same number.
    const qsizetype last = json.lastIndexOf(",{");
    EXPECT_EQ(compile(json.left(last) + "]"), "");
}

TEST(InstalledLists, CompileInWebKit)
{
    // With the folders cleared, findLists searches only the remaining default places. The test
    // skips rather than fails when they hold no lists.
    Places places = defaultPlaces(QStringLiteral("/nonexistent"));
    places.folders.clear();
    const Found found = findLists(places);
    if (found.lists.empty())
        GTEST_SKIP() << "the distribution's EasyList and EasyPrivacy are not installed";
    // All found lists are translated together, and every filter they make must compile.
    const WebKitRules rules = toWebKit(parse(found.lists, {nullptr, 0}));
    for (const QByteArray& filter : rules.filters)
        EXPECT_EQ(compile(filter), "");
}

}  // namespace
