#pragma once
// Downloads on Qt WebEngine, the page itself saved included: the page core asks where, and its download
// window follows the engine's request.

#include "browsing/page/port.h"

#include <QWebEngineDownloadRequest>

namespace browsing::webengine::downloads {

// Handles a download the engine asks for.
void start(QWebEngineDownloadRequest* download, page::Reports& reports);

// Why a download failed, in the core's terms.
page::DownloadFailure failureOf(QWebEngineDownloadRequest::DownloadInterruptReason reason);

}  // namespace browsing::webengine::downloads
