/*
 * Translates a parsed Ruleset into WebKit content blocker JSON. addHiding, addPageExceptions and
 * addUrlRules sort triggers into the Sections of one Translation and record, for each list, what
 * was translated or why it was skipped. cutIntoFilters then joins each kind of body with the
 * exceptions that must follow it into arrays of at most maxTriggers objects. Address patterns pass
 * through webkitUrlFilter. Regular expressions go through a small parser that spells out
 * alternation and counted repetition, up to 32 variants. Stored filter names carry index and
 * count, so webkitStoredNames returns only a complete set.
 */
#include "browsing/filters/webkit.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace filters {

namespace {

// Adblock Plus's separator: anything but a letter, a digit or one of `_-.%`. The end of the
// address counts too; WebKit has no alternation for it, so a final separator becomes an
// optional group before the end.
const QString kSeparator = QStringLiteral("[^-a-zA-Z0-9_.%]");
// Any scheme, then the host or one of its subdomains.
const QString kHostStart = QStringLiteral("^[^:]+://+([^/:]+\\.)?");

// What expanding a regular expression may grow to: more would be a filter WebKit compiles
// into an automaton larger than the rest of the list.
constexpr int kMaxVariants = 32;
// The largest bound a counted repetition may give. Each repetition is written out atom by atom, so
// `{16}` becomes sixteen copies.
constexpr int kMaxRepeat = 16;

void appendJsonString(QByteArray& out, const QString& text)
{
    out += '"';
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            // The cast keeps bytes of 0x80 and above, negative where char is signed, from being
            // taken for control characters.
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// The prefix lets trigger() put "*" before each domain, so that if-domain and unless-domain also
// cover its subdomains.
void appendJsonStrings(QByteArray& out, const QStringList& items, const QString& prefix = {})
{
    out += '[';
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i)
            out += ',';
        appendJsonString(out, prefix + items[i]);
    }
    out += ']';
}

// A trigger's resource types with its frame, when it has one.
struct Shape {
    QStringList types;
    QString context;
};

// Turns a rule's type bits into the triggers it needs. One shape holds all the plain load types.
// When exactly one of Document and Subdocument is set, a separate document shape carries the
// frame, so that its load-context does not narrow the other types. With both set, "document"
// simply joins the plain list. A mask with none of these bits gives no shape, and the caller then
// skips the rule.
std::vector<Shape> shapesOf(std::uint32_t types)
{
    static const std::pair<std::uint32_t, const char*> plain[] = {
        {Image, "image"},   {Stylesheet, "style-sheet"}, {Script, "script"},     {Font, "font"},
        {Media, "media"},   {XmlHttpRequest, "fetch"},   {WebSocket, "websocket"}, {Ping, "ping"},
        {Other, "other"},   {Popup, "popup"},
    };
    QStringList loads;
    for (const auto& [type, name] : plain)
        if (types & type)
            loads.append(QString::fromLatin1(name));
    // WebKit has a type of its own for SVG documents in an <object>; a filter of no type
    // meets them, a filter of a named type does not.
    if ((types & kDefaultTypes) == kDefaultTypes)
        loads.append(QStringLiteral("svg-document"));
    const bool top = types & Document;
    const bool child = types & Subdocument;
    std::vector<Shape> shapes;
    if (top && child) {
        loads.append(QStringLiteral("document"));
    } else if (top || child) {
        shapes.push_back({{QStringLiteral("document")}, top ? QStringLiteral("top-frame") : QStringLiteral("child-frame")});
    }
    // The plain shape goes first, before the document-only one.
    if (!loads.isEmpty())
        shapes.insert(shapes.begin(), {loads, {}});
    return shapes;
}

// The dot check keeps "badexample.com" from counting as under "example.com". For "a.example.com"
// under "example.com", the index is 13 - 11 - 1 = 1, which is a dot.
bool under(const QString& domain, const QString& site)
{
    return domain == site || (domain.endsWith(site) && domain.at(domain.size() - site.size() - 1) == u'.');
}

