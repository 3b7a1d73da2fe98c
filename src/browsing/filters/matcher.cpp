/*
 * Decides whether a request is blocked by parsed URL filter rules and builds element-hiding style
 * sheets per page. The constructor copies each UrlRule into a Rule, compiling regular expressions
 * up front. It files rules into three token indexes (blocks, exceptions, page exceptions) under
 * their rarest whole token, and splits hiding rules into generic, generic-with-exclusions and
 * per-site lists once their exceptions are gathered. blocks builds a Target from the request,
 * requires a matching block rule and no matching exception, then consults page exceptions through
 * pageFlags. styleSheet uses the same pageFlags to decide which selectors to emit for a host and
 * the names above it.
 */
#include "browsing/filters/matcher.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cctype>

namespace filters {

namespace {

// Only lower-case letters, digits and '%', because tokens are taken from already lower-cased text;
// 'ad-banner' yields the tokens 'ad' and 'banner'.
bool isTokenChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '%';
}

// Calls visit(begin, end) for each run of token characters in text, in order.
template <typename Visit>
void forEachToken(const std::string& text, Visit&& visit)
{
    for (std::size_t i = 0; i < text.size();) {
        if (!isTokenChar(text[i])) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < text.size() && isTokenChar(text[j]))
            ++j;
        visit(i, j);
        i = j;
    }
}

// Adblock Plus's separator: anything but a letter, a digit or one of `_-.%`.
bool isSeparator(char c)
{
    return !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
             || c == '.' || c == '%');
}

// Folds each byte in by xor then multiply. Tokens are compared only by this value, so two tokens
// sharing a hash share a bucket; that costs extra candidates, not wrong answers, since each
// candidate is still matched in full.
std::uint64_t hashOf(const char* begin, const char* end)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char* c = begin; c != end; ++c)
        hash = (hash ^ std::uint8_t(*c)) * 1099511628211ull;
    return hash;
}

// True when host equals site or ends with '.' plus site: 'ads.a.com' is under 'a.com', 'bada.com'
// is not.
bool under(std::string_view host, std::string_view site)
{
    return host.size() >= site.size() && host.substr(host.size() - site.size()) == site
           && (host.size() == site.size() || host[host.size() - site.size() - 1] == '.');
}

std::vector<std::string> toStd(const QStringList& list)
{
    std::vector<std::string> result;
    for (const QString& item : list)
        result.push_back(item.toStdString());
    return result;
}

// Whether `pattern` (with `*` and `^`) matches `text` from `at` on; at its end only with
// `toEnd`. The usual wildcard walk that goes back to the last `*`: every other pattern
// character takes exactly one text character, but `^` may also take the end.
bool wildcardMatch(std::string_view pattern, std::string_view text, std::size_t at, bool toEnd)
{
    // starP and starT remember the last '*' and the text position it covers up to; on a mismatch
    // the star takes one more character. Trace for 'a*c' on 'abc': 'a' matches, '*' records t=1,
    // 'c' fails on 'b', retry from t=2, 'c' matches, pattern ends.
    std::size_t p = 0, t = at;
    std::size_t starP = std::string_view::npos, starT = 0;
    for (;;) {
        if (p == pattern.size()) {
            // Without toEnd the match may stop anywhere in the text, so reaching the pattern's end
            // is enough.
            if (!toEnd || t == text.size())
                return true;
        } else if (pattern[p] == '*') {
            starP = p++;
            starT = t;
            continue;
        } else if (t < text.size() && (pattern[p] == '^' ? isSeparator(text[t]) : pattern[p] == text[t])) {
            ++p;
            ++t;
            continue;
        } else if (pattern[p] == '^' && t == text.size()) {
            ++p;
            continue;
        }
        // Fails when there is no star to fall back to, or when the star already covers the rest of
        // the text.
        if (starP == std::string_view::npos || starT >= text.size())
            return false;
        p = starP + 1;
        t = ++starT;
    }
}

