#pragma once
// Adblock Plus filter lines as rules: what to block or allow (URL filters and their
// exceptions) and what to hide (element hiding and its exceptions). A line this model
// cannot hold exactly is skipped and counted by its reason, never approximated.

#include "browsing/filters/lists.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace filters {

// The kinds of request a URL filter can be limited to.
enum Type : std::uint32_t {
    Script = 1u << 0,
    Image = 1u << 1,
    Stylesheet = 1u << 2,
    Object = 1u << 3,
    XmlHttpRequest = 1u << 4,
    Subdocument = 1u << 5,
    Font = 1u << 6,
    Media = 1u << 7,
    WebSocket = 1u << 8,
    Ping = 1u << 9,
    Other = 1u << 10,
    Popup = 1u << 11,     // a window a page opens, judged by its address
    Document = 1u << 12,  // the page itself
};
// What a filter without a type option applies to: every load of a page but the page itself
// and the windows it opens.
constexpr std::uint32_t kDefaultTypes = (Document - 1) & ~std::uint32_t(Popup);
constexpr std::uint32_t kAllTypes = (Document << 1) - 1;

enum class Party : std::uint8_t { Any, Third, First };

// Whole-page exceptions an `@@` filter can carry besides (or instead of) request types.
enum PageFlag : std::uint8_t {
    NoFiltering = 1u << 0,  // $document: nothing is blocked or hidden on a matching page
    NoHiding = 1u << 1,     // $elemhide: nothing is hidden there
    NoGenericHiding = 1u << 2,  // $generichide: only that site's own hiding rules apply
};

// Sites a rule is limited to or kept from: lower-case ASCII (IDN in its ACE form), each
// also covering its subdomains. Both empty: everywhere.
struct Domains {
    QStringList include;
    QStringList exclude;
    bool any() const { return include.isEmpty() && exclude.isEmpty(); }
};

struct UrlRule {
    // The pattern without its anchors: `*` any text, `^` a separator (or the end); for a
    // regular expression filter, the expression between the slashes.
    QString pattern;
    bool regex = false;
    bool exception = false;  // `@@`
    bool hostAnchor = false;  // `||`: starts at the start of the host or of one of its labels
    bool startAnchor = false;  // `|` at the start: at the start of the address
    bool endAnchor = false;  // `|` at the end: at the end of the address
    bool matchCase = false;
    std::uint32_t types = kDefaultTypes;  // 0 for an exception that only carries page flags
    std::uint8_t pageFlags = 0;
    Party party = Party::Any;
    Domains domains;
    int list = 0;  // index into the parsed lists
    int line = 0;  // 1-based
};

struct HideRule {
    QString selector;
    Domains domains;  // any(): generic
    bool exception = false;  // `#@#`
    int list = 0;
    int line = 0;
};

// What became of one list's lines.
struct ListStats {
    QString name;
    int lines = 0;
    int comments = 0;  // comments, the header and blank lines
    int urlRules = 0;
    int hideRules = 0;
    int malformed = 0;  // reported on the error stream (up to a cap)
    std::map<std::string, int> skipped;  // reason -> lines
    int skippedTotal() const;
};

struct Ruleset {
    std::vector<UrlRule> urls;  // in list order, blocks and exceptions together
    std::vector<HideRule> hides;
    std::vector<ListStats> lists;
};

struct ParseOptions {
    std::FILE* errors = stderr;  // where malformed lines are reported; null: nowhere
    int messagesPerList = 20;  // then one line saying how many more there were
};

// Parses every list into one rule set. Never fails: what it cannot use it counts. A quarter
// of a second for the distribution's lists: not on the window's thread. Safe to run on any
// thread; it shares nothing.
Ruleset parse(const std::vector<List>& lists, const ParseOptions& options = {});

// Lower-case ASCII for a site name as lists and addresses write it (IDN to ACE); empty
// when it is no usable name.
QString normalizeDomain(const QString& name);

}  // namespace filters
