#include "browsing/webengine/page.h"

#include "browsing/navigation.h"
#include "browsing/webengine/blocking.h"

#include <QCoreApplication>

namespace browsing::webengine {
namespace {

// The engine asks before a page with unsaved changes is left through a confirm carrying
// this text of its own.
const char kLeaveQuestion[] = "Are you sure you want to leave this page? Changes that you made may not be saved.";

bool isLeaveQuestion(const QString& message)
{
    return message == QLatin1String(kLeaveQuestion)
           || message == QCoreApplication::translate("QWebEnginePage", kLeaveQuestion);
}

// A page for a window the engine asked to open on its own: the first address it is sent
// to goes to the desktop's default browser, then the page goes away.
class ExternalWindowPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override
    {
        if (!m_opened && url.isValid() && !url.isEmpty()) {
            m_opened = true;
            openInDefaultBrowser(url);
        }
        deleteLater();
        return false;
    }

private:
    bool m_opened = false;
};

page::FileChoice::Mode modeOf(QWebEnginePage::FileSelectionMode mode)
{
    switch (mode) {
    case QWebEnginePage::FileSelectOpenMultiple: return page::FileChoice::Many;
    case QWebEnginePage::FileSelectUploadFolder: return page::FileChoice::Folder;
    case QWebEnginePage::FileSelectSave: return page::FileChoice::Save;
    default: return page::FileChoice::One;
    }
}

}  // namespace

Page::Page(QWebEngineProfile* profile, Reports reports, QObject* parent)
    : QWebEnginePage(profile, parent), m_reports(std::move(reports))
{
}

bool Page::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame)
{
    const bool go = m_reports().navigationRequested(url.toString());
    if (go && isMainFrame)
        blocking::hideOn(this, url);
    return go;
}

// The engine asks only for a window a user's click or key asked for: it refuses those a page
// asks for by itself.
QWebEnginePage* Page::createWindow(WebWindowType)
{
    if (!m_reports().newWindowRequested(true))
        return nullptr;
    return new ExternalWindowPage(profile(), this);
}

void Page::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
                                    const QString& sourceID)
{
    if (!m_reports().scriptMessage(message))
        QWebEnginePage::javaScriptConsoleMessage(level, message, lineNumber, sourceID);
}

QStringList Page::chooseFiles(FileSelectionMode mode, const QStringList& oldFiles, const QStringList& acceptedMimeTypes)
{
    return m_reports().chooseFiles({modeOf(mode), acceptedMimeTypes, oldFiles});
}

void Page::javaScriptAlert(const QUrl& securityOrigin, const QString& message)
{
    m_reports().alert(securityOrigin, message);
}

bool Page::javaScriptConfirm(const QUrl& securityOrigin, const QString& message)
{
    if (isLeaveQuestion(message))
        return m_reports().confirmLeaving();
    return m_reports().confirm(securityOrigin, message);
}

bool Page::javaScriptPrompt(const QUrl& securityOrigin, const QString& message, const QString& defaultValue,
                            QString* result)
{
    const auto value = m_reports().prompt(securityOrigin, message, defaultValue);
    if (value)
        *result = *value;
    return value.has_value();
}

}  // namespace browsing::webengine
