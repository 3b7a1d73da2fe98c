/*
 * Builds the page's context menu in two steps. itemsFor picks groups of items by what was under
 * the pointer, keeps those the engine offers, and joins the groups with separators. showMenu then
 * makes a self-deleting QMenu from that list, asks state for each item's enabled and checked
 * state, and calls run when an item is triggered. itemText gives each item's label with its
 * accelerator.
 */
#include "browsing/page/contextmenu.h"

#include <QAction>
#include <QMenu>

#include <initializer_list>

namespace browsing::page {
namespace {

// Adds the offered members of one group in group order; a group with none offered adds nothing. A
// separator goes in only after an item already present, so the list never starts or ends with a
// separator and never holds two in a row.
void append(std::vector<MenuItem>& to, std::initializer_list<MenuItem> group,
            const std::function<bool(MenuItem)>& offers)
{
    std::vector<MenuItem> offered;
    for (MenuItem item : group)
        if (offers(item))
            offered.push_back(item);
    if (offered.empty())
        return;
    if (!to.empty())
        to.push_back(MenuItem::Separator);
    to.insert(to.end(), offered.begin(), offered.end());
}

}  // namespace

std::vector<MenuItem> itemsFor(const MenuTarget& t, const std::function<bool(MenuItem)>& offers)
{
    using enum MenuItem;
    std::vector<MenuItem> items;
    if (t.link)
        append(items, {OpenLink, CopyLink, SaveLink}, offers);
    if (t.image)
        append(items, {SaveImage, CopyImage, CopyImageAddress}, offers);
    if (t.media)
        append(items, {PlayPause, Mute, Loop, ShowControls, CopyMediaAddress, SaveMedia}, offers);
    // A field takes the edit groups; a selection outside a field gets only Copy, so Copy is never
    // listed twice.
    if (t.editable) {
        append(items, {Undo, Redo}, offers);
        append(items, {Cut, Copy, Paste, PastePlain}, offers);
        append(items, {SelectAll}, offers);
    } else if (t.selection) {
        append(items, {Copy}, offers);
    }
    // Page items appear only when nothing more specific was clicked; a link inside a selection
    // gives the link group, a separator and Copy, with no Back or Reload.
    if (isPageMenu(t)) {
        append(items, {Back, Forward, Reload}, offers);
        append(items, {SelectAll, SavePage}, offers);
    }
    return items;
}

QString itemText(MenuItem item)
{
    switch (item) {
    case MenuItem::OpenLink: return QStringLiteral("打开链接(&O)");
    case MenuItem::CopyLink: return QStringLiteral("复制链接地址(&L)");
    case MenuItem::SaveLink: return QStringLiteral("链接另存为(&K)…");
    case MenuItem::SaveImage: return QStringLiteral("图片另存为(&V)…");
    case MenuItem::CopyImage: return QStringLiteral("复制图片(&Y)");
    case MenuItem::CopyImageAddress: return QStringLiteral("复制图片地址(&D)");
    case MenuItem::PlayPause: return QStringLiteral("播放/暂停(&P)");
    case MenuItem::Mute: return QStringLiteral("静音(&M)");
    case MenuItem::Loop: return QStringLiteral("循环播放(&L)");
    case MenuItem::ShowControls: return QStringLiteral("显示控件(&W)");
    case MenuItem::CopyMediaAddress: return QStringLiteral("复制媒体地址(&D)");
    case MenuItem::SaveMedia: return QStringLiteral("媒体另存为(&V)…");
    case MenuItem::Undo: return QStringLiteral("撤销(&U)");
    case MenuItem::Redo: return QStringLiteral("重做(&R)");
    case MenuItem::Cut: return QStringLiteral("剪切(&T)");
    case MenuItem::Copy: return QStringLiteral("复制(&C)");
    case MenuItem::Paste: return QStringLiteral("粘贴(&P)");
    case MenuItem::PastePlain: return QStringLiteral("粘贴为纯文本(&M)");
    case MenuItem::SelectAll: return QStringLiteral("全选(&A)");
    case MenuItem::Back: return QStringLiteral("后退(&B)");
    case MenuItem::Forward: return QStringLiteral("前进(&F)");
    case MenuItem::Reload: return QStringLiteral("重新加载(&R)");
    case MenuItem::SavePage: return QStringLiteral("另存为(&A)…");
    case MenuItem::Find: return QStringLiteral("查找(&F)…");
    case MenuItem::ExitFullScreen: return QStringLiteral("退出全屏(&X)");
    // Separator has no label; it falls to the empty string, and showMenu never asks for it.
    case MenuItem::Separator: break;
    }
    return {};
}

void showMenu(const std::vector<MenuItem>& items, QWidget* parent, const QPoint& global,
              const std::function<ItemState(MenuItem)>& state, const std::function<void(MenuItem)>& run)
{
    if (items.empty())
        return;
    auto* menu = new QMenu(parent);
    // Parented to parent and deleted on close, so the caller need not keep the menu after popup
    // returns.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (MenuItem item : items) {
        if (item == MenuItem::Separator) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(itemText(item));
        const ItemState now = state(item);
        action->setEnabled(now.enabled);
        // Only items whose state carries a checked value become checkable; the rest stay plain
        // actions.
        if (now.checked) {
            action->setCheckable(true);
            action->setChecked(*now.checked);
        }
        // run and item are captured by value, and the connection is tied to menu, so it ends when
        // the menu is deleted.
        QObject::connect(action, &QAction::triggered, menu, [run, item] { run(item); });
    }
    menu->popup(global);
}

}  // namespace browsing::page
