#pragma once
// The page's context menu, in the program's language: what it offers depends on what was
// clicked (a link, an image, a video, a text field, a selection or the page itself).

#include "browsing/pageui/menutarget.h"

#include <QWebEnginePage>

#include <functional>
#include <vector>

class QMenu;
class QPoint;
class QWebEngineView;

namespace browsing::webengine::contextmenu {

// What was under the pointer.
using Target = pageui::MenuTarget;
using pageui::isPageMenu;

// The page's actions the menu shows, in order; NoWebAction stands for a separator.
std::vector<QWebEnginePage::WebAction> actionsFor(const Target& target);


// Gives the page's actions their texts in the program's language.
void nameActions(QWebEnginePage* page);

// Shows the menu for the last click in `view`; `addOwn` adds the program's items to the
// page's own menu.
void show(QWebEngineView* view, const QPoint& position, const std::function<void(QMenu&)>& addOwn);

}  // namespace browsing::webengine::contextmenu
