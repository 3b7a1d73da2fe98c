#pragma once
// The page's context menu, in the program's language: what it offers depends on what was
// clicked (a link, an image, a video, a text field, a selection or the page itself).

#include <functional>
#include <vector>

class QMenu;
class QWidget;
typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitHitTestResult WebKitHitTestResult;

namespace browsing::webkitgtk::contextmenu {

// What was under the pointer.
struct Target {
    bool link = false;
    bool image = false;
    bool media = false;  // a video or an audio element
    bool editable = false;
    bool selection = false;
};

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
// Whether the menu is the one for the page itself, the place for the program's own items.
bool isPageMenu(const Target& target);

// Shows the menu for what `hit` found under the pointer; `addOwn` adds the program's items
// to the page's own menu.
void show(WebKitWebView* view, WebKitHitTestResult* hit, QWidget* parent, const std::function<void(QMenu&)>& addOwn);

}  // namespace browsing::webkitgtk::contextmenu