// The sites a trigger names: if-domain or unless-domain, never both. An exclusion outside
// every included site changes nothing and goes; one inside an included site cannot be said.
struct Sites {
    QStringList include;
    QStringList exclude;
};

// Keeps every included site. An exclusion is kept when nothing is included, or when it lies under
// an included site. For example, include example.com and exclude other.org: other.org is dropped.
// Excluding a.example.com instead gives nullopt, since both lists would be non-empty.
std::optional<Sites> sitesOf(const Domains& domains)
{
    Sites sites{domains.include, {}};
    for (const QString& excluded : domains.exclude) {
        bool inside = domains.include.isEmpty();
        for (const QString& included : domains.include)
            inside = inside || under(excluded, included);
        if (inside)
            sites.exclude.append(excluded);
    }
    if (!sites.include.isEmpty() && !sites.exclude.isEmpty())
        return std::nullopt;
    return sites;
}

// One trigger and action as JSON.
QByteArray trigger(const QString& urlFilter, bool caseSensitive, const Shape* shape, Party party, const Sites& sites,
                   const char* action, const QString& selector = {})
{
    // Fixed key order. resource-type and load-context appear only with a shape, load-type only for
    // a first- or third-party rule, and if-domain is chosen over unless-domain when both lists are
    // filled.
    QByteArray json = "{\"trigger\":{\"url-filter\":";
    appendJsonString(json, urlFilter);
    if (caseSensitive)
        json += ",\"url-filter-is-case-sensitive\":true";
    if (shape) {
        json += ",\"resource-type\":";
        appendJsonStrings(json, shape->types);
        if (!shape->context.isEmpty()) {
            json += ",\"load-context\":";
            appendJsonStrings(json, {shape->context});
        }
    }
    if (party != Party::Any)
        json += party == Party::Third ? ",\"load-type\":[\"third-party\"]" : ",\"load-type\":[\"first-party\"]";
    if (!sites.include.isEmpty()) {
        json += ",\"if-domain\":";
        appendJsonStrings(json, sites.include, QStringLiteral("*"));
    } else if (!sites.exclude.isEmpty()) {
        json += ",\"unless-domain\":";
        appendJsonStrings(json, sites.exclude, QStringLiteral("*"));
    }
    json += "},\"action\":{\"type\":\"";
    json += action;
    json += '"';
    // Only hiding actions pass a selector.
    if (!selector.isEmpty()) {
        json += ",\"selector\":";
        appendJsonString(json, selector);
    }
    json += "}}";
    return json;
}

// Triggers with the list each came from.
struct Section {
    // triggers and lists run in parallel, one list index per trigger. add and append keep them the
    // same length, which cutIntoFilters relies on when it trims and reports skips.
    std::vector<QByteArray> triggers;
    std::vector<int> lists;
    void add(QByteArray json, int list)
    {
        triggers.push_back(std::move(json));
        lists.push_back(list);
    }
    void append(const Section& other)
    {
        triggers.insert(triggers.end(), other.triggers.begin(), other.triggers.end());
        lists.insert(lists.end(), other.lists.begin(), other.lists.end());
    }
};

// --- regular expressions ---------------------------------------------------------------

// A parsed regular expression: a sequence of atoms and groups, each with its repetition.
struct Node;
using Sequence = std::vector<Node>;
// An atom node holds ready WebKit regex text, such as a character, an escape or a class. A group
// node holds alternatives instead. min and max come from the quantifier that follows.
struct Node {
    QString atom;  // empty for a group
    std::vector<Sequence> alternatives;
    int min = 1;
    int max = 1;  // -1: no bound
};

// The anchors stand for themselves only at the very start and end; they are marked so
// that an expansion that moves them elsewhere is refused.
constexpr QChar kStart(0x1);
// These code points cannot come from the input, because webkitRegexes refuses characters below
// 0x20 before parsing.
constexpr QChar kEnd(0x2);

