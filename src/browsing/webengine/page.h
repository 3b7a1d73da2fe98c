#pragma once
// The engine's page as the program drives it: navigations, new windows, script dialogs, file
// choosers and the core's script messages go to the page core.

#include "browsing/page/port.h"

#include <QWebEnginePage>

#include <functional>

namespace browsing::webengine {

class Page : public QWebEnginePage {
public:
    using Reports = std::function<page::Reports&()>;
    Page(QWebEngineProfile* profile, Reports reports, QObject* parent);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
                                  const QString& sourceID) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                            const QStringList& acceptedMimeTypes) override;
    void javaScriptAlert(const QUrl& securityOrigin, const QString& message) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& message) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& message, const QString& defaultValue,
                          QString* result) override;

private:
    Reports m_reports;
};

}  // namespace browsing::webengine
