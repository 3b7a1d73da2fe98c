#pragma once
// Downloads on WebKitGTK, the page itself saved included: the page core asks where, and its download
// window follows the engine's download.

#include <memory>

typedef struct _WebKitDownload WebKitDownload;
typedef struct _WebKitWebView WebKitWebView;

namespace browsing::page {
class Reports;
}

namespace browsing::webkitgtk::downloads {

// The page core's reports while the view lives; null once it has gone.
using LiveReports = std::shared_ptr<page::Reports*>;

// Handles a download the engine started for the page.
void start(WebKitDownload* download, const LiveReports& reports);

// Saves the page as one MHTML file, the one form the engine writes.
void savePage(WebKitWebView* view, page::Reports& reports);

}  // namespace browsing::webkitgtk::downloads
