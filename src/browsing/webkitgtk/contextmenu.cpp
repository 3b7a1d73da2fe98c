#include "browsing/webkitgtk/contextmenu.h"

#include "browsing/webkitgtk/downloads.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>

#include <webkit2/webkit2.h>

namespace browsing::webkitgtk::contextmenu {
namespace {

const char* textOf(Item item)
{
    switch (item) {
    case Item::OpenLink: return "打开链接(&O)";
    case Item::CopyLink: return "复制链接地址(&L)";
    case Item::CopyImageAddress: return "复制图片地址(&D)";
    case Item::CopyMediaAddress: return "复制媒体地址(&D)";
    case Item::Undo: return "撤销(&U)";
    case Item::Redo: return "重做(&R)";
    case Item::Cut: return "剪切(&T)";
    case Item::Copy: return "复制(&C)";
    case Item::Paste: return "粘贴(&P)";
    case Item::SelectAll: return "全选(&A)";
    case Item::Back: return "后退(&B)";
    case Item::Forward: return "前进(&F)";
    case Item::Reload: return "重新加载(&R)";
    case Item::SavePage: return "另存为(&A)…";
    case Item::Separator: break;
    }
    return "";
}

void append(std::vector<Item>& to, std::initializer_list<Item> items)
{
    if (!to.empty())
        to.push_back(Item::Separator);
    to.insert(to.end(), items);
}

void copy(const char* text)
{
    if (text)
        QGuiApplication::clipboard()->setText(QString::fromUtf8(text));
}

// Carries out an item; the hit test result is the one the menu was made for.
void run(Item item, WebKitWebView* view, WebKitHitTestResult* hit, QWidget* parent)
{
    switch (item) {
    case Item::OpenLink: webkit_web_view_load_uri(view, webkit_hit_test_result_get_link_uri(hit)); break;
    case Item::CopyLink: copy(webkit_hit_test_result_get_link_uri(hit)); break;
    case Item::CopyImageAddress: copy(webkit_hit_test_result_get_image_uri(hit)); break;
    case Item::CopyMediaAddress: copy(webkit_hit_test_result_get_media_uri(hit)); break;
    case Item::Undo: webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_UNDO); break;
    case Item::Redo: webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_REDO); break;
    case Item::Cut: webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_CUT); break;
    case Item::Copy: webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_COPY); break;
    case Item::Paste: webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_PASTE); break;
    case Item::SelectAll: webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_SELECT_ALL); break;
    case Item::Back: webkit_web_view_go_back(view); break;
    case Item::Forward: webkit_web_view_go_forward(view); break;
    case Item::Reload: webkit_web_view_reload(view); break;
    case Item::SavePage: downloads::savePage(view, parent); break;
    case Item::Separator: break;
    }
}

bool enabled(Item item, WebKitWebView* view)
{
    switch (item) {
    case Item::Back: return webkit_web_view_can_go_back(view);
    case Item::Forward: return webkit_web_view_can_go_forward(view);
    default: return true;
    }
}

}  // namespace

std::vector<Item> itemsFor(const Target& t)
{
    std::vector<Item> items;
    if (t.link)
        append(items, {Item::OpenLink, Item::CopyLink});
    if (t.image)
        append(items, {Item::CopyImageAddress});
    if (t.media)
        append(items, {Item::CopyMediaAddress});
    if (t.editable) {
        append(items, {Item::Undo, Item::Redo});
        append(items, {Item::Cut, Item::Copy, Item::Paste});
        append(items, {Item::SelectAll});
    } else if (t.selection) {
        append(items, {Item::Copy});
    }
    if (isPageMenu(t)) {
        append(items, {Item::Back, Item::Forward, Item::Reload});
        append(items, {Item::SelectAll, Item::SavePage});
    }
    return items;
}

void show(WebKitWebView* view, WebKitHitTestResult* hit, QWidget* parent, const std::function<void(QMenu&)>& addOwn)
{
    Target target;
    target.link = webkit_hit_test_result_context_is_link(hit);
    target.image = webkit_hit_test_result_context_is_image(hit);
    target.media = webkit_hit_test_result_context_is_media(hit);
    target.editable = webkit_hit_test_result_context_is_editable(hit);
    target.selection = webkit_hit_test_result_context_is_selection(hit);

    auto* menu = new QMenu(parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The result outlives the engine's signal while the menu is open.
    g_object_ref(hit);
    g_object_ref(view);
    QObject::connect(menu, &QObject::destroyed, [hit, view] {
        g_object_unref(hit);
        g_object_unref(view);
    });
    for (Item item : itemsFor(target)) {
        if (item == Item::Separator) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromUtf8(textOf(item)));
        action->setEnabled(enabled(item, view));
        QObject::connect(action, &QAction::triggered, menu, [item, view, hit, parent] { run(item, view, hit, parent); });
    }
    if (isPageMenu(target) && addOwn)
        addOwn(*menu);
    menu->popup(QCursor::pos());
}

}  // namespace browsing::webkitgtk::contextmenu
