/*
 * Checks the browsing core's plain decisions as values. These cover where Go, the list and the
 * search navigate and what the address history becomes, how typed search text is encoded into the
 * address, and which texts a drop yields. They also cover whether a window the engine opens goes
 * to the desktop or to a new instance, which MIME type's handler opens an address, and how often
 * new instances may start. Most checks are table-driven: each row carries a name that PrintTo or
 * the name generator uses, so a failing row is reported by that name.
 */
#include "browsing/navigation.h"
#include "browsing/site.h"

#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

namespace {

using browsing::Navigation;

// One row of the navigation table: decide runs only inside the test body, so each navigation
// function is called when its own row runs; expected pairs the address to load with the resulting
// history, where std::nullopt means the history is left as it was.
struct NavigationCase {
    const char* name;
    std::function<Navigation()> decide;
    Navigation expected;
};

// gtest finds this overload by argument-dependent lookup and prints only the row's name, since the
// std::function member has no printable form.
void PrintTo(const NavigationCase& c, std::ostream* out) { *out << c.name; }

class Navigations : public testing::TestWithParam<NavigationCase> {};

TEST_P(Navigations, WhereToAndTheHistoryAfter)
{
    EXPECT_EQ(GetParam().decide(), GetParam().expected);
}

// The last argument names each generated test after its row, so names must be unique and use only
// letters, digits and underscores, as gtest requires. In go_on_top, history a, b plus Go to c
// gives c, a, b, so the new text goes in front; go_twice keeps both copies, so nothing removes
// duplicates.
INSTANTIATE_TEST_SUITE_P(
    Actions, Navigations,
    testing::Values(
        // Go navigates to the box's text and inserts it, even empty, even twice.
        NavigationCase{"go_empty", [] { return browsing::goAction(QString(), {}); }, {QString(), QStringList{QString()}}},
        NavigationCase{"go_twice", [] { return browsing::goAction("127.0.0.1/a", {"127.0.0.1/a"}); },
                       {"127.0.0.1/a", QStringList{"127.0.0.1/a", "127.0.0.1/a"}}},
        NavigationCase{"go_on_top", [] { return browsing::goAction("http://c/", {"http://a/", "http://b/"}); },
                       {"http://c/", QStringList{"http://c/", "http://a/", "http://b/"}}},
        // The list's choice and the search leave the history alone.
        NavigationCase{"choice", [] { return browsing::chooseFromList("http://b/"); }, {"http://b/", std::nullopt}},
        NavigationCase{"search", [] { return browsing::search("hello"); },
                       {browsing::searchAddress("hello"), std::nullopt}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Search, TheSiteReceivesExactlyWhatWasTyped)
{
    // Every search address is expected to be the start address plus /s?wd= followed by the encoded
    // text, so an empty text yields exactly this base.
    const QString base = browsing::initialAddress() + QStringLiteral("/s?wd=");
    EXPECT_EQ(browsing::searchAddress(QString()), base);
    // Each typed text holds something that would change the URL if sent raw: & a second parameter,
    // # a fragment, % a false escape, ? and = more query syntax, and spaces and non-ASCII text
    // must be percent-encoded.
    for (const QString& typed : {QStringLiteral("a&b"), QStringLiteral("c#"), QStringLiteral("50%"), QStringLiteral("1+1"),
                                 QStringLiteral("two words"), QStringLiteral("中文 搜索"), QStringLiteral("x=y?z")}) {
        const QString address = browsing::searchAddress(typed);
        ASSERT_TRUE(address.startsWith(base));
        const QUrl url(address);
        EXPECT_FALSE(url.hasFragment()) << typed.toStdString();
        // FullyEncoded keeps every escape as it will be sent, so the checks below see the bytes
        // the site receives rather than QUrl's decoded form.
        const QString query = url.query(QUrl::FullyEncoded);
        ASSERT_TRUE(query.startsWith(QStringLiteral("wd="))) << query.toStdString();
        // An unescaped & after wd= would split the text into two parameters; a&b must therefore
        // arrive as a%26b.
        EXPECT_FALSE(query.mid(3).contains(u'&'));
        // toLatin1 loses nothing because a fully encoded query is plain ASCII; fromPercentEncoding
        // then decodes the escapes as UTF-8, so the Chinese text must come back from its UTF-8
        // escapes unchanged.
        EXPECT_EQ(QUrl::fromPercentEncoding(query.mid(3).toLatin1()), typed);
    }
}

// Each row fills a fresh QMimeData and lists, in order, what droppedTexts must return: text alone
// is kept, text that comes with HTML yields nothing at all, a link follows any text, and a local
// file link is refused.
TEST(Drops, TextOnlyWithoutHtmlThenTheLink)
{
    struct Case {
        const char* name;
        std::function<void(QMimeData&)> fill;
        QStringList texts;
    };
    auto mozUrl = [](const QString& link) {
        const QString value = link + QStringLiteral("\nTitle");
        return QByteArray(reinterpret_cast<const char*>(value.utf16()), value.size() * 2);
    };
    const Case cases[] = {
        {"text", [](QMimeData& d) { d.setText(QStringLiteral("http://a/")); }, {QStringLiteral("http://a/")}},
        {"text_and_html", [](QMimeData& d) { d.setText(QStringLiteral("t")); d.setHtml(QStringLiteral("<b>t</b>")); }, {}},
        {"url_only", [](QMimeData& d) { d.setUrls({QUrl(QStringLiteral("http://u/"))}); }, {QStringLiteral("http://u/")}},
        {"text_and_url", [](QMimeData& d) {
             d.setText(QStringLiteral("words"));
             d.setUrls({QUrl(QStringLiteral("http://u/"))});
         }, {QStringLiteral("words"), QStringLiteral("http://u/")}},
        {"moz_url", [&](QMimeData& d) { d.setData(QStringLiteral("text/x-moz-url"), mozUrl(QStringLiteral("http://m/"))); },
         {QStringLiteral("http://m/")}},
        {"files_are_refused", [](QMimeData& d) { d.setUrls({QUrl::fromLocalFile(QStringLiteral("/etc/passwd"))}); }, {}},
    };
    // A new QMimeData per row keeps one row's formats from reaching the next.
    for (const Case& c : cases) {
        QMimeData data;
        c.fill(data);
        EXPECT_EQ(browsing::droppedTexts(data), c.texts) << c.name;
    }
}

}  // namespace

namespace {

// Whether a window the engine opens goes to the desktop or to a new instance of this copy:
// by the desktop entry the desktop would start for the address.
struct OpenerCase {
    // The name as the desktop reports it, trailing newline included; only the program's own entry
    // name, with or without that newline, is expected to give OwnInstance.
    const char* entry;
    browsing::WindowOpener opener;
};

// Quotes the entry so an empty one still shows up in a failure message.
void PrintTo(const OpenerCase& c, std::ostream* out) { *out << '"' << c.entry << '"'; }

class WindowOpenerTest : public testing::TestWithParam<OpenerCase> {};

TEST_P(WindowOpenerTest, OursOnlyByOurEntryName)
{
    EXPECT_EQ(browsing::windowOpener(QString::fromUtf8(GetParam().entry)), GetParam().opener) << GetParam().entry;
}

using enum browsing::WindowOpener;
// The last two rows guard against matching by part of the name: a name that only contains, or only
// starts with, the program's entry still goes to the desktop.
INSTANTIATE_TEST_SUITE_P(Entries, WindowOpenerTest,
                         testing::Values(OpenerCase{"sorvane.desktop\n", OwnInstance},  // as xdg-mime prints it
                                         OpenerCase{"sorvane.desktop", OwnInstance},
                                         OpenerCase{"firefox-esr.desktop\n", Desktop},
                                         OpenerCase{"", Desktop},  // no default, or no xdg-mime
                                         OpenerCase{"other-sorvane.desktop", Desktop},
                                         OpenerCase{"sorvane.desktop.orig", Desktop}));

struct HandlerCase {
    QUrl address;
    QString type;
};

void PrintTo(const HandlerCase& c, std::ostream* out) { *out << c.address.toString().toStdString(); }

class HandlerTypeTest : public testing::TestWithParam<HandlerCase> {};

TEST_P(HandlerTypeTest, SchemeHandlerOrTheLocalFilesType)
{
    EXPECT_EQ(browsing::handlerType(GetParam().address), GetParam().type) << GetParam().address.toString().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, HandlerTypeTest,
    testing::Values(HandlerCase{QUrl(QStringLiteral("http://127.0.0.1/a")), QStringLiteral("x-scheme-handler/http")},
                    HandlerCase{QUrl(QStringLiteral("HTTPS://127.0.0.1/")), QStringLiteral("x-scheme-handler/https")},
                    HandlerCase{QUrl(QStringLiteral("mailto:a@127.0.0.1")), QStringLiteral("x-scheme-handler/mailto")},
                    HandlerCase{QUrl(QStringLiteral("file:///nowhere/page.html")), QStringLiteral("text/html")},
                    HandlerCase{QUrl(QStringLiteral("file:///nowhere/page.xhtml")), QStringLiteral("application/xhtml+xml")}));

// Starts of our own instance for windows, as a page that opens one at every click asks for
// them: a few at once, then one a second.
struct StartCase {
    const char* what;
    std::vector<qint64> at;     // when each start is asked for, in milliseconds
    std::vector<bool> allowed;  // and whether it goes ahead
};

void PrintTo(const StartCase& c, std::ostream* out) { *out << c.what; }

class StartLimitTest : public testing::TestWithParam<StartCase> {};

TEST_P(StartLimitTest, AllowsAFewAtOnceThenOneASecond)
{
    // A fresh limit per row, so each sequence starts with the full allowance.
    browsing::StartLimit limit;
    std::vector<bool> allowed;
    for (qint64 at : GetParam().at)
        allowed.push_back(limit.allow(at));
    EXPECT_EQ(allowed, GetParam().allowed);
}

// Expected: three starts at once, then one more per elapsed second. Ten at once spend the three;
// with a click every 100 ms one start has come back by 1000, so that one goes ahead and 1100 does
// not. A 60-second pause refills only to three, and a clock that goes back gives nothing back.
INSTANTIATE_TEST_SUITE_P(
    Starts, StartLimitTest,
    testing::Values(StartCase{"one", {5000}, {true}},
                    StartCase{"ten at once", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
                              {true, true, true, false, false, false, false, false, false, false}},
                    StartCase{"a click every tenth of a second", {0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100},
                              {true, true, true, false, false, false, false, false, false, false, true, false}},
                    StartCase{"one a second all along", {0, 1000, 2000, 3000, 4000}, {true, true, true, true, true}},
                    StartCase{"a pause fills it up again, no further", {0, 1, 2, 60000, 60001, 60002, 60003},
                              {true, true, true, true, true, true, false}},
                    StartCase{"a clock that goes back", {10000, 10001, 10002, 5, 6}, {true, true, true, false, false}}));

}  // namespace
