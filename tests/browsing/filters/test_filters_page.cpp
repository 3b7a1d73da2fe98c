// The translated rules in a real WebKitGTK page: what WebKit's content blockers do with
// them is what the filters mean. Above all the order: an exception (ignore-previous-rules)
// undoes the blocks and the hiding before it, and $generichide / $elemhide / $document
// turn off what they should and nothing else. A page from a server on 127.0.0.1; run
// under Xvfb.

#include "browsing/filters/webkit.h"

#include "tools/testserver.h"

#include <QTemporaryDir>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace filters;
using testing_support::TestServer;

// The two divs carry the classes the hiding cases name, the two scripts and the frame each set a
// flag on the page's window, and kState reads all five back, so each case's expected state is
// written in terms of these.
constexpr const char* kPage =
    "<html><body><div class=\"ad-a\" id=\"a\">A</div><div class=\"ad-b\" id=\"b\">B</div>"
    "<script src=\"/ads.js\"></script><script src=\"/ok.js\"></script>"
    "<iframe src=\"/frame.html\"></iframe></body></html>";

// What the page ended with: whether each element shows, and which scripts ran.
constexpr const char* kState =
    "'a=' + getComputedStyle(document.getElementById('a')).display"
    " + ' b=' + getComputedStyle(document.getElementById('b')).display"
    " + ' ads=' + !!window.adsLoaded + ' ok=' + !!window.okLoaded + ' frame=' + !!window.frameLoaded";

// Picks the reply by the start of the request line; the space after the path makes the match
// exact, so "GET /ads.json" would get the page, not the script.
void answer(TestServer::Connection& connection)
{
    const QByteArray& request = connection.request();
    // Any other path, /page.html included, gets the page as HTML.
    QByteArray type = "text/html", body = kPage;
    if (request.startsWith("GET /ads.js ")) {
        type = "text/javascript";
        body = "window.adsLoaded = true;";
    } else if (request.startsWith("GET /frame.html ")) {
        // The frame's script sets the flag on its parent, so frame=false means the frame's
        // document never ran.
        body = "<html><body><script>parent.frameLoaded = true;</script></body></html>";
    } else if (request.startsWith("GET /ok.js ")) {
        type = "text/javascript";
        body = "window.okLoaded = true;";
    }
    // Content-Length is taken from the body actually chosen, e.g. 24 for the ads script.
    connection.send("HTTP/1.0 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: " + QByteArray::number(body.size())
                    + "\r\n\r\n" + body);
}

// Blocks the test inside a GLib main loop on the default context until a callback calls done(), so
// WebKit's signals and async replies are dispatched while the test waits.
struct Waiter {
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    ~Waiter() { g_main_loop_unref(loop); }
    void wait() { g_main_loop_run(loop); }
    void done() { g_main_loop_quit(loop); }
};

