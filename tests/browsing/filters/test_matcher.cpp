// The matcher an engine without a content blocker asks for every request, and the style
// sheet it puts in each page: real filter lines against addresses.

#include "browsing/filters/matcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

using namespace filters;

// A few public suffix rules, so that third-party is decided as the full list decides it.
Suffixes suffixes()
{
    return Suffixes::fromText("com\nuk\nco.uk\nde\nnet\norg\n*.ck\n!www.ck\n");
}

// The matcher is shared and const because the thread test below asks one instance from several
// threads.
std::shared_ptr<const Matcher> matcherOf(const char* lines)
{
    return std::make_shared<const Matcher>(parse({{QStringLiteral("t.txt"), QByteArray(lines)}}, {nullptr, 0}), suffixes());
}

// An empty page stands for a top-level document load with no page around it.
struct RequestCase {
    const char* name;
    const char* lines;
    const char* url;
    const char* page;
    Type type;
    bool blocked;
};

class Blocks : public testing::TestWithParam<RequestCase> {};

TEST_P(Blocks, AsTheRulesSay)
{
    const RequestCase& c = GetParam();
    const auto matcher = matcherOf(c.lines);
    const Request request{QUrl(QString::fromUtf8(c.url)), QUrl(QString::fromUtf8(c.page)), c.type};
    EXPECT_EQ(matcher->blocks(request), c.blocked);
}

// The block is limited to third-party loads; the exception covers only scripts on two sites, and
// its lowercase path still matches "AdServer" because matching folds case by default.
constexpr const char* kPubmatic =
    "||pubmatic.com^$third-party\n"
    "@@||ads.pubmatic.com/adserver/js/$script,domain=wionews.com|zeebiz.com\n";

INSTANTIATE_TEST_SUITE_P(
    Filters, Blocks,
    testing::Values(
        RequestCase{"host", "||aaddzz.com^$third-party", "https://cdn.aaddzz.com/x.js", "https://news.com/", Script, true},
        RequestCase{"host_label_only", "||aaddzz.com^$third-party", "https://notaaddzz.com/x.js", "https://news.com/", Script, false},
        RequestCase{"separator_not_letter", "||aaddzz.com^$third-party", "https://aaddzz.community/x.js", "https://news.com/", Script, false},
        RequestCase{"first_party_not", "||aaddzz.com^$third-party", "https://aaddzz.com/x.js", "https://www.aaddzz.com/", Script, false},
        RequestCase{"public_suffix_sites", "||example.co.uk^$third-party", "https://a.example.co.uk/x", "https://b.example.co.uk/", Image, false},
        RequestCase{"other_site_same_suffix", "||example.co.uk^$third-party", "https://example.co.uk/x", "https://other.co.uk/", Image, true},
        RequestCase{"exception_wins", kPubmatic, "https://ads.pubmatic.com/AdServer/js/pwt.js", "https://www.zeebiz.com/", Script, false},
        RequestCase{"exception_elsewhere", kPubmatic, "https://ads.pubmatic.com/AdServer/js/pwt.js", "https://news.com/", Script, true},
        RequestCase{"exception_of_another_type", kPubmatic, "https://ads.pubmatic.com/AdServer/js/pwt.js", "https://zeebiz.com/", Image, true},
        RequestCase{"domain_excluded", "||imlive.com^$script,third-party,domain=~imnude.com", "https://imlive.com/a.js", "https://www.imnude.com/", Script, false},
        RequestCase{"domain_not_excluded", "||imlive.com^$script,third-party,domain=~imnude.com", "https://imlive.com/a.js", "https://x.org/", Script, true},
        RequestCase{"domain_included", ".cz/adv/$image,domain=~caoh.cz\n/adv/$image,domain=site.org", "https://cdn.net/adv/1.png", "https://m.site.org/", Image, true},
        RequestCase{"domain_not_included", "/adv/$image,domain=site.org", "https://cdn.net/adv/1.png", "https://othersite.org/", Image, false},
        RequestCase{"type_named", "||imlive.com^$script", "https://imlive.com/a.png", "https://x.org/", Image, false},
        RequestCase{"type_negated", ".com/ad/$~image,third-party", "https://x.com/ad/1.js", "https://y.org/", Script, true},
        RequestCase{"type_negated_out", ".com/ad/$~image,third-party", "https://x.com/ad/1.png", "https://y.org/", Image, false},
        RequestCase{"no_type_not_the_page", "/__rmn.gif?", "https://shop.com/__rmn.gif?x", "", Document, false},
        RequestCase{"no_type_a_frame", "/__rmn.gif?", "https://shop.com/__rmn.gif?x", "https://a.com/", Subdocument, true},
        RequestCase{"popup", "&adb=y&adb=y^$popup", "https://x.com/go?&adb=y&adb=y", "https://a.com/", Popup, true},
        RequestCase{"popup_not_other_loads", "&adb=y&adb=y^$popup", "https://x.com/go?&adb=y&adb=y", "https://a.com/", Script, false},
        RequestCase{"end_anchor", "/oo/cl.js|$~third-party", "https://a.com/oo/cl.js", "https://a.com/", Script, true},
        RequestCase{"end_anchor_more", "/oo/cl.js|$~third-party", "https://a.com/oo/cl.js?x", "https://a.com/", Script, false},
        RequestCase{"start_anchor", "|http*://*?$popup", "http://a.com/b?c", "https://x.com/", Popup, true},
        RequestCase{"start_anchor_off", "|https:$script", "http://a.com/https:", "https://x.com/", Script, false},
        RequestCase{"wildcards", "||google.com^*/adsense/", "https://www.google.com/pagead/adsense/x", "https://a.com/", Script, true},
        RequestCase{"case_folded", "/AdServer/", "https://a.com/adserver/x", "https://a.com/", Script, true},
        RequestCase{"match_case", "/AdServer/$match-case", "https://a.com/adserver/x", "https://a.com/", Script, false},
        RequestCase{"regex", "/\\/[0-9a-f]{32}\\/invoke\\.js/$script,third-party", "https://c.net/0123456789abcdef0123456789abcdef/invoke.js", "https://a.com/", Script, true},
        RequestCase{"regex_not", "/\\/[0-9a-f]{32}\\/invoke\\.js/$script,third-party", "https://c.net/0123/invoke.js", "https://a.com/", Script, false},
        RequestCase{"no_token", "$popup,third-party,domain=pornhub.com", "https://x.com/", "https://www.pornhub.com/", Popup, true},
        RequestCase{"whole_page_exception", "||aaddzz.com^\n@@||optout.networkadvertising.org^$document", "https://aaddzz.com/a.js", "https://optout.networkadvertising.org/", Script, false}),
    [](const testing::TestParamInfo<RequestCase>& info) { return std::string(info.param.name); });