// A recursive-descent parser: alternatives splits on '|', sequence reads nodes until '|' or ')',
// and each node takes its quantifier. `at` is the read position, and `failed` stays set once any
// step refuses. `text` is held by reference and must outlive the parser.
struct RegexParser {
    const QString& text;
    qsizetype at = 0;
    bool failed = false;

    std::vector<Sequence> alternatives()
    {
        std::vector<Sequence> result{sequence()};
        // A ')' ends the loop and is left for the group that opened it. At top level,
        // webkitRegexes refuses it through `at`.
        while (!failed && at < text.size() && text[at] == u'|') {
            ++at;
            result.push_back(sequence());
        }
        return result;
    }

    Sequence sequence()
    {
        Sequence nodes;
        while (!failed && at < text.size() && text[at] != u'|' && text[at] != u')') {
            const QChar c = text[at++];
            Node node;
            if (c == u'(') {
                // Only the non-capturing form "(?:" is accepted, and it matches the same as a
                // plain group.
                if (at < text.size() && text[at] == u'?') {
                    if (text.mid(at, 2) != u"?:")
                        return fail();  // lookaround, named groups
                    at += 2;
                }
                node.alternatives = alternatives();
                if (failed || at >= text.size() || text[at] != u')')
                    return fail();
                ++at;
            } else if (c == u'[') {
                node.atom = characterClass();
            } else if (c == u'\\') {
                node.atom = escape(false);
            } else if (c == u'^') {
                node.atom = kStart;
            } else if (c == u'$') {
                node.atom = kEnd;
            } else if (c == u'*' || c == u'+' || c == u'?' || c == u'{') {
                // A '{' that begins no valid quantifier is a literal brace. '*', '+', '?' or `{n}`
                // with nothing before them are refused.
                if (c == u'{' && !quantifierAhead(at - 1)) {
                    node.atom = QStringLiteral("\\{");
                } else {
                    return fail();  // a quantifier of nothing
                }
            } else if (c == u'.') {
                node.atom = c;
            } else if (c == u']' || c == u'}') {
                node.atom = QString(u'\\') + c;
            } else {
                node.atom = c;
            }
            if (failed)
                return {};
            quantifier(node);
            nodes.push_back(std::move(node));
        }
        return nodes;
    }

    // `from` is the index of the '{'. "{2}", "{2,}" and "{2,5}" are quantifiers; "{,5}", "{a}" and
    // an unclosed "{2" are not. The check below 0x80 limits digits to ASCII, since isDigit also
    // accepts digits of other scripts.
    bool quantifierAhead(qsizetype from) const
    {
        // `{n}`, `{n,}` or `{n,m}`; anything else is a brace standing for itself.
        qsizetype i = from + 1;
        const qsizetype digits = i;
        while (i < text.size() && text[i].isDigit() && text[i].unicode() < 0x80)
            ++i;
        if (i == digits)
            return false;
        if (i < text.size() && text[i] == u',') {
            ++i;
            while (i < text.size() && text[i].isDigit() && text[i].unicode() < 0x80)
                ++i;
        }
        return i < text.size() && text[i] == u'}';
    }

