// Filter lines as rules: real lines of EasyList and EasyPrivacy, what each becomes, and
// what is skipped (counted by reason) or reported as malformed (with list name and line).

#include "browsing/filters/rules.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using namespace filters;

// The default set prints as "default"; any other set lists its names joined by "|" in this table's
// order, so Subdocument|Popup prints "subdocument|popup", and an empty set prints "none".
std::string typesOf(std::uint32_t types)
{
    if (types == kDefaultTypes)
        return "default";
    static const std::pair<std::uint32_t, const char*> names[] = {
        {Script, "script"}, {Image, "image"}, {Stylesheet, "stylesheet"}, {Object, "object"},
        {XmlHttpRequest, "xhr"}, {Subdocument, "subdocument"}, {Font, "font"}, {Media, "media"},
        {WebSocket, "websocket"}, {Ping, "ping"}, {Other, "other"}, {Popup, "popup"}, {Document, "document"},
    };
    std::string out;
    for (const auto& [type, name] : names)
        if (types & type)
            out += (out.empty() ? "" : "|") + std::string(name);
    return out.empty() ? "none" : out;
}

// Included domains first, then excluded ones with "~", each after a space.
std::string domainsOf(const Domains& domains)
{
    std::string out;
    for (const QString& d : domains.include)
        out += " " + d.toStdString();
    for (const QString& d : domains.exclude)
        out += " ~" + d.toStdString();
    return out;
}

// One line's rule in a few words, or what became of it.
std::string describe(const char* line)
{
    // The parser's messages for the line go to a temporary file, capped at 20, and are read back
    // up to 256 bytes after rewinding.
    std::FILE* errors = std::tmpfile();
    const Ruleset set = parse({{QStringLiteral("t.txt"), QByteArray(line)}}, {errors, 20});
    std::string message(256, '\0');
    std::rewind(errors);
    message.resize(std::fread(message.data(), 1, message.size(), errors));
    std::fclose(errors);
    // The checks go in order, malformed, skipped, URL rule, hide rule, so one line is described by
    // the first thing that happened to it; with one line there is at most one skip reason.
    const ListStats& stats = set.lists.at(0);
    if (stats.malformed)
        return "malformed: " + message.substr(0, message.find('\n'));
    if (!stats.skipped.empty())
        return "skipped: " + stats.skipped.begin()->first;
    if (set.urls.size() == 1) {
        const UrlRule& r = set.urls[0];
        std::string out = r.exception ? "allow " : "block ";
        // A host anchor prints as "||" and takes precedence over a start anchor's "|".
        out += r.hostAnchor ? "||" : r.startAnchor ? "|" : "";
        out += r.regex ? "/" + r.pattern.toStdString() + "/" : r.pattern.toStdString();
        out += r.endAnchor ? "|" : "";
        out += " types=" + typesOf(r.types);
        if (r.party != Party::Any)
            out += r.party == Party::Third ? " third" : " first";
        if (r.matchCase)
            out += " match-case";
        // Page flags print as a number: the cases show 1 for $document and 4 for $generichide.
        if (r.pageFlags)
            out += " page=" + std::to_string(r.pageFlags);
        // any() is true when the rule has no domain restriction, so only restricted rules print "
        // on …".
        if (!r.domains.any())
            out += " on" + domainsOf(r.domains);
        return out;
    }
    if (set.hides.size() == 1) {
        const HideRule& h = set.hides[0];
        return std::string(h.exception ? "unhide " : "hide ") + h.selector.toStdString()
               + (h.domains.any() ? "" : " on" + domainsOf(h.domains));
    }
    // A header such as "[Adblock Plus 2.0]" counts as a comment too, since it prints "comment".
    return stats.comments == stats.lines ? "comment" : "nothing";
}

struct LineCase {
    const char* name;
    const char* line;
    const char* expected;
};

class Line : public testing::TestWithParam<LineCase> {};

TEST_P(Line, BecomesItsRule)
{
    // The input line is printed on failure.
    EXPECT_EQ(describe(GetParam().line), GetParam().expected) << GetParam().line;
}