// The longest text every match of a regular expression holds, outside any group or class,
// in lower case; a cheap test that spares running the expression on most addresses.
std::string requiredText(const QString& regex)
{
    // Keeps the current run of literal characters at depth 0 and the longest run so far. A group,
    // class, quantified character or other metacharacter ends the run.
    std::string best, run;
    int depth = 0;
    bool alternation = false;
    auto end = [&] {
        if (run.size() > best.size())
            best = run;
        run.clear();
    };
    for (qsizetype i = 0; i < regex.size(); ++i) {
        const char c = regex[i].toLatin1();
        char literal = 0;
        // An escaped non-alphanumeric character such as '\.' is a literal; an escape like '\d' is
        // not and ends the run.
        if (c == '\\' && i + 1 < regex.size()) {
            const char next = regex[++i].toLatin1();
            if (next && !std::isalnum(static_cast<unsigned char>(next)))
                literal = next;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (c == '[') {
            // A class is skipped to its ']', stepping over escaped characters, and ends the run
            // because it sets no literal.
            while (i + 1 < regex.size() && regex[i + 1] != u']')
                i += regex[i + 1] == u'\\' ? 2 : 1;
            ++i;
        } else if (c == '|' && depth == 0) {
            alternation = true;
        } else if (depth == 0 && c && (std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '-' || c == '_' || c == '=' || c == '&' || c == ':')) {
            literal = c;
        }
        // A character that may repeat or be absent is no part of every match.
        const bool quantified = i + 1 < regex.size() && QStringLiteral("?*{").contains(regex[i + 1]);
        if (literal && depth == 0 && !quantified) {
            run += char(std::tolower(static_cast<unsigned char>(literal)));
        } else {
            end();
        }
    }
    end();
    // A top-level '|' means no single text is in every match, and runs under 3 characters filter
    // too little; both give an empty result, which matches() treats as no prefilter. Example:
    // '^https?://ads\.example/' gives '://ads.example/'.
    return alternation || best.size() < 3 ? std::string() : best;
}

}  // namespace

// A request as the rules look at it.
struct Target {
    std::string url;  // encoded, as written
    // ASCII-only lower case of url, with the same length, so the host range and tokens found in it
    // are also valid positions in url.
    std::string lower;
    std::size_t hostStart = 0;
    std::size_t hostEnd = 0;
    std::vector<std::uint64_t> tokens;
    std::uint32_t type = Other;
    std::string pageHost;
    bool thirdParty = false;
    mutable QString text;  // for regular expressions, made when one is tried

    explicit Target(const QUrl& address)
    {
        const QByteArray encoded = address.toEncoded(QUrl::RemoveFragment);
        url.assign(encoded.constData(), std::size_t(encoded.size()));
        lower = url;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
            return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
        });
        const std::size_t scheme = lower.find("://");
        hostStart = scheme == std::string::npos ? 0 : scheme + 3;
        std::size_t end = lower.find_first_of("/?#", hostStart);
        if (end == std::string::npos)
            end = lower.size();
        const std::size_t at = lower.rfind('@', end);
        if (at != std::string::npos && at >= hostStart)
            hostStart = at + 1;
        hostEnd = hostStart < lower.size() && lower[hostStart] == '[' ? lower.find(']', hostStart) + 1
                                                                       : lower.find(':', hostStart);
        // A ':' past the path start, or none, leaves the host ending at the path start. hostEnd 0
        // arises from an unclosed '[': find returns npos and the +1 wraps it to 0.
        if (hostEnd == std::string::npos || hostEnd == 0 || hostEnd > end)
            hostEnd = end;
        forEachToken(lower, [&](std::size_t i, std::size_t j) {
            // Single-character tokens are dropped, as the constructor also files rules only under
            // tokens of at least two characters.
            if (j - i >= 2)
                tokens.push_back(hashOf(lower.data() + i, lower.data() + j));
        });
    }
};

struct Matcher::Rule {
    std::string pattern;  // lower case unless matchCase; for a regular expression, text every match holds
    std::shared_ptr<const QRegularExpression> regex;
    // Bit mask of request types the rule applies to; pageFlags holds the flags a page exception
    // grants.
    std::uint32_t types = 0;
    std::uint8_t pageFlags = 0;
    Party party = Party::Any;
    // hostAnchor ties the pattern to the start of the host or of one of its labels, and
    // startAnchor to the address's start; endAnchor makes the match reach the address's end.
    bool hostAnchor = false;
    bool startAnchor = false;
    bool endAnchor = false;
    bool matchCase = false;
    // The page host must be under one of include, when it is non-empty, and under none of exclude.
    std::vector<std::string> include;
    std::vector<std::string> exclude;
};

// Element hiding, arranged for one question: what does this site hide.
struct Matcher::Hiding {
    QString generic;  // the style sheet of the generic selectors, made once
    std::vector<QString> genericSelectors;
    // Generic selectors that some sites are kept from (`~a.com##.ad`).
    std::vector<std::pair<QString, std::vector<std::string>>> genericExcept;
    // Site -> its selectors, each with the subdomains it is kept from.
    std::unordered_map<std::string, std::vector<std::pair<QString, std::vector<std::string>>>> bySite;
    // Site -> the selectors its `#@#` exceptions take away.
    std::unordered_map<std::string, QSet<QString>> exceptions;
};