    // "{2,}" splits into ["2", ""], giving min 2 and no bound. "{3}" gives min and max 3. "{5,2}"
    // and "{20}" fail.
    void quantifier(Node& node)
    {
        if (at >= text.size())
            return;
        const QChar c = text[at];
        if (c == u'*' || c == u'+' || c == u'?') {
            ++at;
            node.min = c == u'+' ? 1 : 0;
            node.max = c == u'?' ? 1 : -1;
        } else if (c == u'{' && quantifierAhead(at)) {
            const qsizetype close = text.indexOf(u'}', at);
            const QStringList bounds = text.mid(at + 1, close - at - 1).split(u',');
            at = close + 1;
            // maxRead starts true for the forms whose upper bound is not parsed.
            bool minRead = false, maxRead = true;
            node.min = bounds[0].toInt(&minRead);
            node.max = bounds.size() == 1 ? node.min : bounds[1].isEmpty() ? -1 : bounds[1].toInt(&maxRead);
            if (!minRead || !maxRead || node.min > kMaxRepeat || node.max > kMaxRepeat || (node.max >= 0 && node.max < node.min))
                fail();
        } else {
            return;
        }
        // A repeated anchor cannot be expressed and is refused.
        if (node.atom == kStart || node.atom == kEnd)
            fail();
        // Lazy or greedy, a repetition matches the same addresses.
        if (at < text.size() && text[at] == u'?')
            ++at;
        // A second quantifier, such as "a**", "a*+" or "a{2}{3}", is refused.
        if (at < text.size() && (text[at] == u'*' || text[at] == u'+' || text[at] == u'?' || text[at] == u'{'))
            fail();
    }

    // \d and \w are spelt out, without brackets when inside a class. Any other escaped letter or
    // digit, such as \s, \b, \1 or \n, and any non-ASCII character, fails. Escaped punctuation is
    // kept escaped.
    QString escape(bool inClass)
    {
        if (at >= text.size())
            return fail(), QString();
        const QChar c = text[at++];
        if (c == u'd')
            return inClass ? QStringLiteral("0-9") : QStringLiteral("[0-9]");
        if (c == u'w')
            return inClass ? QStringLiteral("a-zA-Z0-9_") : QStringLiteral("[a-zA-Z0-9_]");
        // Other classes, boundaries, back references, control and code escapes.
        if (c.isLetterOrNumber() || c.unicode() > 0x7f)
            return fail(), QString();
        return QString(u'\\') + c;
    }

    // A ']' right after "[" or "[^" is a member, not the end. A '[' inside is escaped, and a class
    // with no closing ']' fails.
    QString characterClass()
    {
        QString out = QStringLiteral("[");
        if (at < text.size() && text[at] == u'^')
            out += text[at++];
        bool first = true;
        while (!failed && at < text.size()) {
            const QChar c = text[at++];
            if (c == u']' && !first)
                return out + u']';
            first = false;
            if (c == u'\\')
                out += escape(true);
            else if (c == u'[')
                out += QStringLiteral("\\[");
            else
                out += c;
        }
        return fail(), QString();
    }

    // Returns an empty Sequence so callers can write `return fail()`. Elsewhere the comma form
    // `fail(), QString()` does the same.
    Sequence fail()
    {
        failed = true;
        return {};
    }
};

// Every way of writing `nodes` without alternation; none when there would be too many.
std::optional<QStringList> expand(const Sequence& nodes);

// An unbounded atom repeats min - 1 times and then takes '+', or just takes '*' when min is 0. So
// a{2,} gives "aa+". A bounded atom gives min copies, then one optional copy for each step up to
// max: a{1,3} gives "aa?a?".
std::optional<QStringList> expandNode(const Node& node)
{
    if (!node.atom.isEmpty()) {
        QString text;
        if (node.max < 0) {
            for (int i = 1; i < node.min; ++i)
                text += node.atom;
            text += node.atom + (node.min == 0 ? u'*' : u'+');
        } else {
            for (int i = 0; i < node.min; ++i)
                text += node.atom;
            for (int i = node.min; i < node.max; ++i)
                text += node.atom + u'?';
        }
        return QStringList{text};
    }
    QStringList variants;
    for (const Sequence& alternative : node.alternatives) {
        std::optional<QStringList> inner = expand(alternative);
        if (!inner)
            return std::nullopt;
        variants += *inner;
    }
    if (node.min == 1 && node.max == 1)
        return variants;  // the group's text, in place
    // A group with one non-empty variant, such as (ab){2}, becomes a parenthesised atom and is
    // repeated as one: "(ab)(ab)".
    if (variants.size() == 1 && !variants[0].isEmpty()) {
        Node repeated{QLatin1Char('(') + variants[0] + QLatin1Char(')'), {}, node.min, node.max};
        return expandNode(repeated);
    }
    // An optional choice, such as (a|b)?, adds an empty variant: ["a", "b", ""]. Any other
    // repeated choice is refused.
    if (node.min == 0 && node.max == 1) {
        variants.append(QString());
        return variants;
    }
    return std::nullopt;  // a repeated choice
}

