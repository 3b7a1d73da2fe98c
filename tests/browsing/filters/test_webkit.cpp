// Real filter lines as WebKit content blocker rules: the exact JSON, where each rule goes
// relative to the exceptions that undo it, and what WebKit's restricted expressions refuse.

#include "browsing/filters/webkit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace filters;

// Parses the given text as a single list named t.txt, so the counts that toWebKit keeps for it are
// found at lists.at(0).
Ruleset rulesOf(const char* lines)
{
    return parse({{QStringLiteral("t.txt"), QByteArray(lines)}}, {nullptr, 0});
}

// All filters' JSON, one after another.
std::string jsonOf(const char* lines, int maxTriggers = kWebKitMaxTriggers)
{
    // Translates with the given cap on triggers per filter; the default is the same limit that the
    // compile tests check against WebKit itself.
    const WebKitRules rules = toWebKit(rulesOf(lines), maxTriggers);
    std::string out;
    // Each filter is one JSON array and gets its own newline here, so two filters read as two
    // lines. A ruleset that yields no filter gives the empty string that the inexpressible cases
    // expect.
    for (const QByteArray& filter : rules.filters)
        out += filter.toStdString() + "\n";
    return out;
}

// One translation case: name becomes the test's name, lines may hold several filter lines split by
// newlines, and json is every resulting filter, each followed by a newline.
struct JsonCase {
    const char* name;
    const char* lines;
    const char* json;
};

class Json : public testing::TestWithParam<JsonCase> {};

TEST_P(Json, IsWhatWebKitTakes)
{
    EXPECT_EQ(jsonOf(GetParam().lines), GetParam().json);
}

// The resource types that a block with no type option gets. The document type is left out here and
// goes to a second rule limited to child frames, as the third_party case shows.
#define DEFAULT_TYPES "\"resource-type\":[\"image\",\"style-sheet\",\"script\",\"font\",\"media\",\"fetch\",\"websocket\",\"ping\",\"other\",\"svg-document\"]"
// The host anchor of || as it stands inside JSON text, with each backslash doubled. The source's
// \\\\. is \\. in the JSON and \. once decoded, which is the same as the \\. in HOST_RE.
#define HOST "^[^:]+://+([^/:]+\\\\.)?"
// The ^ separator of filter syntax: any one character that is not a letter, a digit, or one of - _
// . %. It holds no backslash, so it reads the same in JSON and as a bare regex.
#define SEPARATOR "[^-a-zA-Z0-9_.%]"
// The HOST anchor without JSON escaping, for comparing directly with the regex that
// webkitUrlFilter returns.
#define HOST_RE "^[^:]+://+([^/:]+\\.)?"