// The expected sheet is exact text, one "selector {display: none !important;}" line per rule that
// applies.
struct SheetCase {
    const char* name;
    const char* lines;
    const char* page;
    const char* sheet;
};

class StyleSheet : public testing::TestWithParam<SheetCase> {};

TEST_P(StyleSheet, HidesWhatTheSiteShouldNotShow)
{
    EXPECT_EQ(matcherOf(GetParam().lines)->styleSheet(QUrl(QString::fromUtf8(GetParam().page))).toStdString(), GetParam().sheet);
}

// "~hola.com" makes .banner hide everywhere but hola.com, and the dez.ro exception removes
// #ad-carousel only on that site.
constexpr const char* kHiding =
    "##.a-ad\n"
    "###ad-carousel\n"
    "hellomagazine.com,hola.com##.-variation-megabanner\n"
    "dez.ro#@##ad-carousel\n"
    "~hola.com##.banner\n";

INSTANTIATE_TEST_SUITE_P(
    Filters, StyleSheet,
    testing::Values(
        SheetCase{"generic", kHiding, "https://news.com/",
                  ".a-ad {display: none !important;}\n#ad-carousel {display: none !important;}\n.banner {display: none !important;}\n"},
        SheetCase{"site", kHiding, "https://www.hola.com/x",
                  ".a-ad {display: none !important;}\n#ad-carousel {display: none !important;}\n"
                  ".-variation-megabanner {display: none !important;}\n"},
        SheetCase{"site_exception", kHiding, "https://dez.ro/",
                  ".a-ad {display: none !important;}\n.banner {display: none !important;}\n"},
        SheetCase{"generichide", "##.a-ad\njetzt.de##.x\n@@||jetzt.de^$generichide", "https://www.jetzt.de/",
                  ".x {display: none !important;}\n"},
        SheetCase{"elemhide", "##.a-ad\njetzt.de##.x\n@@||jetzt.de^$elemhide", "https://jetzt.de/", ""},
        SheetCase{"everywhere_exception", "##.a-ad\n#@#.a-ad", "https://news.com/", ""}),
    [](const testing::TestParamInfo<SheetCase>& info) { return std::string(info.param.name); });

struct SiteCase {
    const char* host;
    const char* site;
};

class Site : public testing::TestWithParam<SiteCase> {};

TEST_P(Site, IsOneLabelMoreThanThePublicSuffix)
{
    // Per the cases, a.b.c.ck gives b.c.ck because of "*.ck", while addresses, bracketed IPv6 and
    // a bare suffix come back whole.
    EXPECT_EQ(suffixes().site(QString::fromLatin1(GetParam().host)).toStdString(), GetParam().site);
}

INSTANTIATE_TEST_SUITE_P(Filters, Site,
                         testing::Values(SiteCase{"a.b.example.com", "example.com"}, SiteCase{"x.example.co.uk", "example.co.uk"},
                                         SiteCase{"a.b.c.ck", "b.c.ck"}, SiteCase{"www.ck", "www.ck"},
                                         SiteCase{"com", "com"}, SiteCase{"10.0.0.1", "10.0.0.1"}, SiteCase{"[::1]", "[::1]"}));

// Engines ask from their network thread while the window asks for style sheets.
TEST(Matcher, AnswersFromManyThreadsAtOnce)
{
    // Four threads each run 2000 rounds of three questions with known answers; each wrong answer
    // adds one to the atomic count.
    const auto matcher = matcherOf("||aaddzz.com^\n/\\/ad[0-9]+\\//\n##.a-ad\n");
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                wrong += !matcher->blocks({QUrl(QStringLiteral("https://aaddzz.com/a")), QUrl(QStringLiteral("https://x.org/")), Script});
                wrong += !matcher->blocks({QUrl(QStringLiteral("https://c.org/ad7/")), QUrl(QStringLiteral("https://x.org/")), Image});
                // The sheet for x.org must hold at least the generic ##.a-ad rule, so an empty
                // sheet counts as wrong.
                wrong += matcher->styleSheet(QUrl(QStringLiteral("https://x.org/"))).isEmpty();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, 0);
}

}  // namespace
