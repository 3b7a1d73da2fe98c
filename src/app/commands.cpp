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

template <browsing::Command command>
void viewCommand(MainWindow& w)
{
    w.webView().command(command);
}

template <int level>
void textSize(MainWindow& w)
{
    apply::checkTextSize(w.textSizeItems(), settings::applyTextSize(level, w.webView()));
}

void addFavourite(MainWindow& w) { apply::addFavourite(*w.controls().favouritesList, w.webView(), w.favouriteIcon()); }

// In menu order; the toolbar takes its buttons by number.
constexpr CommandRow kCommands[] = {
    {.menu = "文件(&F)"},
    {.item = "新建(&W)", .shortcut = "Ctrl+N", .run = [](MainWindow&) { tools::newWindow(); }},
    {.item = "另存为(&A)", .role = Item::SaveAs, .run = viewCommand<browsing::SaveAs>},
    {.item = "-"},
    {.item = "打印(&P)", .shortcut = "Ctrl+P", .role = Item::Print,
     .button = {8, "打印", Picture::Print, Hidden}, .run = viewCommand<browsing::Print>},
    {.item = "打印预览(&V)", .role = Item::PrintPreview, .run = viewCommand<browsing::PrintPreview>},
    {.item = "页面设置(&U)", .role = Item::PageSetup, .run = viewCommand<browsing::PageSetup>},
    {.item = "-"},
    {.item = "退出(&Q)", .shortcut = "Ctrl+Q", .role = Item::Quit, .run = [](MainWindow& w) { w.requestClose(); }},

    {.menu = "查看(&V)"},
    {.item = "前进(&F)", .state = Disabled, .role = Item::Forward, .button = {2, "前进", Picture::Forward, Disabled},
     .followsEngine = browsing::Forward, .run = viewCommand<browsing::Forward>},
    {.item = "后退(&B)", .state = Disabled, .role = Item::Back, .button = {1, "后退", Picture::Back, Disabled},
     .followsEngine = browsing::Back, .run = viewCommand<browsing::Back>},
    {.item = "刷新(&R)", .shortcut = "F5", .role = Item::Refresh, .button = {4, "刷新", Picture::Refresh},
     .run = viewCommand<browsing::Refresh>},
    {.item = "停止(&P)", .role = Item::Stop, .button = {3, "停止", Picture::Stop, Hidden},
     .run = viewCommand<browsing::Stop>},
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
    {.subitem = "开始截图", .run = [](MainWindow& w) { tools::takeScreenshot(w.controls().saveDialog->dialog()); }},

    {.menu = "帮助(&H)"},
    {.item = "关于(&G)...", .run = [](MainWindow&) { tools::about(); }},

    {.popup = "菜单"},
    {.item = "添加(&A)", .run = addFavourite},
    {.item = "删除(&D)", .role = Item::PanelDelete,
     .run = [](MainWindow& w) { apply::removeFavourite(*w.controls().favouritesList); }},
    {.item = "打开收藏夹目录(&F)", .run = [](MainWindow&) { favourites::openFolder(); }},

    {.popup = "托盘菜单"},
    {.item = "显示窗口(&L)", .run = [](MainWindow& w) { tray::showWindow(w); }},
    {.item = "结束(&X)", .run = [](MainWindow&) { lifecycle::endAtOnce(); }},

    // On the toolbar only.
    {.button = {5, "主页", Picture::Home}, .run = viewCommand<browsing::EngineHome>},
    {.button = {6, "搜索", Picture::Search, Hidden},
     .run = [](MainWindow& w) { apply::goAction(w); }},
    {.button = {7, "收藏", Picture::Favourites}, .run = [](MainWindow& w) { layout::togglePanel(w); }},
};

// Each row is one thing, each command has a handler, each role names one row, and the
// toolbar's buttons are numbered 1, 2, 3 ... without a gap.
constexpr bool wellFormed()
{
    int buttons = 0;
    for (const CommandRow& row : kCommands) {
        const int texts = !!row.menu + !!row.popup + !!row.submenu + !!row.item + !!row.subitem;
        const bool separator = row.itemText() && std::string_view(row.itemText()) == "-";
        const bool command = (row.itemText() && !separator) || row.button.number != 0;
        if (texts > 1 || (texts == 0 && row.button.number == 0) || command != (row.run != nullptr))
            return false;
        if (row.button.number != 0 && !row.itemText() && texts != 0)
            return false;
        if (row.role && std::count_if(std::begin(kCommands), std::end(kCommands),
                                      [&row](const CommandRow& other) { return other.role == row.role; }) != 1)
            return false;
        buttons += row.button.number != 0;
    }
    for (int number = 1; number <= buttons; ++number)
        if (std::count_if(std::begin(kCommands), std::end(kCommands),
                          [number](const CommandRow& row) { return row.button.number == number; }) != 1)
            return false;
    return true;
}
static_assert(wellFormed(), "a command row is malformed");

}  // namespace

std::span<const CommandRow> commands() { return kCommands; }

const CommandRow* toolbarCommand(int number)
{
    if (number <= 0)
        return nullptr;
    const auto row = std::find_if(std::begin(kCommands), std::end(kCommands),
                                  [number](const CommandRow& r) { return r.button.number == number; });
    return row == std::end(kCommands) ? nullptr : row;
}

}  // namespace app