// Each case's name is passed through as the test's name, so a failure names the filter that went
// wrong. A case with an empty json must produce no filter at all.
INSTANTIATE_TEST_SUITE_P(
    Filters, Json,
    testing::Values(
        // A filter of no type: every load but the page, and the documents of frames only.
        JsonCase{"third_party", "||aaddzz.com^$third-party",
                 "[{\"trigger\":{\"url-filter\":\"" HOST "aaddzz\\\\.com" SEPARATOR "\"," DEFAULT_TYPES
                 ",\"load-type\":[\"third-party\"]},\"action\":{\"type\":\"block\"}},\n"
                 "{\"trigger\":{\"url-filter\":\"" HOST "aaddzz\\\\.com" SEPARATOR "\",\"resource-type\":[\"document\"],"
                 "\"load-context\":[\"child-frame\"],\"load-type\":[\"third-party\"]},\"action\":{\"type\":\"block\"}}]\n"},
        JsonCase{"script_unless_domain", "||imlive.com^$script,third-party,domain=~imnude.com",
                 "[{\"trigger\":{\"url-filter\":\"" HOST "imlive\\\\.com" SEPARATOR "\",\"resource-type\":[\"script\"],"
                 "\"load-type\":[\"third-party\"],\"unless-domain\":[\"*imnude.com\"]},\"action\":{\"type\":\"block\"}}]\n"},
        // The separator at the end of a path may also be the end of the address.
        JsonCase{"final_separator", "&adb=y&adb=y^$popup",
                 "[{\"trigger\":{\"url-filter\":\"&adb=y&adb=y(" SEPARATOR ".*)?$\",\"resource-type\":[\"popup\"]},"
                 "\"action\":{\"type\":\"block\"}}]\n"},
        JsonCase{"anchors_and_wildcards", "|http*://*?$popup,third-party,domain=forums.socialmediagirls.com|pornhub.com",
                 "[{\"trigger\":{\"url-filter\":\"^http.*://.*\\\\?\",\"resource-type\":[\"popup\"],\"load-type\":[\"third-party\"],"
                 "\"if-domain\":[\"*forums.socialmediagirls.com\",\"*pornhub.com\"]},\"action\":{\"type\":\"block\"}}]\n"},
        // An exception comes after every block, so it undoes a block of any list.
        JsonCase{"exception_after_blocks",
                 "@@||ads.pubmatic.com/adserver/js/$script,domain=wionews.com|zeebiz.com\n||pubmatic.com^$script,third-party",
                 "[{\"trigger\":{\"url-filter\":\"" HOST "pubmatic\\\\.com" SEPARATOR "\",\"resource-type\":[\"script\"],"
                 "\"load-type\":[\"third-party\"]},\"action\":{\"type\":\"block\"}},\n"
                 "{\"trigger\":{\"url-filter\":\"" HOST "ads\\\\.pubmatic\\\\.com/adserver/js/\",\"resource-type\":[\"script\"],"
                 "\"if-domain\":[\"*wionews.com\",\"*zeebiz.com\"]},\"action\":{\"type\":\"ignore-previous-rules\"}}]\n"},
        // Generic hiding with a site's exception as unless-domain; a site's own hiding.
        JsonCase{"generic_hiding_and_exception", "##.a-ad\ndez.ro#@#.a-ad",
                 "[{\"trigger\":{\"url-filter\":\".*\",\"unless-domain\":[\"*dez.ro\"]},"
                 "\"action\":{\"type\":\"css-display-none\",\"selector\":\".a-ad\"}}]\n"},
        JsonCase{"site_hiding", "hellomagazine.com,hola.com##.-variation-megabanner",
                 "[{\"trigger\":{\"url-filter\":\".*\",\"if-domain\":[\"*hellomagazine.com\",\"*hola.com\"]},"
                 "\"action\":{\"type\":\"css-display-none\",\"selector\":\".-variation-megabanner\"}}]\n"},
        JsonCase{"quote_in_selector", "##a[href^=\"https://www.datawars.io\"]",
                 "[{\"trigger\":{\"url-filter\":\".*\"},\"action\":{\"type\":\"css-display-none\","
                 "\"selector\":\"a[href^=\\\"https://www.datawars.io\\\"]\"}}]\n"},
        // $generichide after the generic hiding it turns off, in the same filter.
        JsonCase{"generichide", "##.a-ad\n@@||jetzt.de^$generichide",
                 "[{\"trigger\":{\"url-filter\":\".*\"},\"action\":{\"type\":\"css-display-none\",\"selector\":\".a-ad\"}},\n"
                 "{\"trigger\":{\"url-filter\":\".*\",\"if-domain\":[\"*jetzt.de\"]},\"action\":{\"type\":\"ignore-previous-rules\"}}]\n"},
        // A regular expression spelt out for WebKit.
        JsonCase{"regex_rewritten", "/^https?:\\/\\/(35|104)\\.(\\d){1,3}\\//$popup,third-party",
                 "[{\"trigger\":{\"url-filter\":\"^https?:\\\\/\\\\/35\\\\.([0-9])([0-9])?([0-9])?\\\\/\",\"resource-type\":[\"popup\"],"
                 "\"load-type\":[\"third-party\"]},\"action\":{\"type\":\"block\"}},\n"
                 "{\"trigger\":{\"url-filter\":\"^https?:\\\\/\\\\/104\\\\.([0-9])([0-9])?([0-9])?\\\\/\",\"resource-type\":[\"popup\"],"
                 "\"load-type\":[\"third-party\"]},\"action\":{\"type\":\"block\"}}]\n"},
        // Inexpressible: left out, not approximated.
        JsonCase{"regex_too_long_a_repeat", "/(https?:\\/\\/)104\\.154\\..{100,}/", ""},
        JsonCase{"include_and_exclude_inside", "||example.com^$domain=a.com|~b.a.com", ""},
        JsonCase{"object_only", "||example.com/flash/$object", ""},
        JsonCase{"page_exception_of_a_path", "@@||example.com/page/$document", ""}),
    [](const testing::TestParamInfo<JsonCase>& info) { return std::string(info.param.name); });

// One line that must parse to exactly one URL rule, and the regex that webkitUrlFilter should make
// of it, without JSON escaping.
struct UrlFilterCase {
    const char* name;
    const char* line;
    const char* filter;
};

class UrlFilter : public testing::TestWithParam<UrlFilterCase> {};

TEST_P(UrlFilter, SaysThePatternInWebKitsTerms)
{
    const Ruleset rules = rulesOf(GetParam().line);
    // ASSERT rather than EXPECT: with no URL rule, the index on the next line would read past the
    // end.
    ASSERT_EQ(rules.urls.size(), 1u);
    EXPECT_EQ(webkitUrlFilter(rules.urls[0]).toStdString(), GetParam().filter);
}

