/*
 * Turns filter list bytes into a Ruleset. parse decodes each list as UTF-8, splits it into trimmed
 * lines and hands each to readLine, which sorts it into a comment, URL rule, hiding rule, skipped
 * line or malformed line. readLine looks for an element hiding marker first (hidingMarker, then
 * readHiding). Otherwise readUrlFilter splits off the options after the last `$`, reads them with
 * readOptions before the pattern with readPattern, and derives the rule's request types. Each
 * outcome is tallied in its list's ListStats, and $badfilter lines are gathered as texts whose
 * exactly matching URL rules are removed after all lists are read.
 */
#include "browsing/filters/rules.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

#include <cctype>
#include <set>
#include <unordered_set>

namespace filters {

namespace {

// No real filter comes near this; a longer line is damage, and the regular expressions
// built from it should not be.
constexpr qsizetype kMaxLineLength = 64 * 1024;

// Pseudo-classes of extended hiding, written with `##` too: CSS cannot take them.
const char* const kExtendedPseudoClasses[] = {
    ":-abp-", ":has-text(", ":contains(", ":matches-css", ":matches-attr(", ":matches-path(",
    ":matches-prop(", ":matches-media(", ":min-text-length(", ":others(", ":upward(", ":watch-attr(",
    ":xpath(", ":remove(", ":remove-attr(", ":remove-class(", ":style(", ":if(", ":if-not(",
    ":nth-ancestor(", ":shadow-root",
};

// Options that change a response, redirect or rewrite a request, or rank filters: nothing
// a block-or-allow rule can say. Each is counted under its own name.
const char* const kInexpressibleOptions[] = {
    "csp", "redirect", "redirect-rule", "removeparam", "queryprune", "rewrite", "header", "important",
    "method", "permissions", "replace", "urltransform", "uritransform", "urlskip", "denyallow", "to",
    "specifichide", "shide", "popunder", "inline-script", "inline-font", "empty", "mp4", "cname", "all",
    "strict1p", "strict3p", "webrtc", "genericblock",
};

// Maps an option name, already lower-cased by the caller, to its Type bit, with aliases such as
// css, xhr, frame and doc sharing a bit; 0 for a name that is no request type, which lets
// readOptions go on to its other options.
std::uint32_t typeOf(const QString& name)
{
    static const std::map<QString, std::uint32_t> types = {
        {QStringLiteral("script"), Script},
        {QStringLiteral("image"), Image},
        {QStringLiteral("stylesheet"), Stylesheet},
        {QStringLiteral("css"), Stylesheet},
        {QStringLiteral("object"), Object},
        {QStringLiteral("object-subrequest"), Object},
        {QStringLiteral("xmlhttprequest"), XmlHttpRequest},
        {QStringLiteral("xhr"), XmlHttpRequest},
        {QStringLiteral("subdocument"), Subdocument},
        {QStringLiteral("frame"), Subdocument},
        {QStringLiteral("font"), Font},
        {QStringLiteral("media"), Media},
        {QStringLiteral("websocket"), WebSocket},
        {QStringLiteral("ping"), Ping},
        {QStringLiteral("other"), Other},
        {QStringLiteral("popup"), Popup},
        {QStringLiteral("document"), Document},
        {QStringLiteral("doc"), Document},
    };
    const auto found = types.find(name);
    return found == types.end() ? 0 : found->second;
}

// Whether every UTF-16 unit is at most 0x7f; an empty text counts as ASCII.
bool isAscii(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() > 0x7f)
            return false;
    return true;
}

// What one line is, once read.
struct Outcome {
    // Comment is the default, so readLine's `return {}` marks a comment, header or blank line.
    enum Kind { Comment, Url, Hide, Skipped, Malformed } kind = Comment;
    std::string reason;  // Skipped, Malformed
    UrlRule url;
    HideRule hide;
    // Filled only by readLine, for a URL filter that carried $badfilter; parse collects it to drop
    // URL rules whose line has exactly this text.
    QString badfilter;  // a $badfilter line: the text of the filter it undoes
};

// Skipped lines are only counted per reason; malformed ones are also reported on the error stream.
Outcome skipped(std::string reason)
{
    Outcome o;
    o.kind = Outcome::Skipped;
    o.reason = std::move(reason);
    return o;
}

Outcome malformed(std::string reason)
{
    Outcome o;
    o.kind = Outcome::Malformed;
    o.reason = std::move(reason);
    return o;
}

// "a.com,~b.com" or "a.com|~b.com" into `domains`; a reason when it cannot be used.
std::optional<Outcome> readDomains(QStringView text, QChar separator, Domains& domains)
{
    // Parts are trimmed and empty parts ignored, so "a.com,,b.com" reads as two sites; a leading
    // `~` moves the name to the exclusions.
    for (QStringView part : text.split(separator)) {
        part = part.trimmed();
        if (part.isEmpty())
            continue;
        const bool exclude = part.startsWith(u'~');
        if (exclude)
            part = part.mid(1);
        // A site such as "example.*" names no single site, so the whole line is skipped.
        if (part.endsWith(u".*"))
            return skipped("domain ending in .*");
        const QString name = normalizeDomain(part.toString());
        if (name.isEmpty())
            return malformed("not a domain: " + part.toString().toStdString());
        (exclude ? domains.exclude : domains.include).append(name);
    }
    // Tests the whole Domains, not just this call's parts, so a list of only empty parts is
    // refused only when nothing was read into it before.
    if (domains.any())
        return malformed("an empty domain list");
    return std::nullopt;
}

Outcome readHiding(const QString& line, qsizetype at, qsizetype markerLength, bool exception)
{
    // Everything after the marker is the selector: for "example.com###ad" the marker starts at 11
    // and the selector is "#ad".
    const QString selector = line.mid(at + markerLength).trimmed();
    if (selector.startsWith(u"+js("))
        return skipped("scriptlet (##+js, #$#, #%#)");
    if (selector.startsWith(u'^'))
        return skipped("##^ HTML filter");
    if (selector.isEmpty())
        return malformed("no selector");
    // An extended pseudo-class anywhere in the selector, in any case, skips the line even when it
    // is written with plain `##`.
    for (const char* pseudo : kExtendedPseudoClasses)
        if (selector.contains(QLatin1String(pseudo), Qt::CaseInsensitive))
            return skipped("#?# extended selector");
    // A trailing `{...}` after a space sets a style rather than hiding, so it is skipped instead
    // of being refused by the brace check below.
    if (selector.endsWith(u'}') && selector.contains(u" {"))
        return skipped("##selector {style}: a style, not hiding");
    // A brace would end the style rule the selector is put in, and open another.
    if (selector.contains(u'{') || selector.contains(u'}'))
        return malformed("a brace in a selector");
    Outcome o;
    o.kind = Outcome::Hide;
    o.hide.selector = selector;
    o.hide.exception = exception;
    // at > 0 means site names precede the marker; a bad one refuses the line with readDomains'
    // reason.
    if (at > 0)
        if (auto bad = readDomains(QStringView(line).left(at), u',', o.hide.domains))
            return *bad;
    // "Shown everywhere but on these sites" undoes rules nobody can point to.
    if (exception && !o.hide.domains.exclude.isEmpty())
        return skipped("#@# exception with ~domain");
    return o;
}

// Where an element hiding marker starts and how long it is; -1 for a URL filter.
std::pair<qsizetype, qsizetype> hidingMarker(const QString& line)
{
    // Tried at each `#` from the left; the first position where a marker starts decides.
    static const QString markers[] = {
        QStringLiteral("#@?#"), QStringLiteral("#@$#"), QStringLiteral("#@%#"), QStringLiteral("#@#"),
        QStringLiteral("#?#"),  QStringLiteral("#$#"),  QStringLiteral("#%#"),  QStringLiteral("##"),
    };
    for (qsizetype at = line.indexOf(u'#'); at >= 0; at = line.indexOf(u'#', at + 1)) {
        for (const QString& marker : markers) {
            if (!QStringView(line).mid(at).startsWith(marker))
                continue;
            // Before the marker only site names may stand; anything else makes it a URL
            // filter with a `#` in its address.
            for (QChar c : QStringView(line).left(at))
                if (c.isSpace() || QStringView(u"/|$^@\"'=").contains(c))
                    return {-1, 0};
            // Returns at the first marker found, so "a.com##b##c" splits at index 5 and its
            // selector is "b##c".
            return {at, marker.size()};
        }
    }
    return {-1, 0};
}

// The request types a URL filter's options name and leave out, and whether it undoes
// another filter.
struct Options {
    std::uint32_t positive = 0;
    std::uint32_t negative = 0;
    bool badfilter = false;
};

// Reads a URL filter's options (the text after its `$`) into the rule; the outcome when
// the line is refused for them.
std::optional<Outcome> readOptions(const QString& options, UrlRule& rule, Options& read)
{
    // Without options the rule keeps its defaults, and readUrlFilter derives its types.
    if (options.isEmpty())
        return std::nullopt;
    for (QStringView option : QStringView(options).split(u',')) {
        option = option.trimmed();
        const qsizetype equals = option.indexOf(u'=');
        // Only the name is lower-cased; a value such as a domain= list keeps its case until
        // normalizeDomain.
        QString name = (equals < 0 ? option : option.left(equals)).toString().toLower();
        const QStringView value = equals < 0 ? QStringView() : option.mid(equals + 1);
        const bool negated = name.startsWith(u'~');
        if (negated)
            name.remove(0, 1);
        if (name.isEmpty())
            return malformed("an empty option");
        if (const std::uint32_t type = typeOf(name)) {
            // On an exception, $document becomes the NoFiltering page flag instead of a type, and
            // $~document has no effect; on a block rule it is the Document type.
            if (type == Document && rule.exception) {
                if (!negated)
                    rule.pageFlags |= NoFiltering;
            } else {
                (negated ? read.negative : read.positive) |= type;
            }
        } else if (name == u"third-party" || name == u"3p") {
            // A later party option overrides an earlier one; $~third-party means first-party only.
            rule.party = negated ? Party::First : Party::Third;
        } else if (name == u"first-party" || name == u"1p") {
            rule.party = negated ? Party::Third : Party::First;
        } else if (name == u"domain" || name == u"from") {
            if (value.isEmpty())
                return malformed("domain= without domains");
            // domain= separates its sites with `|`, unlike the `,` before a hiding marker.
            if (auto bad = readDomains(value, u'|', rule.domains))
                return *bad;
        } else if (name == u"match-case") {
            rule.matchCase = !negated;
        } else if ((name == u"elemhide" || name == u"ehide") && rule.exception) {
            rule.pageFlags |= NoHiding;
        } else if ((name == u"generichide" || name == u"ghide") && rule.exception) {
            rule.pageFlags |= NoGenericHiding;
        } else if (name == u"badfilter") {
            read.badfilter = true;
        } else {
            bool known = false;
            for (const char* inexpressible : kInexpressibleOptions)
                known = known || name == QLatin1String(inexpressible);
            // The name is rewritten after the known check, so $redirect-rule lines are counted
            // under "$redirect".
            if (name == u"redirect-rule")
                name = QStringLiteral("redirect");
            // The first option that cannot be expressed skips the whole line; every name outside
            // kInexpressibleOptions shares the one "unknown option" count.
            return skipped(known ? "$" + name.toStdString() : "unknown option");
        }
    }
    return std::nullopt;
}

// Reads a URL filter's pattern (options taken off) into the rule: a regular expression
// between slashes, or an address pattern with its anchors; the outcome when it is refused.
std::optional<Outcome> readPattern(QString text, bool regex, UrlRule& rule)
{
    // readUrlFilter sets regex only for text that starts and ends with `/`, so dropping the first
    // and last character leaves the expression; an invalid one makes the line malformed.
    if (regex) {
        rule.regex = true;
        rule.pattern = text.mid(1, text.size() - 2);
        QRegularExpression expression(rule.pattern);
        if (!expression.isValid())
            return malformed("not a regular expression: " + expression.errorString().toStdString());
        return std::nullopt;
    }
    // `||` is tested before `|`, otherwise "||a.com" would read as a start anchor followed by
    // "|a.com".
    if (text.startsWith(u"||")) {
        rule.hostAnchor = true;
        text.remove(0, 2);
    } else if (text.startsWith(u'|')) {
        rule.startAnchor = true;
        text.remove(0, 1);
    }
    if (text.endsWith(u'|')) {
        rule.endAnchor = true;
        text.chop(1);
    }
    // Address patterns are matched as ASCII, so a non-ASCII one is skipped rather than
    // approximated.
    if (!isAscii(text))
        return skipped("non-ASCII pattern");
    for (QChar c : text)
        if (c.isSpace())
            return malformed("a space in an address pattern");
    rule.pattern = text;
    // Tested after the anchors are taken off: "||" and "|||" both leave an empty host.
    if (rule.hostAnchor && text.isEmpty())
        return malformed("|| without a host");
    return std::nullopt;
}

Outcome readUrlFilter(QString text)
{
    Outcome o;
    o.kind = Outcome::Url;
    UrlRule& rule = o.url;
    if (text.startsWith(u"@@")) {
        rule.exception = true;
        text.remove(0, 2);
        if (text.isEmpty())
            return malformed("an exception of nothing");
    }

    // The options follow the last `$`; a regular expression's own `$` stands before its
    // closing slash.
    QString options;
    bool regex = false;
    // Example: "/ad[0-9]+/$script" ends in a letter, so its last "/$" (at 9) splits it into
    // "/ad[0-9]+/" and the options "script"; "/ad/" is an expression without options; "/ad" and
    // "/" stay address patterns.
    if (text.size() >= 2 && text.startsWith(u'/')) {
        const qsizetype close = text.lastIndexOf(u"/$");
        if (text.endsWith(u'/') && text.size() > 2) {
            regex = true;
        } else if (close > 0) {
            regex = true;
            options = text.mid(close + 2);
            text.truncate(close + 1);
        }
    }
    if (!regex) {
        // A `$` at the very end has no options after it and stays part of the pattern.
        const qsizetype dollar = text.lastIndexOf(u'$');
        if (dollar >= 0 && dollar + 1 < text.size()) {
            options = text.mid(dollar + 1);
            text.truncate(dollar);
        }
    }

    Options read;
    // Options are read before the pattern, so a line wrong in both is refused for its options.
    if (auto refused = readOptions(options, rule, read))
        return *refused;
    if (auto refused = readPattern(text, regex, rule))
        return *refused;

    // Worked cases: no type option gives kDefaultTypes (bits 0 to 10); "@@||a.com^$document"
    // carries only NoFiltering and gets 0; "$~script" gives kDefaultTypes without Script;
    // "$image,~image" leaves 0 and, with no page flags, is skipped below.
    if (read.positive == 0 && read.negative == 0)
        rule.types = rule.exception && rule.pageFlags ? 0 : kDefaultTypes;
    else
        rule.types = (read.positive ? read.positive : kDefaultTypes) & ~read.negative;
    if (rule.types == 0 && rule.pageFlags == 0)
        return skipped("no request type left");
    // Refuses a block rule with no anchor, no type, site or party limit and a pattern of only `*`
    // or nothing, such as "*" or "$match-case".
    if (!rule.regex && QString(rule.pattern).remove(u'*').isEmpty() && !rule.startAnchor && !rule.endAnchor
        && rule.types == kDefaultTypes && rule.domains.any()
        && rule.party == Party::Any && !rule.exception)
        return malformed("a filter that blocks everything");

    // A $badfilter line is read in full first, so one refused on its own terms is counted under
    // that reason; otherwise it becomes Skipped, and readLine recognizes it by this reason string.
    if (read.badfilter) {
        o.kind = Outcome::Skipped;
        o.reason = "$badfilter";
    }
    return o;
}

// The filter text a $badfilter line names: itself without that option.
QString withoutBadfilter(const QString& line)
{
    // Example: "||a.com^$script,badfilter" gives "||a.com^$script", and "||a.com^$badfilter" gives
    // "||a.com^". Kept options keep their spelling and order, and parse compares whole lines, so
    // only a line written exactly that way is undone.
    const qsizetype dollar = line.lastIndexOf(u'$');
    QStringList kept;
    for (const QString& option : line.mid(dollar + 1).split(u','))
        if (option.trimmed().compare(u"badfilter", Qt::CaseInsensitive) != 0)
            kept.append(option);
    return kept.isEmpty() ? line.left(dollar) : line.left(dollar + 1) + kept.join(u',');
}

Outcome readLine(const QString& line)
{
    // Blank lines, `!` comments and `[` headers all count as comments; parse passes lines already
    // trimmed.
    if (line.isEmpty() || line.startsWith(u'!') || line.startsWith(u'['))
        return {};
    if (line.size() > kMaxLineLength)
        return malformed("a line longer than 64 KiB");
    // A tab is the only control character allowed, and only inside the line, since parse trims its
    // ends.
    for (QChar c : line)
        if ((c.unicode() < 0x20 && c != u'\t') || c.unicode() == 0x7f)
            return malformed("a control character");
    // Hiding markers are looked for first; a line with none, or with more than site names before
    // its first marker, is read as a URL filter.
    const auto [at, length] = hidingMarker(line);
    if (at >= 0) {
        const QStringView marker = QStringView(line).mid(at, length);
        if (marker == u"#?#" || marker == u"#@?#")
            return skipped("#?# extended selector");
        if (marker == u"#$#" || marker == u"#@$#" || marker == u"#%#" || marker == u"#@%#")
            return skipped("scriptlet (##+js, #$#, #%#)");
        return readHiding(line, at, length, marker == u"#@#");
    }
    Outcome o = readUrlFilter(line);
    if (o.reason == "$badfilter")
        o.badfilter = withoutBadfilter(line);
    return o;
}

// Every malformed line is counted, but only the first messagesPerList are printed and parse prints
// the rest as one total; a null errors stream prints nothing.
void report(const ParseOptions& options, ListStats& stats, int line, const std::string& reason)
{
    ++stats.malformed;
    if (options.errors && stats.malformed <= options.messagesPerList)
        std::fprintf(options.errors, "filters: %s:%d: %s\n", stats.name.toUtf8().constData(), line, reason.c_str());
}

}  // namespace

