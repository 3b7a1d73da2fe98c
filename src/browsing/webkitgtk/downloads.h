#pragma once
// Downloads and "另存为" on WebKitGTK, in the download's own window (pageui/downloads).

class QWidget;
typedef struct _WebKitDownload WebKitDownload;
typedef struct _WebKitWebView WebKitWebView;

namespace browsing::webkitgtk::downloads {

// Follows a download the engine started: asks where to save it when the engine asks for a
// destination, then shows its progress.
void start(WebKitDownload* download, QWidget* owner);

// Asks where to save the page shown, then saves it as one file (MHTML).
void savePage(WebKitWebView* view, QWidget* owner);

}  // namespace browsing::webkitgtk::downloads