// For ||aaddzz.com^, the || becomes the host anchor, the dot is escaped and ^ becomes one
// separator character. A trailing | becomes $, and ^| lets the separator be absent at the end.
// Leading and trailing * are dropped, since an unanchored url-filter matches anywhere. Any other |
// and every regex character are escaped as literals. An empty pattern becomes .*.
INSTANTIATE_TEST_SUITE_P(
    Filters, UrlFilter,
    testing::Values(UrlFilterCase{"host", "||aaddzz.com^", HOST_RE "aaddzz\\.com" SEPARATOR},
                    UrlFilterCase{"host_then_path", "||ads.adthrive.com/sites/", HOST_RE "ads\\.adthrive\\.com/sites/"},
                    UrlFilterCase{"end_anchor", "/oo/cl.js|", "/oo/cl\\.js$"},
                    UrlFilterCase{"middle_separator", "||google.com^*/adsense/", HOST_RE "google\\.com" SEPARATOR ".*/adsense/"},
                    UrlFilterCase{"separator_then_end", "/ad^|", "/ad(" SEPARATOR ")?$"},
                    UrlFilterCase{"leading_and_trailing_stars", "*/ads/*", "/ads/"},
                    UrlFilterCase{"specials", "/ad.php?id=(1)+[x]{y}|a\\b", "/ad\\.php\\?id=\\(1\\)\\+\\[x\\]\\{y\\}\\|a\\\\b"},
                    UrlFilterCase{"everything", "$popup,domain=example.com", ".*"}),
    [](const testing::TestParamInfo<UrlFilterCase>& info) { return std::string(info.param.name); });

// regex is an expression as written between the slashes of a filter line; filters is what
// webkitRegexes should return for it.
struct RegexCase {
    const char* name;
    const char* regex;
    std::vector<std::string> filters;  // empty: refused
};

class Regex : public testing::TestWithParam<RegexCase> {};

TEST_P(Regex, IsRewrittenOrRefused)
{
    const std::optional<QStringList> rewritten = webkitRegexes(QString::fromLatin1(GetParam().regex));
    std::vector<std::string> filters;
    // A refusal is nullopt and leaves the vector empty, which is how an empty expected list stands
    // for refused. An empty list returned would compare the same.
    if (rewritten)
        for (const QString& filter : *rewritten)
            filters.push_back(filter.toStdString());
    EXPECT_EQ(filters, GetParam().filters);
}

// Counts are unrolled: a{2}b{1,3}c{2,} gives aa, then b with two optional b, then c and c+. Each
// branch of a group becomes its own expression, and an optional group adds one expression without
// it. A $ inside a branch stays on that branch, and lazy .*? loses its ?. Refused: misplaced
// anchors, lookahead, backreferences, \b, a repeated group, six two-way groups (2^6 = 64
// combinations), .{100,} and a count of 99999999999. Braces holding no count are escaped as
// literals.
INSTANTIATE_TEST_SUITE_P(
    Filters, Regex,
    testing::Values(RegexCase{"plain", "\\/[0-9a-f]+\\/invoke\\.js", {"\\/[0-9a-f]+\\/invoke\\.js"}},
                    RegexCase{"digits_and_words", "\\d\\w[\\d_]", {"[0-9][a-zA-Z0-9_][0-9_]"}},
                    RegexCase{"counted", "a{2}b{1,3}c{2,}", {"aabb?b?cc+"}},
                    RegexCase{"alternation", "\\.(js|php)$", {"\\.js$", "\\.php$"}},
                    RegexCase{"optional_choice", "ad(s|x)?\\/", {"ads\\/", "adx\\/", "ad\\/"}},
                    RegexCase{"end_inside_choice", "\\.(php|j$)", {"\\.php", "\\.j$"}},
                    RegexCase{"lazy", "a.*?b", {"a.*b"}},
                    RegexCase{"start_not_first", "a(^b)", {}},
                    RegexCase{"end_not_last", "a$b", {}},
                    RegexCase{"lookahead", "ad(?=s)", {}},
                    RegexCase{"backreference", "(a)\\1", {}},
                    RegexCase{"word_boundary", "\\bad\\b", {}},
                    RegexCase{"repeated_choice", "(a|b)+", {}},
                    RegexCase{"too_many_choices", "(a|b)(c|d)(e|f)(g|h)(i|j)(k|l)", {}},
                    RegexCase{"too_long_a_repeat", ".{100,}", {}},
                    RegexCase{"a_count_no_number_holds", "a{99999999999}", {}},
                    RegexCase{"a_brace_of_no_count", "a{x}", {"a\\{x\\}"}}),
    [](const testing::TestParamInfo<RegexCase>& info) { return std::string(info.param.name); });