namespace {

void appendRule(QString& sheet, const QString& selector)
{
    sheet += selector;
    sheet += QStringLiteral(" {display: none !important;}\n");
}

}  // namespace

Matcher::Matcher(const Ruleset& rules, Suffixes suffixes) : m_hiding(std::make_unique<Hiding>()), m_suffixes(std::move(suffixes))
{
    m_rules.reserve(rules.urls.size());
    for (const UrlRule& source : rules.urls) {
        Rule rule;
        rule.types = source.types;
        rule.pageFlags = source.pageFlags;
        rule.party = source.party;
        rule.hostAnchor = source.hostAnchor;
        rule.startAnchor = source.startAnchor;
        rule.endAnchor = source.endAnchor;
        rule.matchCase = source.matchCase;
        rule.include = toStd(source.domains.include);
        rule.exclude = toStd(source.domains.exclude);
        if (source.regex) {
            auto regex = std::make_shared<QRegularExpression>(
                source.pattern, source.matchCase ? QRegularExpression::NoPatternOption : QRegularExpression::CaseInsensitiveOption);
            // Compiled now, so that matching later only reads it, from any thread.
            regex->optimize();
            rule.regex = std::move(regex);
            // For a regular expression, pattern holds only its required text, used as a substring
            // prefilter; it is never tokenised.
            rule.pattern = requiredText(source.pattern);
        } else {
            rule.pattern = (source.matchCase ? source.pattern : source.pattern.toLower()).toStdString();
        }
        m_rules.push_back(std::move(rule));
    }

    // Each rule is filed under the token of its pattern that fewest rules share, so that a
    // request looks only at the rules of the tokens its address holds.
    std::vector<std::vector<std::pair<std::uint64_t, std::size_t>>> candidates(m_rules.size());
    std::unordered_map<std::uint64_t, int> frequency;
    for (std::size_t r = 0; r < m_rules.size(); ++r) {
        const Rule& rule = m_rules[r];
        // Regular-expression rules get no tokens, so they land in untokened and are tried for
        // every request.
        if (rule.regex)
            continue;
        // Lowered again because a matchCase pattern keeps its case, while Target tokens come from
        // the lower-cased address.
        std::string lower = rule.pattern;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
            return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
        });
        forEachToken(lower, [&](std::size_t i, std::size_t j) {
            // Whole in every address it matches: bounded on both sides by a character that is
            // no token's, or by an anchor.
            const bool left = i == 0 ? (rule.hostAnchor || rule.startAnchor) : lower[i - 1] != '*';
            const bool right = j == lower.size() ? rule.endAnchor : lower[j] != '*';
            if (left && right && j - i >= 2) {
                const std::uint64_t hash = hashOf(lower.data() + i, lower.data() + j);
                candidates[r].emplace_back(hash, j - i);
                ++frequency[hash];
            }
        });
    }
    // A rule with no usable token goes to untokened. Otherwise the candidate used by the fewest
    // rules wins, ties going to the longer token: for '/ads/banner' with 'ads' in 500 rules and
    // 'banner' in 3, 'banner'.
    auto file = [&](Index& index, std::size_t r) {
        if (candidates[r].empty()) {
            index.untokened.push_back(std::uint32_t(r));
            return;
        }
        const auto best = std::min_element(candidates[r].begin(), candidates[r].end(), [&](const auto& a, const auto& b) {
            const int fa = frequency[a.first], fb = frequency[b.first];
            return fa != fb ? fa < fb : a.second > b.second;
        });
        index.byToken[best->first].push_back(std::uint32_t(r));
    };
    for (std::size_t r = 0; r < m_rules.size(); ++r) {
        const UrlRule& source = rules.urls[r];
        // An exception with page flags goes to the page-exception index, and also to the exception
        // index if it has request types, so one rule may sit in two indexes; a rule with no types
        // is never tried against requests.
        if (source.exception && source.pageFlags)
            file(m_pageExceptions, r);
        if (source.types)
            file(source.exception ? m_exceptions : m_blocks, r);
    }

    // Hiding: exceptions first, then the rules they leave.
    Hiding& hiding = *m_hiding;
    QSet<QString> removedEverywhere;
    for (const HideRule& rule : rules.hides) {
        if (!rule.exception)
            continue;
        // A site-less exception removes the selector everywhere, by dropping it in the next pass;
        // one with sites is recorded per site and applied in styleSheet.
        if (rule.domains.include.isEmpty())
            removedEverywhere.insert(rule.selector);
        for (const QString& site : rule.domains.include)
            hiding.exceptions[site.toStdString()].insert(rule.selector);
    }
    QSet<QString> seen;
    for (const HideRule& rule : rules.hides) {
        if (rule.exception || removedEverywhere.contains(rule.selector))
            continue;
        // Rules for which domains.any() holds are deduplicated by selector and folded into the
        // prebuilt generic sheet.
        if (rule.domains.any()) {
            if (seen.contains(rule.selector))
                continue;
            seen.insert(rule.selector);
            hiding.genericSelectors.push_back(rule.selector);
            appendRule(hiding.generic, rule.selector);
        } else if (rule.domains.include.isEmpty()) {
            hiding.genericExcept.emplace_back(rule.selector, toStd(rule.domains.exclude));
        } else {
            // Filed under each included site, each copy keeping the rule's exclusions.
            for (const QString& site : rule.domains.include)
                hiding.bySite[site.toStdString()].emplace_back(rule.selector, toStd(rule.domains.exclude));
        }
    }
}

