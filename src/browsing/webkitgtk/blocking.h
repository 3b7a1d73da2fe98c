#pragma once
// Ads and trackers blocked by WebKit's own content blocker: the filter lists translated
// into its rules, compiled into a store in the engine's cache folder (again only when a list
// changes) and added to every view's content. Compiling takes seconds and never holds up the
// window; only a first start, before anything is compiled, shows its first pages unfiltered.
// The filters compiled before are asked for while the window is built and join every view as
// they arrive, a moment after the window shows: before the engine's page process, which starts
// with the first page, has made any request of that page's.

#include <functional>

class QObject;
typedef struct _WebKitUserContentManager WebKitUserContentManager;

namespace browsing::webkitgtk::blocking {

// Gives `content` the filters once they are there, for as long as `owner` lives; `ready`
// runs at once (the view need not wait for them to load its first page).
void attach(WebKitUserContentManager* content, QObject* owner, std::function<void()> ready);

}  // namespace browsing::webkitgtk::blocking