// Builds the cross product of the nodes' variants, checking the count before building it. For
// example, a(b|c)(d|e) gives abd, abe, acd and ace.
std::optional<QStringList> expand(const Sequence& nodes)
{
    QStringList result{QString()};
    for (const Node& node : nodes) {
        const std::optional<QStringList> parts = expandNode(node);
        if (!parts || result.size() * parts->size() > kMaxVariants)
            return std::nullopt;
        QStringList next;
        for (const QString& head : result)
            for (const QString& part : *parts)
                next.append(head + part);
        result = next;
    }
    return result;
}

}  // namespace

// Only printable ASCII is accepted. The top-level alternatives are expanded one by one, and their
// variants together may not pass kMaxVariants.
std::optional<QStringList> webkitRegexes(const QString& regex)
{
    for (QChar c : regex)
        if (c.unicode() > 0x7f || c.unicode() < 0x20)
            return std::nullopt;
    RegexParser parser{regex};
    const std::vector<Sequence> top = parser.alternatives();
    // Parsing that stops early, for example at an unmatched ')', is refused.
    if (parser.failed || parser.at != regex.size())
        return std::nullopt;
    QStringList variants;
    for (const Sequence& alternative : top) {
        std::optional<QStringList> expanded = expand(alternative);
        if (!expanded || variants.size() + expanded->size() > kMaxVariants)
            return std::nullopt;
        variants += *expanded;
    }
    QStringList filters;
    for (QString variant : variants) {
        // A start marker is allowed only at position 0, and an end marker only last. "(^a|b)c"
        // gives "^ac" and "bc", but "a(^b)" would give "a^b" and is refused.
        if (variant.indexOf(kStart, 1) >= 0)
            return std::nullopt;
        const qsizetype end = variant.indexOf(kEnd);
        if (end >= 0 && end != variant.size() - 1)
            return std::nullopt;
        variant.replace(kStart, u'^').replace(kEnd, u'$');
        // An empty variant, or a lone anchor, matches every address.
        if (variant.isEmpty() || variant == u"^" || variant == u"$")
            variant = QStringLiteral(".*");
        if (!filters.contains(variant))
            filters.append(variant);
    }
    return filters;
}

// Leading and trailing '*' are dropped where nothing anchors them, since an unanchored url-filter
// already matches anywhere. inHost stays true from a "||" start until a '*', '^', '/', '?' or ':'
// ends the host part.
QString webkitUrlFilter(const UrlRule& rule)
{
    QStringView pattern(rule.pattern);
    if (!rule.hostAnchor && !rule.startAnchor)
        while (pattern.startsWith(u'*'))
            pattern = pattern.mid(1);
    if (!rule.endAnchor)
        while (pattern.endsWith(u'*'))
            pattern.chop(1);
    QString out = rule.hostAnchor ? kHostStart : rule.startAnchor ? QStringLiteral("^") : QString();
    bool inHost = rule.hostAnchor;
    bool ended = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'*') {
            // Consecutive stars collapse into one ".*".
            if (!out.endsWith(u".*"))
                out += QStringLiteral(".*");
            inHost = false;
        } else if (c == u'^') {
            // After a host an address always goes on (with its path at least), so there
            // the separator is one character.
            if (i + 1 < pattern.size() || inHost) {
                // For "||example.com^" the '^' comes last but inHost is still set, so it becomes a
                // single separator.
                out += kSeparator;
            } else if (rule.endAnchor) {
                // A final "^|" makes the separator optional, and the '$' is added after the loop.
                out += QLatin1Char('(') + kSeparator + QStringLiteral(")?");
            } else {
                // A final '^' with no end anchor matches a separator followed by anything, or the
                // end. So "/ads^" becomes "/ads([^-a-zA-Z0-9_.%].*)?$".
                out += QLatin1Char('(') + kSeparator + QStringLiteral(".*)?$");
                ended = true;
            }
            inHost = false;
        } else {
            if (c == u'/' || c == u'?' || c == u':')
                inHost = false;
            // Characters with a regex meaning are escaped, so they are matched literally.
            if (QStringLiteral(".+?()[]{}\\$|^").contains(c))
                out += u'\\';
            out += c;
        }
    }
    if (rule.endAnchor && !ended)
        out += u'$';
    // A pattern that is empty or only "^" matches every address.
    return out.isEmpty() || out == u"^" ? QStringLiteral(".*") : out;
}

