/*
 * Holds the one table of commands that the menus, the two popups and the toolbar are built from,
 * proves at compile time that every row has a consistent shape, and gives the lookups the wiring
 * uses. The builders walk commands() in order. A toolbar click reports a number that
 * toolbarCommand maps back to its row. Every row, whether reached from a menu item or a button, is
 * carried out by runCommand, which either issues the engine command to the web view or calls the
 * row's handler.
 */
#include "app/commands.h"

#include "app/apply.h"
#include "app/controls.h"
#include "app/layout.h"
#include "app/mainwindow.h"
#include "app/tray.h"
#include "browsing/navigation.h"
#include "common/lifecycle.h"
#include "favourites/favourites.h"
#include "settings/settings.h"
#include "tools/tools.h"

#include <QTreeWidget>

#include <algorithm>
#include <iterator>
#include <string_view>

namespace app {
namespace {

using Picture = pictures::Button;

// One instantiation per level gives each text-size row its own capture-free function, which a
// plain function pointer in `run` can hold. The checks follow whatever level the settings code
// reports back.
template <int level>
void textSize(MainWindow& w)
{
    apply::checkTextSize(w.textSizeItems(), settings::applyTextSize(level, w.webView()));
}

// A named handler so that the menu row and the popup row share it; wellFormed requires engine
// commands and roles to be unique, but not handlers.
void addFavourite(MainWindow& w) { apply::addFavourite(w); }

// "搜索" runs the Go action on the address box's text, not the search box's query.
void goAction(MainWindow& w) { apply::goAction(w); }

// In menu order; the toolbar takes its buttons by number.
constexpr CommandRow kCommands[] = {
    {.menu = "文件(&F)"},
    {.item = "新建(&W)", .shortcut = "Ctrl+N", .run = [](MainWindow&) { tools::newWindow(); }},
    {.item = "另存为(&A)", .engine = browsing::SaveAs},
    {.item = "-"},
    {.item = "打印(&P)", .shortcut = "Ctrl+P", .engine = browsing::Print, .button = {8, "打印", Picture::Print, Hidden}},
    {.item = "打印预览(&V)", .engine = browsing::PrintPreview},
    {.item = "页面设置(&U)", .engine = browsing::PageSetup},
    {.item = "-"},
    {.item = "退出(&Q)", .shortcut = "Ctrl+Q", .role = Item::Quit, .run = [](MainWindow& w) { w.requestClose(); }},

    {.menu = "查看(&V)"},
    {.item = "前进(&F)", .state = Disabled, .engine = browsing::Forward, .button = {2, "前进", Picture::Forward, Disabled}},
    {.item = "后退(&B)", .state = Disabled, .engine = browsing::Back, .button = {1, "后退", Picture::Back, Disabled}},
    {.item = "刷新(&R)", .shortcut = "F5", .engine = browsing::Refresh, .button = {4, "刷新", Picture::Refresh}},
    {.item = "停止(&P)", .engine = browsing::Stop, .button = {3, "停止", Picture::Stop, Hidden}},
    {.item = "-"},
    {.item = "查看网页源码", .run = [](MainWindow& w) { tools::viewPageSource(w.webView()); }},

    {.menu = "收藏(&A)"},
    {.item = "添加到收藏夹(&A)", .run = addFavourite},

    {.menu = "设置(&G)"},
    {.item = "主页(&H)", .run = [](MainWindow&) { settings::homePageCommand(); }},
    {.submenu = "字体(&T)"},
    {.subitem = "较小", .state = Checkable, .role = Item::TextSize0, .run = textSize<0>},
    {.subitem = "小", .state = Checkable, .role = Item::TextSize1, .run = textSize<1>},
    {.subitem = "中等", .state = Checkable | Checked, .role = Item::TextSize2, .run = textSize<2>},
    {.subitem = "大", .state = Checkable, .role = Item::TextSize3, .run = textSize<3>},
    {.subitem = "较大", .state = Checkable, .role = Item::TextSize4, .run = textSize<4>},

    {.menu = "工具(&T)"},
    {.submenu = "截图(&P)"},
    {.subitem = "开始截图", .run = [](MainWindow& w) { apply::takeScreenshot(w); }},

    {.menu = "帮助(&H)"},
    {.item = "关于(&G)...", .run = [](MainWindow&) { tools::about(); }},

    {.popup = "菜单"},
    {.item = "添加(&A)", .run = addFavourite},
    {.item = "删除(&D)", .role = Item::PanelDelete, .run = [](MainWindow& w) { apply::removeFavourite(w); }},
    {.item = "打开收藏夹目录(&F)", .run = [](MainWindow&) { favourites::openFolder(); }},

    {.popup = "托盘菜单"},
    {.item = "显示窗口(&L)", .run = [](MainWindow& w) { tray::showWindow(w); }},
    {.item = "结束(&X)", .run = [](MainWindow&) { lifecycle::endAtOnce(); }},

    // On the toolbar only.
    {.engine = browsing::EngineHome, .button = {5, "主页", Picture::Home}},
    {.button = {6, "搜索", Picture::Search, Hidden}, .run = goAction},
    {.button = {7, "收藏", Picture::Favourites}, .run = [](MainWindow& w) { layout::togglePanel(w); }},
};

// Each row is one thing, each command has one id (an engine command or a handler), each id
// names one row, and the toolbar's buttons are numbered 1, 2, 3 ... without a gap.
constexpr bool wellFormed()
{
    // Counts the rows that have a button, so the numbers can be checked to run 1..n afterwards.
    int buttons = 0;
    for (const CommandRow& row : kCommands) {
        const int texts = !!row.menu + !!row.popup + !!row.submenu + !!row.item + !!row.subitem;
        // A separator is an item or subitem whose text is "-"; it is not a command and must carry
        // neither a handler nor an engine command.
        const bool separator = row.itemText() && std::string_view(row.itemText()) == "-";
        // A command is a non-separator menu item or a row with a button. Such a row needs exactly
        // one of run or engine, and every other row needs neither.
        const bool command = (row.itemText() && !separator) || row.button.number != 0;
        if (texts > 1 || (texts == 0 && row.button.number == 0) || command != (row.run != nullptr || row.engine)
            || (row.run && row.engine))
            return false;
        // A button may sit on an item row or on a row with no text at all, but never on a menu,
        // popup or submenu header.
        if (row.button.number != 0 && !row.itemText() && texts != 0)
            return false;
        if (row.role && std::count_if(std::begin(kCommands), std::end(kCommands),
                                      [&row](const CommandRow& other) { return other.role == row.role; }) != 1)
            return false;
        if (row.engine && std::count_if(std::begin(kCommands), std::end(kCommands),
                                        [&row](const CommandRow& other) { return other.engine == row.engine; }) != 1)
            return false;
        buttons += row.button.number != 0;
    }
    // Every number from 1 to the button count must name exactly one row. With buttons numbered 1,
    // 2 and 4, for example, number 3 counts zero rows and the check fails.
    for (int number = 1; number <= buttons; ++number)
        if (std::count_if(std::begin(kCommands), std::end(kCommands),
                          [number](const CommandRow& row) { return row.button.number == number; }) != 1)
            return false;
    return true;
}
// A malformed row becomes a compile error, so wellFormed and everything it calls must stay
// constexpr.
static_assert(wellFormed(), "a command row is malformed");

}  // namespace

std::span<const CommandRow> commands() { return kCommands; }

// Rows that have neither an engine command nor a handler, such as headers and separators, do
// nothing here.
void runCommand(const CommandRow& row, MainWindow& window)
{
    if (row.engine)
        window.webView().command(*row.engine);
    else if (row.run)
        row.run(window);
}

const CommandRow* toolbarCommand(int number)
{
    // Number 0 is both the separator's number and the value held by every row without a button;
    // without this check, 0 would find the first row, the "文件(&F)" header.
    if (number <= 0)
        return nullptr;
    const auto row = std::find_if(std::begin(kCommands), std::end(kCommands),
                                  [number](const CommandRow& r) { return r.button.number == number; });
    // The pointer points into the static table, so it stays valid for the whole run.
    return row == std::end(kCommands) ? nullptr : row;
}

}  // namespace app