// Loads the page with the rules of `lines` in force; the page's state, or what failed.
std::string stateWith(const char* lines, const QString& address)
{
    // One list named t.txt with no error stream; toWebKit gives a list of byte arrays, and each
    // one is saved and added as a separate WebKit filter.
    const WebKitRules rules = toWebKit(parse({{QStringLiteral("t.txt"), QByteArray(lines)}}, {nullptr, 0}));
    // The compiled filters live in this directory, which QTemporaryDir removes when the function
    // returns.
    QTemporaryDir dir;
    WebKitUserContentFilterStore* store = webkit_user_content_filter_store_new(dir.path().toUtf8().constData());
    WebKitUserContentManager* manager = webkit_user_content_manager_new();
    struct Saving : Waiter {
        WebKitUserContentFilter* filter = nullptr;
    } saving;
    // Filters are saved one at a time under their index ("0", "1", …); wait() returns only after
    // the save callback ran, so saving.filter always belongs to this i.
    for (std::size_t i = 0; i < rules.filters.size(); ++i) {
        GBytes* bytes = g_bytes_new(rules.filters[i].constData(), std::size_t(rules.filters[i].size()));
        webkit_user_content_filter_store_save(
            store, QByteArray::number(qulonglong(i)).constData(), bytes, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                auto* s = static_cast<Saving*>(data);
                // The error is ignored here, so a failed save leaves filter null and the check
                // below reports the filter's index instead of loading the page.
                s->filter = webkit_user_content_filter_store_save_finish(WEBKIT_USER_CONTENT_FILTER_STORE(source), result, nullptr);
                s->done();
            },
            &saving);
        saving.wait();
        g_bytes_unref(bytes);
        if (!saving.filter)
            return "WebKit refused filter " + std::to_string(i);
        // The manager is given the filter and this function's reference is released right after.
        webkit_user_content_manager_add_filter(manager, saving.filter);
        webkit_user_content_filter_unref(saving.filter);
    }

    // An offscreen window lets the view be realized and load the page without showing anything; it
    // still needs the display checked in main.
    GtkWidget* window = gtk_offscreen_window_new();
    GtkWidget* view = webkit_web_view_new_with_user_content_manager(manager);
    gtk_container_add(GTK_CONTAINER(window), view);
    gtk_widget_show_all(window);
    struct Loading : Waiter {
        std::string state;
    } loading;
    // The unary plus turns the captureless lambda into a plain function pointer that G_CALLBACK
    // can cast; every load event before FINISHED is ignored, and data is &loading, passed on to
    // the script's callback.
    g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView* web, WebKitLoadEvent event, gpointer data) {
        if (event != WEBKIT_LOAD_FINISHED)
            return;
        // Length -1 means kState is read up to its terminating zero; no world, source address or
        // cancellable is given.
        webkit_web_view_evaluate_javascript(
            web, kState, -1, nullptr, nullptr, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                auto* l = static_cast<Loading*>(data);
                GError* error = nullptr;
                JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
                // Either the script's string or the error's message becomes the state, and both
                // paths quit the loop so wait() below returns.
                if (value) {
                    char* text = jsc_value_to_string(value);
                    l->state = text;
                    g_free(text);
                    g_object_unref(value);
                } else {
                    l->state = std::string("script failed: ") + error->message;
                    g_error_free(error);
                }
                l->done();
            },
            data);
    }), &loading);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), address.toUtf8().constData());
    loading.wait();
    // Destroying the window also destroys the view inside it.
    gtk_widget_destroy(window);
    g_object_unref(manager);
    g_object_unref(store);
    return loading.state;
}

struct PageCase {
    const char* name;
    const char* lines;
    const char* state;
};

class InAPage : public testing::TestWithParam<PageCase> {};

// Each case gets its own server; the state is compared as a whole string, so a refused filter or a
// failed script shows up as the differing text.
TEST_P(InAPage, WebKitDoesWhatTheRulesSay)
{
    TestServer server(answer);
    EXPECT_EQ(stateWith(GetParam().lines, server.address(QStringLiteral("/page.html"))), GetParam().state);
}

INSTANTIATE_TEST_SUITE_P(
    Filters, InAPage,
    testing::Values(
        PageCase{"nothing", "! no rules", "a=block b=block ads=true ok=true frame=true"},
        PageCase{"generic_hiding", "##.ad-a\n##.ad-b", "a=none b=none ads=true ok=true frame=true"},
        PageCase{"site_hiding_exception", "##.ad-a\n##.ad-b\n127.0.0.1#@#.ad-a", "a=block b=none ads=true ok=true frame=true"},
        PageCase{"generichide", "##.ad-a\n127.0.0.1##.ad-b\n@@||127.0.0.1^$generichide", "a=block b=none ads=true ok=true frame=true"},
        PageCase{"elemhide", "##.ad-a\n127.0.0.1##.ad-b\n@@||127.0.0.1^$elemhide", "a=block b=block ads=true ok=true frame=true"},
        PageCase{"block", "/ads.js$script", "a=block b=block ads=false ok=true frame=true"},
        PageCase{"block_of_no_type", "/ads.js", "a=block b=block ads=false ok=true frame=true"},
        PageCase{"exception_after_block", "@@||127.0.0.1^*/ads.js$script\n/ads.js$script", "a=block b=block ads=true ok=true frame=true"},
        PageCase{"exception_of_another_type", "/ads.js$script\n@@/ads.js$image", "a=block b=block ads=false ok=true frame=true"},
        PageCase{"whole_page_exception", "/ads.js$script\n##.ad-a\n@@||127.0.0.1^$document", "a=block b=block ads=true ok=true frame=true"},
        // A filter of no type blocks a frame's document but not the page itself.
        PageCase{"frame_of_no_type", "/frame.html", "a=block b=block ads=true ok=true frame=false"},
        PageCase{"page_of_no_type", "/page.html", "a=block b=block ads=true ok=true frame=true"},
        PageCase{"third_party_only", "/ads.js$script,third-party", "a=block b=block ads=true ok=true frame=true"}),
    [](const testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

}  // namespace

// Google Test takes its own flags first; without a display gtk_init_check fails and the program
// ends with 1 before any test runs.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "no display: run under xvfb-run\n");
        return 1;
    }
    return RUN_ALL_TESTS();
}