// negated_type keeps the default types other than image, and the expected text shows that popup
// and document are not among them. A site with non-ASCII letters is stored in its ASCII "xn--"
// form. Each malformed message names the list and line, as "filters: t.txt:1: …".
INSTANTIATE_TEST_SUITE_P(
    Filters, Line,
    testing::Values(
        // URL filters with options, from EasyPrivacy and EasyList
        LineCase{"third_party", "||aaddzz.com^$third-party", "block ||aaddzz.com^ types=default third"},
        LineCase{"script_excluding_a_site", "||imlive.com^$script,third-party,domain=~imnude.com",
                 "block ||imlive.com^ types=script third on ~imnude.com"},
        LineCase{"negated_type", ".com/ad/$~image,third-party,domain=~espn.com|~mediaplex.com|~warpwire.com|~wsj.com",
                 "block .com/ad/ types=script|stylesheet|object|xhr|subdocument|font|media|websocket|ping|other third on "
                 "~espn.com ~mediaplex.com ~warpwire.com ~wsj.com"},
        LineCase{"end_anchor_first_party", "/oo/cl.js|$~third-party", "block /oo/cl.js| types=default first"},
        LineCase{"popup", "/earn.php?z=$popup,subdocument", "block /earn.php?z= types=subdocument|popup"},
        LineCase{"start_anchor", "|http*://*?$popup,third-party,domain=forums.socialmediagirls.com|pornhub.com",
                 "block |http*://*? types=popup third on forums.socialmediagirls.com pornhub.com"},
        LineCase{"plain", "/__rmn.gif?", "block /__rmn.gif? types=default"},
        LineCase{"addresses_as_sites", "||0.0.0.0^$third-party,domain=~0.0.0.0|~127.0.0.1|~[::1]|~[::]|~local|~localhost",
                 "block ||0.0.0.0^ types=default third on ~0.0.0.0 ~127.0.0.1 ~[::1] ~[::] ~local ~localhost"},
        LineCase{"regex", "/\\/[0-9a-f]{32}\\/invoke\\.js/$script,third-party",
                 "block /\\/[0-9a-f]{32}\\/invoke\\.js/ types=script third"},
        LineCase{"match_case", "/AdServer/$match-case", "block /AdServer/ types=default match-case"},
        // exceptions
        LineCase{"exception", "@@||ads.pubmatic.com/adserver/js/$script,domain=wionews.com|zeebiz.com",
                 "allow ||ads.pubmatic.com/adserver/js/ types=script on wionews.com zeebiz.com"},
        LineCase{"whole_page", "@@||optout.networkadvertising.org^$document",
                 "allow ||optout.networkadvertising.org^ types=none page=1"},
        LineCase{"generichide", "@@||jetzt.de^$generichide", "allow ||jetzt.de^ types=none page=4"},
        // element hiding
        LineCase{"generic_hiding", "##.a-ad", "hide .a-ad"},
        LineCase{"site_hiding", "hellomagazine.com,hola.com##.-variation-megabanner",
                 "hide .-variation-megabanner on hellomagazine.com hola.com"},
        LineCase{"hiding_exception", "dez.ro#@##ad-carousel", "unhide #ad-carousel on dez.ro"},
        LineCase{"idn_site", "bücher.de##.ad", "hide .ad on xn--bcher-kva.de"},
        // skipped, by reason
        LineCase{"csp", "||thegay.com^$csp=default-src 'self' *.ahcdn.com fonts.gstatic.com 'unsafe-inline'",
                 "skipped: $csp"},
        LineCase{"extended", "rome2rio.com#?#div[aria-labelledby=\"schedules-header\"] > div > div:-abp-contains(Ad)",
                 "skipped: #?# extended selector"},
        LineCase{"extended_in_hiding", "example.com##div:has-text(Sponsored)", "skipped: #?# extended selector"},
        LineCase{"scriptlet", "example.com##+js(aopr, ads)", "skipped: scriptlet (##+js, #$#, #%#)"},
        LineCase{"snippet", "example.com#$#abort-on-property-read ads", "skipped: scriptlet (##+js, #$#, #%#)"},
        LineCase{"style", "euronews.com###o-site-hr__leaderboard-wallpaper.u-show-for-xlarge {remove:true;}",
                 "skipped: ##selector {style}: a style, not hiding"},
        LineCase{"entity", "kaufland.*##.recommender", "skipped: domain ending in .*"},
        LineCase{"redirect", "||googletagmanager.com/gtm.js$script,redirect=googletagmanager_gtm.js", "skipped: $redirect"},
        LineCase{"removeparam", "$removeparam=utm_source", "skipped: $removeparam"},
        LineCase{"unknown", "||example.com^$frobnicate", "skipped: unknown option"},
        LineCase{"exception_but_on", "~example.com#@#.ad", "skipped: #@# exception with ~domain"},
        LineCase{"nothing_left", "||example.com^$script,~script", "skipped: no request type left"},
        // malformed, reported with the list's name and the line
        LineCase{"bad_regex", "/ads(/$script", "malformed: filters: t.txt:1: not a regular expression: missing closing parenthesis"},
        LineCase{"empty_domain", "||example.com^$domain=", "malformed: filters: t.txt:1: domain= without domains"},
        LineCase{"bad_domain", "ex!ample.com##.ad", "malformed: filters: t.txt:1: not a domain: ex!ample.com"},
        LineCase{"brace", "##.ad{color:red", "malformed: filters: t.txt:1: a brace in a selector"},
        LineCase{"block_all", "*", "malformed: filters: t.txt:1: a filter that blocks everything"},
        LineCase{"delete_character", "/ads\x7f.js", "malformed: filters: t.txt:1: a control character"},
        // not rules
        LineCase{"comment", "! Title: EasyList", "comment"},
        LineCase{"header", "[Adblock Plus 2.0]", "comment"}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(Parse, CountsEachListAndNamesLines)
{
    const Ruleset set = parse({{QStringLiteral("a.txt"), QByteArray("! c\n||a.com^\n##.x\n$csp=x\r\n||b.com^")},
                               {QStringLiteral("b.txt"), QByteArray("@@||a.com^\n")}},
                              {nullptr, 0});
    ASSERT_EQ(set.lists.size(), 2u);
    EXPECT_EQ(set.lists[0].lines, 5);
    EXPECT_EQ(set.lists[0].urlRules, 2);
    EXPECT_EQ(set.lists[0].hideRules, 1);
    EXPECT_EQ(set.lists[0].skippedTotal(), 1);
    EXPECT_EQ(set.lists[1].lines, 1);
    ASSERT_EQ(set.urls.size(), 3u);
    EXPECT_EQ(set.urls[1].line, 5);
    EXPECT_EQ(set.urls[2].list, 1);
    EXPECT_TRUE(set.urls[2].exception);
}

TEST(Parse, BadfilterUndoesItsFilterInAnyList)
{
    // The $badfilter line in b.txt removes the rule with the same pattern and options from a.txt;
    // the removal is counted as a skip in a.txt, and neither line stays in set.urls.
    const Ruleset set = parse({{QStringLiteral("a.txt"), QByteArray("||a.com^$script\n||b.com^\n")},
                               {QStringLiteral("b.txt"), QByteArray("||a.com^$script,badfilter\n")}},
                              {nullptr, 0});
    ASSERT_EQ(set.urls.size(), 1u);
    EXPECT_EQ(set.urls[0].pattern, QStringLiteral("b.com^"));
    EXPECT_EQ(set.lists[0].skipped.at("undone by a $badfilter line"), 1);
}

// Bad input: whatever the bytes, parsing ends, and the error stream gets a bounded number
// of lines however many are malformed.
TEST(Parse, CapsMessagesPerList)
{
    QByteArray list;
    for (int i = 0; i < 5000; ++i)
        list += "##a{b\n";
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* errors = open_memstream(&text, &size);
    // With a cap of 3, the first three messages carry line numbers, and one summary line gives the
    // rest, 5000 − 3 = 4997.
    const Ruleset set = parse({{QStringLiteral("bad.txt"), list}}, {errors, 3});
    std::fclose(errors);
    const std::string output(text, size);
    std::free(text);
    EXPECT_EQ(set.lists[0].malformed, 5000);
    EXPECT_EQ(output,
              "filters: bad.txt:1: a brace in a selector\n"
              "filters: bad.txt:2: a brace in a selector\n"
              "filters: bad.txt:3: a brace in a selector\n"
              "filters: bad.txt: 4997 more malformed lines not shown\n");
}

TEST(Parse, BinaryBytesAndHugeLinesEndInCounts)
{
    QByteArray bytes;
    // The arithmetic gives bytes from 1 to 251, so none is zero.
    for (int i = 0; i < 200000; ++i)
        bytes += char((i * 7919) % 251 + 1);  // no zero byte: the reader refuses those before
    // A 100 KiB line follows the noise, and a good rule comes last; finding it as the last URL
    // rule shows parsing went on to the end.
    bytes += "\n" + QByteArray(100 * 1024, 'a') + "\n||ok.com^\n";
    const Ruleset set = parse({{QStringLiteral("noise.txt"), bytes}}, {nullptr, 0});
    EXPECT_GE(set.lists[0].malformed, 1);
    ASSERT_FALSE(set.urls.empty());
    EXPECT_EQ(set.urls.back().pattern, QStringLiteral("ok.com^"));
}

}  // namespace
