#pragma once
// The rules as WebKit's content blocker JSON, for WebKitGTK's WebKitUserContentFilterStore.
// An exception (ignore-previous-rules) undoes only the rules before it in the same filter,
// and a list's exception must undo every list's blocks: so the lists are not compiled one
// by one. WebKit takes at most 150,000 rules in one filter, and EasyList with EasyPrivacy
// make more; so the rules are cut into several filters, each followed by every exception
// that may undo them (the exceptions appear in each).
//
// An engine, away from the window's thread (reading, parsing and translating take about a
// second for the distribution's lists; WebKit's compilation ten more):
//   lists = findLists(...); id = identifier(lists.lists);
//   names = webkitStoredNames(id, the store's identifiers (_fetch_identifiers));
//   when names is empty: rules = toWebKit(parse(lists.lists)), and each filter i is
//   _save'd under webkitFilterName(id, i, rules.filters.size()); else each name is _load'ed;
//   then webkit_user_content_manager_add_filter for each, and _remove the store's other names.

#include "browsing/filters/rules.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace filters {

struct WebKitList {
    int translated = 0;  // rules of the list that are in the JSON (some as two triggers)
    std::map<std::string, int> skipped;  // reason -> rules WebKit's format cannot express
};

struct WebKitRules {
    // JSON arrays, each for one filter of the store, all to be added to the page's content
    // manager (none when there is nothing to block or hide).
    std::vector<QByteArray> filters;
    int triggers = 0;  // objects in all arrays together
    std::vector<WebKitList> lists;  // one per Ruleset::lists entry
};

// WebKit refuses a filter of more rules.
constexpr int kWebKitMaxTriggers = 150000;

// The filters, in three kinds: generic hiding then its $generichide, $elemhide and $document
// exceptions; each site's hiding then its $elemhide and $document exceptions; blocks then
// the URL and $document exceptions.
WebKitRules toWebKit(const Ruleset& rules, int maxTriggers = kWebKitMaxTriggers);

// The store's name of filter `index` of `count` compiled from lists of identifier `id`: the
// count in every name, so that a compilation cut short is seen to be incomplete.
QString webkitFilterName(const QString& id, int index, int count);
// Of the names a store holds, all those of one complete compilation of `id`, in order;
// empty when there is none.
QStringList webkitStoredNames(const QString& id, const QStringList& stored);

// A filter's address pattern as WebKit's url-filter (a restricted regular expression:
// no alternation, no counted repetition, no back references, ASCII only).
QString webkitUrlFilter(const UrlRule& rule);

// A regular expression filter rewritten into url-filters that together match what it
// matches (`\d`, `{n,m}` and alternation spelt out); none when WebKit cannot take it.
std::optional<QStringList> webkitRegexes(const QString& regex);

}  // namespace filters