Matcher::~Matcher() = default;

int Matcher::ruleCount() const
{
    return int(m_rules.size());
}

bool Matcher::matches(const Rule& rule, const Target& target) const
{
    // Cheap checks (type, party, sites) come before any pattern work. A kAllTypes target comes
    // from pageFlags and accepts a rule whatever its types.
    if (!(rule.types & target.type) && target.type != kAllTypes)
        return false;
    if (rule.party == Party::Third && !target.thirdParty)
        return false;
    if (rule.party == Party::First && target.thirdParty)
        return false;
    // An exclusion wins over an inclusion: a page host under both is rejected.
    for (const std::string& site : rule.exclude)
        if (under(target.pageHost, site))
            return false;
    if (!rule.include.empty()
        && std::none_of(rule.include.begin(), rule.include.end(), [&](const std::string& site) { return under(target.pageHost, site); }))
        return false;
    if (rule.regex) {
        // The prefilter searches the lower-cased address, which is why requiredText lowers its
        // result.
        if (!rule.pattern.empty() && target.lower.find(rule.pattern) == std::string::npos)
            return false;
        // Latin-1 suffices for the percent-encoded address; the text is made once per target and
        // reused by later regular-expression rules.
        if (target.text.isEmpty())
            target.text = QString::fromLatin1(target.url);
        return rule.regex->match(target.text).hasMatch();
    }
    const std::string& text = rule.matchCase ? target.url : target.lower;
    if (rule.startAnchor)
        return wildcardMatch(rule.pattern, text, 0, rule.endAnchor);
    if (rule.hostAnchor) {
        // At the start of the host or of any of its labels.
        for (std::size_t at = target.hostStart; at < target.hostEnd; ++at) {
            if ((at == target.hostStart || text[at - 1] == '.') && wildcardMatch(rule.pattern, text, at, rule.endAnchor))
                return true;
        }
        return false;
    }
    // Anywhere: as if the pattern began with `*`.
    std::string_view pattern(rule.pattern);
    // The literal head before the first '*' or '^' finds candidate positions quickly; an empty
    // head tries every position, the text's end included.
    const std::size_t literal = pattern.find_first_of("*^");
    const std::string_view head = pattern.substr(0, literal);
    for (std::size_t at = head.empty() ? 0 : text.find(head); at != std::string::npos && at <= text.size();
         at = head.empty() ? at + 1 : text.find(head, at + 1)) {
        if (wildcardMatch(pattern, text, at, rule.endAnchor))
            return true;
        if (head.empty() && at == text.size())
            break;
    }
    return false;
}

bool Matcher::anyMatch(const Index& index, const Target& target) const
{
    // Only buckets of tokens the address holds are looked at, then the untokened rules; the first
    // match ends the search.
    for (const std::uint64_t token : target.tokens) {
        const auto bucket = index.byToken.find(token);
        if (bucket == index.byToken.end())
            continue;
        for (const std::uint32_t r : bucket->second)
            if (matches(m_rules[r], target))
                return true;
    }
    for (const std::uint32_t r : index.untokened)
        if (matches(m_rules[r], target))
            return true;
    return false;
}

