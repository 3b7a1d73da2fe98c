#pragma once
// The page's context menu: what it offers depends on what was clicked (a link, an image, a
// video, a text field, a selection or the page itself) and on what the engine can carry out.

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QMenu;
class QPoint;
class QWidget;

namespace browsing::page {

// What was under the pointer when the menu was asked for.
struct MenuTarget {
    bool link = false;
    bool image = false;
    bool media = false;  // a video or an audio element
    bool editable = false;
    bool selection = false;
};

// Whether the menu is the one for the page itself (no link, image, field or selection),
// the place for the program's own items.
constexpr bool isPageMenu(const MenuTarget& t)
{
    return !t.link && !t.image && !t.media && !t.editable && !t.selection;
}

enum class MenuItem {
    Separator,
    OpenLink, CopyLink, SaveLink,
    SaveImage, CopyImage, CopyImageAddress,
    PlayPause, Mute, Loop, ShowControls, CopyMediaAddress, SaveMedia,
    Undo, Redo, Cut, Copy, Paste, PastePlain, SelectAll,
    Back, Forward, Reload, SavePage,
    // The program's own, on the page's menu.
    Find, ExitFullScreen,
};

struct ItemState {
    bool enabled = true;
    std::optional<bool> checked;  // set for an item that is on or off
};

// The items the menu shows for `target`, in order, of those the engine `offers`: groups
// apart, one separator between two groups.
std::vector<MenuItem> itemsFor(const MenuTarget& target, const std::function<bool(MenuItem)>& offers);

QString itemText(MenuItem item);

// Shows the menu at `global`; `state` gives each item's state, `run` carries one out.
void showMenu(const std::vector<MenuItem>& items, QWidget* parent, const QPoint& global,
              const std::function<ItemState(MenuItem)>& state, const std::function<void(MenuItem)>& run);

}  // namespace browsing::page
