#pragma once
// Deciding, for an engine without a content blocker of its own (Qt WebEngine), whether a
// request is blocked, and which elements of a page are hidden.
//
// A Matcher is built once from the rules and never changes afterwards: every const member
// may be called from any number of threads at once (a request interceptor runs on the
// engine's network thread, the style sheet is asked for on the window's). To take changed
// lists, build a new Matcher (off the window's thread: it takes a moment) and swap a
// std::shared_ptr<const Matcher>.

#include "browsing/filters/rules.h"
#include "browsing/filters/suffixes.h"

#include <QString>
#include <QUrl>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class QRegularExpression;

namespace filters {

struct Request {
    QUrl url;  // what is loaded
    // The page that loads it (for a frame's loads, the frame's document); for the page's
    // own address (Document) or a window it opens (Popup), the page it is opened from, or
    // empty for an address typed by the user.
    QUrl page;
    Type type = Other;
};

class Matcher {
public:
    explicit Matcher(const Ruleset& rules, Suffixes suffixes = Suffixes::fromSystem());
    ~Matcher();
    Matcher(const Matcher&) = delete;
    Matcher& operator=(const Matcher&) = delete;

    // Whether a block rule matches and no exception does (nor a $document exception of the page).
    bool blocks(const Request& request) const;

    // The style sheet that hides the page's elements: one `selector {display: none !important}`
    // rule per line, so that a selector the engine cannot read costs only its own line. The
    // generic selectors plus those of the page's site, less the site's `#@#` exceptions and
    // what its $elemhide / $generichide exceptions turn off. Put it in the page as a style
    // element's text (not parsed as HTML).
    QString styleSheet(const QUrl& page) const;

    int ruleCount() const;

private:
    struct Rule;
    struct Index {
        std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> byToken;
        std::vector<std::uint32_t> untokened;
    };
    struct Hiding;

    bool anyMatch(const Index& index, const struct Target& target) const;
    bool matches(const Rule& rule, const struct Target& target) const;
    std::uint8_t pageFlags(const QUrl& page, const QString& pageSite) const;

    std::vector<Rule> m_rules;
    Index m_blocks;
    Index m_exceptions;
    Index m_pageExceptions;  // those with $document, $elemhide or $generichide
    std::unique_ptr<Hiding> m_hiding;
    Suffixes m_suffixes;
};

}  // namespace filters
