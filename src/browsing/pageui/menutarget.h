#pragma once
// What was under the pointer when the page's context menu was asked for: each engine's menu
// offers its items by this.

namespace browsing::pageui {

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

}  // namespace browsing::pageui
