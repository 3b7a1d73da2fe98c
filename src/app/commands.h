#pragma once
// The user's commands, one row each. The menu bar, the two popup menus and the navigation
// toolbar are built from this one table, and the wiring runs each row's handler for its menu
// item and its toolbar button. A new command is a new row with its handler.

#include "app/pictures.h"
#include "browsing/webview.h"

#include <optional>
#include <span>

namespace app {

class MainWindow;

// The program's own commands that other code addresses (to enable, check or trigger them). A
// command that drives the web view is known by its engine command alone.
enum class Item {
    Quit,
    TextSize0, TextSize1, TextSize2, TextSize3, TextSize4,
    PanelDelete,
};

// Initial states, of a menu item or a toolbar button.
enum State : unsigned { Disabled = 1, Hidden = 2, Checkable = 4, Checked = 8 };

// A command's button on the navigation toolbar.
struct ToolbarButton {
    // Its place, counted from the separator (0) at the toolbar's start; a click reports it.
    // 0: the command has no button.
    int number = 0;
    const char* text = nullptr;
    pictures::Button picture {};
    unsigned state = 0;
};

// One row of the table: it opens a menu, a popup menu or a submenu, or it is a separator
// ("-") or a command. Exactly one of the five texts is set, except for a command that is
// on the toolbar only. A command is one of the web view's (`engine`: the row issues it, and
// forward and back follow the engine's report of their state) or the program's (`run`).
struct CommandRow {
    const char* menu = nullptr;     // a menu of the menu bar; the items below go into it
    const char* popup = nullptr;    // a menu the menu bar leaves out, shown only as a popup
    const char* submenu = nullptr;  // a submenu of the current menu
    const char* item = nullptr;     // an item of the current menu
    const char* subitem = nullptr;  // an item of the current submenu
    const char* shortcut = "";      // also an accelerator while the window is active
    unsigned state = 0;             // the menu item's
    std::optional<Item> role {};
    std::optional<browsing::Command> engine {};
    ToolbarButton button {};
    void (*run)(MainWindow& window) = nullptr;

    // The menu item's text; nullptr for a row that makes no menu item.
    constexpr const char* itemText() const { return item ? item : subitem; }
};

// Every row, in menu order.
std::span<const CommandRow> commands();
// Carries out a row's command.
void runCommand(const CommandRow& row, MainWindow& window);
// The command of a toolbar button; nullptr for the separator and for numbers that have no button.
const CommandRow* toolbarCommand(int number);

}  // namespace app
