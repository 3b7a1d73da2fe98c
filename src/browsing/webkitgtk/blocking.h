#pragma once
// Ads and trackers blocked by WebKit's own content blocker: the filter lists translated
// into its rules, compiled into a store in the engine's cache folder (again only when a list
// changes) and added to every view's content. Compiling takes seconds and never holds up the
// window; only a first start, before anything is compiled, shows its first pages unfiltered.

#include <functional>

class QObject;
typedef struct _WebKitUserContentManager WebKitUserContentManager;

namespace browsing::webkitgtk::blocking {

// Gives `content` the filters once they are there, for as long as `owner` lives. `ready`
// runs once the view may load its first page: at once when blocking is off or nothing is
// compiled yet, otherwise once the compiled filters are in.
void attach(WebKitUserContentManager* content, QObject* owner, std::function<void()> ready);

}  // namespace browsing::webkitgtk::blocking
