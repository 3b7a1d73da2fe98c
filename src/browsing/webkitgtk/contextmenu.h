#pragma once
// The page's context menu, in the program's language: what it offers depends on what was
// clicked (a link, an image, a video, a text field, a selection or the page itself).

#include "browsing/pageui/menutarget.h"

#include <functional>
#include <vector>

class QMenu;
class QWidget;
typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitHitTestResult WebKitHitTestResult;

namespace browsing::webkitgtk::contextmenu {

// What was under the pointer.
using Target = pageui::MenuTarget;
using pageui::isPageMenu;

enum class Item {
    Separator,
    OpenLink, CopyLink,
    CopyImageAddress,
    CopyMediaAddress,
    Undo, Redo, Cut, Copy, Paste, SelectAll,
    Back, Forward, Reload, SavePage,
};

// The items the menu shows, in order.
std::vector<Item> itemsFor(const Target& target);

// Shows the menu for what `hit` found under the pointer; `addOwn` adds the program's items
// to the page's own menu.
void show(WebKitWebView* view, WebKitHitTestResult* hit, QWidget* parent, const std::function<void(QMenu&)>& addOwn);

}  // namespace browsing::webkitgtk::contextmenu
