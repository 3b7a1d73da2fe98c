#pragma once
// The engine's side of the page's context menu: what was clicked, and the page's own
// actions that carry the items out.

#include "browsing/page/contextmenu.h"

#include <QWebEnginePage>

class QWebEngineContextMenuRequest;

namespace browsing::webengine::contextmenu {

page::MenuTarget targetOf(const QWebEngineContextMenuRequest& request);
// The page's action for an item; NoWebAction for one the engine does not carry out.
QWebEnginePage::WebAction actionOf(page::MenuItem item);

}  // namespace browsing::webengine::contextmenu
