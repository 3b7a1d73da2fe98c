#pragma once
// Downloads on Qt WebEngine, "另存为" included: ask where to save, then the download's own
// window (pageui/downloads) follows the engine's request.

#include <QString>
#include <QWebEngineDownloadRequest>

class QWidget;

namespace browsing::webengine::downloads {

// Handles a download the engine asks for; `owner` is the window the dialogs belong to.
void start(QWebEngineDownloadRequest* download, QWidget* owner);

// Why a download failed.
QString failureText(QWebEngineDownloadRequest::DownloadInterruptReason reason);

}  // namespace browsing::webengine::downloads