int ListStats::skippedTotal() const
{
    int total = 0;
    for (const auto& [reason, count] : skipped)
        total += count;
    return total;
}

QString normalizeDomain(const QString& name)
{
    // An IPv6 address, as an address writes it.
    if (name.size() > 2 && name.startsWith(u'[') && name.endsWith(u']')) {
        for (QChar c : QStringView(name).mid(1, name.size() - 2))
            if (!(c.unicode() < 0x80 && (std::isxdigit(static_cast<unsigned char>(c.toLatin1())) || c == u':' || c == u'.')))
                return {};
        return name.toLower();
    }
    // Non-ASCII names go through QUrl::toAce to their ACE form before lower-casing.
    QString ascii = isAscii(name) ? name.toLower() : QString::fromLatin1(QUrl::toAce(name)).toLower();
    // Trailing dots are dropped, so "Example.COM." becomes "example.com"; a leading dot, an empty
    // label as in "a..b", or nothing left makes the name unusable.
    while (ascii.endsWith(u'.'))
        ascii.chop(1);
    if (ascii.isEmpty() || ascii.startsWith(u'.') || ascii.contains(u".."))
        return {};
    // Only digits, lower-case letters, `.`, `-` and `_` are kept, so a name holding `*` or `/` is
    // refused.
    for (QChar c : ascii)
        if (!(c.isDigit() || (c >= u'a' && c <= u'z') || c == u'.' || c == u'-' || c == u'_'))
            return {};
    return ascii;
}