QString webkitFilterName(const QString& id, int index, int count)
{
    // index counts from 0 and the name from 1: id "abc", index 0, count 3 gives "abc-1-of-3".
    return QStringLiteral("%1-%2-of-%3").arg(id).arg(index + 1).arg(count);
}

// For each name starting with the id and a dash, reads the count after the last "-of-" and accepts
// counts from 1 to 1000. The set counts only if every name from 1 to that count is stored. For
// example, "abc-2-of-3" needs abc-1-of-3, abc-2-of-3 and abc-3-of-3. The first complete set found
// is returned.
QStringList webkitStoredNames(const QString& id, const QStringList& stored)
{
    // A compilation of no filter has no name to be found by; the lists then hold nothing.
    for (const QString& name : stored) {
        if (!name.startsWith(id + u'-'))
            continue;
        const qsizetype of = name.lastIndexOf(u"-of-");
        bool read = false;
        const int count = name.mid(of + 4).toInt(&read);
        if (of < 0 || !read || count < 1 || count > 1000)
            continue;
        QStringList names;
        for (int i = 0; i < count; ++i) {
            const QString wanted = webkitFilterName(id, i, count);
            if (!stored.contains(wanted))
                break;
            names.append(wanted);
        }
        if (names.size() == count)
            return names;
    }
    return {};
}

namespace {

// One translation: its counts, and the triggers of each kind, kept apart until they are put
// in the order WebKit needs.
struct Translation {
    // result gathers the output. Each Section keeps its triggers apart until cutIntoFilters joins
    // them with their exceptions.
    WebKitRules result;
    Section genericHiding, siteHiding;
    Section noGenericHiding, noHiding, noFiltering;
    Section blocks, exceptions;