// A filter holds at most so many rules; blocks beyond go to a next filter, which gets the
// exceptions again, so that each exception still follows every block it may undo.
TEST(WebKit, CutsIntoFiltersEachFollowedByTheExceptions)
{
    // The cap is three triggers, with three blocks and one exception. Together they are four
    // rules, so they cannot share one filter and are split over two, each closed by the exception.
    const WebKitRules rules = toWebKit(rulesOf("||a.com^$script\n||b.com^$script\n||c.com^$script\n@@||x.com^$script\n"), 3);
    ASSERT_EQ(rules.filters.size(), 2u);
    for (const QByteArray& filter : rules.filters) {
        // The exception must be each filter's last rule, since ignore-previous-rules acts only on
        // rules before it in the same filter.
        EXPECT_TRUE(filter.endsWith("x\\\\.com[^-a-zA-Z0-9_.%]\",\"resource-type\":[\"script\"]},"
                                    "\"action\":{\"type\":\"ignore-previous-rules\"}}]"))
            << filter.toStdString();
    }
    // Five triggers: three blocks plus the exception written once per filter. The list's
    // translated count is four, one per source line, with the repeated exception counted once.
    EXPECT_EQ(rules.triggers, 5);
    EXPECT_EQ(rules.lists.at(0).translated, 4);
}

TEST(WebKit, CountsWhatItLeavesOutByReason)
{
    // One $object rule, two regexes WebKit cannot take and one plain image block; only the image
    // block is translated.
    const WebKitRules rules = toWebKit(rulesOf("||a.com^$object\n/a{200}/\n/b{300}/\n||ok.com^$image\n"));
    EXPECT_EQ(rules.lists.at(0).translated, 1);
    // skipped maps a reason's text to its count. at throws for a missing reason, so a changed
    // wording fails the test too.
    EXPECT_EQ(rules.lists.at(0).skipped.at("regular expression WebKit cannot take"), 2);
    EXPECT_EQ(rules.lists.at(0).skipped.at("only $object, which WebKit does not tell apart"), 1);
}

// stored is the store's identifiers in any order; found is what webkitStoredNames should pick for
// this prefix, empty when no complete set is there.
struct StoreCase {
    const char* name;
    QStringList stored;
    QStringList found;
};

class StoredNames : public testing::TestWithParam<StoreCase> {};

// An engine compiles again only when the store lacks a whole compilation of these lists.
TEST_P(StoredNames, AreACompleteCompilationOrNone)
{
    // complete keeps both parts in part order and ignores other. Two parts of three give nothing,
    // and so does an identifier that only begins with the prefix, as abc does for ab. A part count
    // that is not a number also matches nothing.
    EXPECT_EQ(webkitStoredNames(QStringLiteral("sorvane-filters-ab"), GetParam().stored), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(
    Filters, StoredNames,
    testing::Values(
        StoreCase{"complete",
                  {QStringLiteral("sorvane-filters-ab-2-of-2"), QStringLiteral("other"), QStringLiteral("sorvane-filters-ab-1-of-2")},
                  {QStringLiteral("sorvane-filters-ab-1-of-2"), QStringLiteral("sorvane-filters-ab-2-of-2")}},
        StoreCase{"cut_short", {QStringLiteral("sorvane-filters-ab-1-of-3"), QStringLiteral("sorvane-filters-ab-2-of-3")}, {}},
        StoreCase{"other_lists", {QStringLiteral("sorvane-filters-cd-1-of-1")}, {}},
        StoreCase{"longer_id", {QStringLiteral("sorvane-filters-abc-1-of-1")}, {}},
        StoreCase{"not_a_count", {QStringLiteral("sorvane-filters-ab-1-of-x")}, {}},
        StoreCase{"empty", {}, {}}),
    [](const testing::TestParamInfo<StoreCase>& info) { return std::string(info.param.name); });

TEST(WebKit, FilterNamesCountFromOne)
{
    // The index is zero-based and the name one-based: part 0 of 4 is named 1-of-4, the form that
    // webkitStoredNames looks for.
    EXPECT_EQ(webkitFilterName(QStringLiteral("sorvane-filters-ab"), 0, 4), QStringLiteral("sorvane-filters-ab-1-of-4"));
}

TEST(WebKit, NothingGivesNoFilter)
{
    // A list with nothing to translate yields no filter at all, not an empty JSON array.
    EXPECT_TRUE(toWebKit(rulesOf("! only a comment\n")).filters.empty());
}

}  // namespace
