/*
 * Translates between the engine's context-menu request and the page core's menu terms. targetOf
 * reads what lies under the click into a MenuTarget of flags. actionOf maps each core menu item to
 * the QWebEnginePage action that carries it out. The two functions are independent and keep no
 * state.
 */
#include "browsing/webengine/contextmenu.h"

#include <QWebEngineContextMenuRequest>

namespace browsing::webengine::contextmenu {

using page::MenuItem;
using Page = QWebEnginePage;

page::MenuTarget targetOf(const QWebEngineContextMenuRequest& request)
{
    page::MenuTarget target;
    target.link = request.linkUrl().isValid() && !request.linkUrl().isEmpty();
    // Image and media both come from the single media type, so at most one of them is true; video
    // and audio both count as media.
    target.image = request.mediaType() == QWebEngineContextMenuRequest::MediaTypeImage;
    target.media = request.mediaType() == QWebEngineContextMenuRequest::MediaTypeVideo
                   || request.mediaType() == QWebEngineContextMenuRequest::MediaTypeAudio;
    // The editable and selection flags are set apart from the media type, so a click can mark, for
    // example, an image and a selection at once.
    target.editable = request.isContentEditable();
    target.selection = !request.selectedText().isEmpty();
    return target;
}

QWebEnginePage::WebAction actionOf(MenuItem item)
{
    switch (item) {
    case MenuItem::OpenLink: return Page::OpenLinkInThisWindow;
    case MenuItem::CopyLink: return Page::CopyLinkToClipboard;
    case MenuItem::SaveLink: return Page::DownloadLinkToDisk;
    case MenuItem::SaveImage: return Page::DownloadImageToDisk;
    case MenuItem::CopyImage: return Page::CopyImageToClipboard;
    case MenuItem::CopyImageAddress: return Page::CopyImageUrlToClipboard;
    case MenuItem::PlayPause: return Page::ToggleMediaPlayPause;
    case MenuItem::Mute: return Page::ToggleMediaMute;
    case MenuItem::Loop: return Page::ToggleMediaLoop;
    case MenuItem::ShowControls: return Page::ToggleMediaControls;
    case MenuItem::CopyMediaAddress: return Page::CopyMediaUrlToClipboard;
    case MenuItem::SaveMedia: return Page::DownloadMediaToDisk;
    case MenuItem::Undo: return Page::Undo;
    case MenuItem::Redo: return Page::Redo;
    case MenuItem::Cut: return Page::Cut;
    case MenuItem::Copy: return Page::Copy;
    case MenuItem::Paste: return Page::Paste;
    case MenuItem::PastePlain: return Page::PasteAndMatchStyle;
    case MenuItem::SelectAll: return Page::SelectAll;
    case MenuItem::Back: return Page::Back;
    case MenuItem::Forward: return Page::Forward;
    case MenuItem::Reload: return Page::Reload;
    case MenuItem::SavePage: return Page::SavePage;
    case MenuItem::ExitFullScreen: return Page::ExitFullScreen;
    // Find and Separator leave the switch and get NoWebAction, as would any item the switch does
    // not name.
    case MenuItem::Find:
    case MenuItem::Separator: break;
    }
    return Page::NoWebAction;
}

}  // namespace browsing::webengine::contextmenu