// ORs the flags of every page exception matching the address, treated as both request and page;
// unlike anyMatch it does not stop at the first match, since different rules add different flags.
std::uint8_t Matcher::pageFlags(const QUrl& page, const QString& pageSite) const
{
    if (page.isEmpty() || (m_pageExceptions.byToken.empty() && m_pageExceptions.untokened.empty()))
        return 0;
    Target target(page);
    target.type = kAllTypes;  // a page exception's own types do not limit it
    target.pageHost = page.host(QUrl::EncodeUnicode).toLower().toStdString();
    // thirdParty compares the address's site with pageSite: false when page is the page itself,
    // but for a Document request inside another page it is judged against that page.
    target.thirdParty = m_suffixes.site(QString::fromStdString(target.pageHost)) != pageSite;
    std::uint8_t flags = 0;
    auto test = [&](std::uint32_t r) {
        if (matches(m_rules[r], target))
            flags |= m_rules[r].pageFlags;
    };
    for (const std::uint64_t token : target.tokens) {
        const auto bucket = m_pageExceptions.byToken.find(token);
        if (bucket != m_pageExceptions.byToken.end())
            std::for_each(bucket->second.begin(), bucket->second.end(), test);
    }
    std::for_each(m_pageExceptions.untokened.begin(), m_pageExceptions.untokened.end(), test);
    return flags;
}

bool Matcher::blocks(const Request& request) const
{
    Target target(request.url);
    target.type = request.type;
    // With no page, the request stands as its own page and is first party to itself.
    const QUrl& page = request.page.isEmpty() ? request.url : request.page;
    target.pageHost = page.host(QUrl::EncodeUnicode).toLower().toStdString();
    const QString pageSite = m_suffixes.site(QString::fromStdString(target.pageHost));
    target.thirdParty = m_suffixes.site(request.url.host(QUrl::EncodeUnicode).toLower()) != pageSite;
    // Exceptions are tried only once some block rule matches.
    if (!anyMatch(m_blocks, target) || anyMatch(m_exceptions, target))
        return false;
    std::uint8_t flags = pageFlags(page, pageSite);
    // A document loaded inside a page is also checked as a page, so a page exception naming its
    // address turns off filtering for it too; hiding flags do not affect requests.
    if (request.type == Document && !request.page.isEmpty())
        flags |= pageFlags(request.url, pageSite);
    return !(flags & NoFiltering);
}

QString Matcher::styleSheet(const QUrl& page) const
{
    const QString host = page.host(QUrl::EncodeUnicode).toLower();
    const std::uint8_t flags = pageFlags(page, m_suffixes.site(host));
    // A page exception with NoFiltering or NoHiding leaves the page with no sheet.
    if (flags & (NoFiltering | NoHiding))
        return {};
    const Hiding& hiding = *m_hiding;
    // The host and each name above it: a rule for a site covers its subdomains.
    const std::string name = host.toStdString();
    std::vector<std::string> sites;
    // For 'a.b.com' the names are 'a.b.com', 'b.com' and 'com'; at moves past each '.' to the next
    // label.
    for (std::size_t at = 0; at != std::string::npos && at < name.size(); at = name.find('.', at) == std::string::npos ? std::string::npos : name.find('.', at) + 1)
        sites.push_back(name.substr(at));
    QSet<QString> excepted;
    // A '#@#' exception filed under any of those names takes its selector out of every part of the
    // sheet.
    for (const std::string& site : sites) {
        const auto found = hiding.exceptions.find(site);
        if (found != hiding.exceptions.end())
            excepted.unite(found->second);
    }
    auto keptFrom = [&](const std::vector<std::string>& excluded) {
        return std::any_of(excluded.begin(), excluded.end(), [&](const std::string& site) { return under(name, site); });
    };
    QString sheet;
    if (!(flags & NoGenericHiding)) {
        // Reuses the prebuilt generic sheet when nothing is excepted; otherwise it rebuilds that
        // sheet selector by selector.
        if (excepted.isEmpty()) {
            sheet = hiding.generic;
        } else {
            for (const QString& selector : hiding.genericSelectors)
                if (!excepted.contains(selector))
                    appendRule(sheet, selector);
        }
        // keptFrom tests the page host itself against each excluded site, so an exclusion of
        // 'b.com' also covers 'a.b.com'.
        for (const auto& [selector, excluded] : hiding.genericExcept)
            if (!keptFrom(excluded) && !excepted.contains(selector))
                appendRule(sheet, selector);
    }
    // Per-site rules of every name above the host are added, so a rule for 'b.com' applies on
    // 'a.b.com'.
    for (const std::string& site : sites) {
        const auto found = hiding.bySite.find(site);
        if (found == hiding.bySite.end())
            continue;
        for (const auto& [selector, excluded] : found->second)
            if (!keptFrom(excluded) && !excepted.contains(selector))
                appendRule(sheet, selector);
    }
    return sheet;
}

}  // namespace filters