Ruleset parse(const std::vector<List>& lists, const ParseOptions& options)
{
    Ruleset set;
    std::set<QString> badfilters;
    // Kept aligned by index with set.urls, since both are pushed in the Url case, so the
    // $badfilter pass can compare rule i with its line.
    std::vector<QString> urlTexts;  // each URL rule's line, for $badfilter
    for (std::size_t index = 0; index < lists.size(); ++index) {
        ListStats stats;
        stats.name = lists[index].name;
        // A new decoder for each list, so no decoding state carries from one list into the next.
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8(lists[index].bytes);
        int number = 0;
        // Splitting on '\n' and trimming each piece also removes the '\r' of CRLF line ends;
        // number is the 1-based line stored in rules and errors.
        for (QStringView raw : QStringView(text).split(u'\n')) {
            ++number;
            const QString line = raw.trimmed().toString();
            Outcome o = readLine(line);
            switch (o.kind) {
            case Outcome::Comment:
                ++stats.comments;
                break;
            case Outcome::Url:
                o.url.list = int(index);
                o.url.line = number;
                set.urls.push_back(std::move(o.url));
                urlTexts.push_back(line);
                ++stats.urlRules;
                break;
            case Outcome::Hide:
                o.hide.list = int(index);
                o.hide.line = number;
                set.hides.push_back(std::move(o.hide));
                ++stats.hideRules;
                break;
            case Outcome::Skipped:
                ++stats.skipped[o.reason];
                if (!o.badfilter.isEmpty())
                    badfilters.insert(o.badfilter);
                break;
            case Outcome::Malformed:
                report(options, stats, number, o.reason);
                break;
            }
        }
        // A text without a final line break does not end in an empty line.
        if (text.endsWith(u'\n'))
            --stats.comments;
        stats.lines = text.endsWith(u'\n') ? number - 1 : number;
        if (options.errors && stats.malformed > options.messagesPerList)
            std::fprintf(options.errors, "filters: %s: %d more malformed lines not shown\n",
                         stats.name.toUtf8().constData(), stats.malformed - options.messagesPerList);
        set.lists.push_back(std::move(stats));
    }
    // Runs after every list is read, so a $badfilter line undoes matching URL lines in any list,
    // earlier or later; the undone rule's own list loses a URL rule and gains a skip. Hiding rules
    // are left as they are.
    if (!badfilters.empty()) {
        std::vector<UrlRule> kept;
        for (std::size_t i = 0; i < set.urls.size(); ++i) {
            if (badfilters.count(urlTexts[i])) {
                ListStats& stats = set.lists[std::size_t(set.urls[i].list)];
                --stats.urlRules;
                ++stats.skipped["undone by a $badfilter line"];
            } else {
                kept.push_back(std::move(set.urls[i]));
            }
        }
        set.urls = std::move(kept);
    }
    return set;
}

}  // namespace filters