    // Indexes result.lists by the rule's list, which toWebKit sizes before any pass runs. skipped
    // counts rules per reason string.
    void skip(int list, const char* reason) { ++result.lists[std::size_t(list)].skipped[reason]; }
    void translated(int list) { ++result.lists[std::size_t(list)].translated; }
};

const QString& anything()
{
    // One shared ".*" for triggers that apply to every address.
    static const QString pattern = QStringLiteral(".*");
    return pattern;
}

// Element hiding: exceptions with no site remove the selector everywhere; the others take
// their sites out of the selector's rules.
void addHiding(const Ruleset& rules, Translation& out)
{
    // The first pass reads only exceptions. One whose domains are any() removes its selector from
    // every hiding rule. One with only excluded sites cannot be expressed. The others collect
    // their sites for each selector.
    QSet<QString> removedEverywhere;
    QHash<QString, QStringList> exceptedSites;
    for (const HideRule& rule : rules.hides) {
        if (!rule.exception)
            continue;
        if (rule.domains.any()) {
            removedEverywhere.insert(rule.selector);
        } else if (!rule.domains.exclude.isEmpty()) {
            out.skip(rule.list, "#@# exception with ~domain");
            continue;
        } else {
            exceptedSites[rule.selector] += rule.domains.include;
        }
        out.translated(rule.list);
    }
    for (const HideRule& rule : rules.hides) {
        if (rule.exception)
            continue;
        if (removedEverywhere.contains(rule.selector)) {
            out.skip(rule.list, "undone by a #@# exception");
            continue;
        }
        std::optional<Sites> sites = sitesOf(rule.domains);
        if (!sites) {
            out.skip(rule.list, "sites both named and excluded");
            continue;
        }
        const QStringList excepted = exceptedSites.value(rule.selector);
        // A generic rule adds the excepted sites to its unless-domain list, without duplicates.
        if (sites->include.isEmpty()) {
            for (const QString& site : excepted)
                if (!sites->exclude.contains(site))
                    sites->exclude.append(site);
            out.genericHiding.add(
                trigger(anything(), false, nullptr, Party::Any, *sites, "css-display-none", rule.selector), rule.list);
            out.translated(rule.list);
            continue;
        }
        QStringList kept;
        bool inexpressible = false;
        // Included sites under an excepted site are dropped. An excepted site strictly under an
        // included one cannot be said, because if-domain "*site" would still cover it. For
        // example, ##.ad on example.com with #@#.ad on a.example.com is skipped.
        for (const QString& included : sites->include) {
            bool gone = false;
            for (const QString& site : excepted) {
                gone = gone || under(included, site);
                inexpressible = inexpressible || (under(site, included) && site != included);
            }
            if (!gone)
                kept.append(included);
        }
        if (inexpressible) {
            out.skip(rule.list, "#@# exception inside a site's hiding rule");
        } else if (kept.isEmpty()) {
            out.skip(rule.list, "undone by a #@# exception");
        } else {
            out.siteHiding.add(
                trigger(anything(), false, nullptr, Party::Any, {kept, {}}, "css-display-none", rule.selector), rule.list);
            out.translated(rule.list);
        }
    }
}

// WebKit can say "on this site's pages" (if-domain), not "on pages whose address matches",
// so only `@@||site^$document` and its like translate: the site, or nothing.
QString pageExceptionSite(const UrlRule& rule)
{
    // Only a host-anchored, case-insensitive, any-party pattern with no end anchor and any()
    // domains can name a whole site.
    if (!rule.hostAnchor || rule.endAnchor || rule.matchCase || rule.party != Party::Any || !rule.domains.any())
        return {};
    QString host = rule.pattern;
    if (host.endsWith(u'^'))
        host.chop(1);
    // The pattern counts as a site only if normalizeDomain leaves it unchanged.
    return normalizeDomain(host) == host ? host : QString();
}

void addPageExceptions(const Ruleset& rules, Translation& out)
{
    for (const UrlRule& rule : rules.urls) {
        if (!rule.exception || !rule.pageFlags)
            continue;
        const QString site = pageExceptionSite(rule);
        if (site.isEmpty()) {
            out.skip(rule.list, "page exception for less than a whole site");
            continue;
        }
        // The strongest flag picks the section: NoFiltering, then NoHiding, then the rest.
        Section& into = (rule.pageFlags & NoFiltering) ? out.noFiltering
                        : (rule.pageFlags & NoHiding)  ? out.noHiding
                                                       : out.noGenericHiding;
        into.add(trigger(anything(), false, nullptr, Party::Any, {{site}, {}}, "ignore-previous-rules"), rule.list);
        if (!rule.types)
            out.translated(rule.list);
    }
}

void addUrlRules(const Ruleset& rules, Translation& out)
{
    for (const UrlRule& rule : rules.urls) {
        if (!rule.types)
            continue;
        // Half of an exception would block what the whole allows.
        if (rule.pageFlags && pageExceptionSite(rule).isEmpty())
            continue;
        const std::vector<Shape> shapes = shapesOf(rule.types);
        if (shapes.empty()) {
            out.skip(rule.list, "only $object, which WebKit does not tell apart");
            continue;
        }
        const std::optional<Sites> sites = sitesOf(rule.domains);
        if (!sites) {
            out.skip(rule.list, "domain= both including a site and excluding inside it");
            continue;
        }
        QStringList filters;
        if (rule.regex) {
            const std::optional<QStringList> rewritten = webkitRegexes(rule.pattern);
            if (!rewritten) {
                out.skip(rule.list, "regular expression WebKit cannot take");
                continue;
            }
            filters = *rewritten;
        } else {
            filters = {webkitUrlFilter(rule)};
        }
        Section& into = rule.exception ? out.exceptions : out.blocks;
        // One trigger for every pair of rewritten filter and shape.
        for (const QString& filter : filters)
            for (const Shape& shape : shapes)
                into.add(trigger(filter, rule.matchCase, &shape, rule.party, *sites,
                                 rule.exception ? "ignore-previous-rules" : "block"),
                         rule.list);
        if (!rule.pageFlags)
            out.translated(rule.list);
    }
}

// Each kind of rule with the exceptions that must follow it; a kind too large for one filter
// is cut into several, each followed by all of its exceptions.
void cutIntoFilters(Translation& out, int maxTriggers)
{
    // Each tail holds the exceptions that may undo its body, in the order the header lists them.
    Section afterGeneric = out.noGenericHiding;
    afterGeneric.append(out.noHiding);
    afterGeneric.append(out.noFiltering);
    Section afterSite = out.noHiding;
    afterSite.append(out.noFiltering);
    Section afterBlocks = out.exceptions;
    afterBlocks.append(out.noFiltering);
    const std::pair<const Section*, Section*> parts[] = {
        {&out.genericHiding, &afterGeneric}, {&out.siteHiding, &afterSite}, {&out.blocks, &afterBlocks}};
    for (const auto& [body, tail] : parts) {
        if (body->triggers.empty())
            continue;
        // Exceptions filling more than half a filter leave too little room for what they undo.
        const std::size_t room = std::size_t(std::max(maxTriggers, 2));
        // Exceptions past half the room are dropped, and each is counted as skipped for its own
        // list.
        if (tail->triggers.size() > room / 2) {
            for (std::size_t i = room / 2; i < tail->triggers.size(); ++i)
                out.skip(tail->lists[i], "more exceptions than one WebKit filter holds");
            tail->triggers.resize(room / 2);
            tail->lists.resize(room / 2);
        }
        const std::size_t chunk = room - tail->triggers.size();
        // With maxTriggers 10, a tail of 7 is trimmed to 5, so chunk is 5. A body of 12 then
        // becomes filters of 10, 10 and 7 objects.
        for (std::size_t from = 0; from < body->triggers.size(); from += chunk) {
            QByteArray json = "[";
            const std::size_t to = std::min(body->triggers.size(), from + chunk);
            for (std::size_t i = from; i < to; ++i)
                json += body->triggers[i] + ",\n";
            for (const QByteArray& exception : tail->triggers)
                json += exception + ",\n";
            // The body is never empty here, so chop removes the last ",\n" and not the '['.
            json.chop(2);
            json += "]";
            out.result.triggers += int(to - from + tail->triggers.size());
            out.result.filters.push_back(std::move(json));
        }
    }
}

}  // namespace

WebKitRules toWebKit(const Ruleset& rules, int maxTriggers)
{
    Translation out;
    // lists is sized before the passes, because skip and translated index it by each rule's list.
    out.result.lists.resize(rules.lists.size());
    addHiding(rules, out);
    addPageExceptions(rules, out);
    addUrlRules(rules, out);
    // The order of the add passes does not matter, since cutIntoFilters fixes the order of the
    // output.
    cutIntoFilters(out, maxTriggers);
    return std::move(out.result);
}

}  // namespace filters
