/*
 * Maps WebKit's hit test onto the core's menu target, and carries out the menu items the engine
 * can do itself, from editing commands to opening or copying the clicked link, image or media
 * address.
 */
#include "browsing/webkitgtk/contextmenu.h"

#include <QClipboard>
#include <QGuiApplication>

#include <webkit2/webkit2.h>

namespace browsing::webkitgtk::contextmenu {
namespace {

using page::MenuItem;

// The hit test's addresses are null where the click had none, and nothing is copied then.
void copy(const char* text)
{
    if (text)
        QGuiApplication::clipboard()->setText(QString::fromUtf8(text));
}

}  // namespace

page::MenuTarget targetOf(WebKitHitTestResult* hit)
{
    page::MenuTarget target;
    // The flags are independent of one another: a linked image sets both link and image.
    target.link = webkit_hit_test_result_context_is_link(hit);
    target.image = webkit_hit_test_result_context_is_image(hit);
    target.media = webkit_hit_test_result_context_is_media(hit);
    target.editable = webkit_hit_test_result_context_is_editable(hit);
    target.selection = webkit_hit_test_result_context_is_selection(hit);
    return target;
}

bool offers(MenuItem item)
{
    // Returns true for these fourteen items and false for every other.
    switch (item) {
    case MenuItem::OpenLink:
    case MenuItem::CopyLink:
    case MenuItem::CopyImageAddress:
    case MenuItem::CopyMediaAddress:
    case MenuItem::Undo:
    case MenuItem::Redo:
    case MenuItem::Cut:
    case MenuItem::Copy:
    case MenuItem::Paste:
    case MenuItem::SelectAll:
    case MenuItem::Back:
    case MenuItem::Forward:
    case MenuItem::Reload:
    case MenuItem::SavePage: return true;
    default: return false;
    }
}

// Items outside these cases are ignored. OpenLink loads the link in this same view.
void run(MenuItem item, WebKitWebView* view, WebKitHitTestResult* hit)
{
    switch (item) {
    case MenuItem::OpenLink: webkit_web_view_load_uri(view, webkit_hit_test_result_get_link_uri(hit)); break;
    case MenuItem::CopyLink: copy(webkit_hit_test_result_get_link_uri(hit)); break;
    case MenuItem::CopyImageAddress: copy(webkit_hit_test_result_get_image_uri(hit)); break;
    case MenuItem::CopyMediaAddress: copy(webkit_hit_test_result_get_media_uri(hit)); break;
    case MenuItem::Undo: webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_UNDO); break;
    case MenuItem::Redo: webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_REDO); break;
    case MenuItem::Cut: webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_CUT); break;
    case MenuItem::Copy: webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_COPY); break;
    case MenuItem::Paste: webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_PASTE); break;
    case MenuItem::SelectAll: webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_SELECT_ALL); break;
    default: break;
    }
}

}  // namespace browsing::webkitgtk::contextmenu
