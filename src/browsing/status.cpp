#include "browsing/status.h"

#include "browsing/webview.h"

#include <QComboBox>
#include <QProgressBar>

#include <algorithm>

namespace browsing::status {

QString navigating(const QString& address) { return u"正在行动中“" + address + u"”"; }
QString progress(int percent) { return u"还有" + QString::number(percent) + u'%'; }
QString finished(const QString& title) { return u"完毕!(" + title + u')'; }

void show(Event event, const WebView& view, const Targets& t, int percent)
{
    switch (event) {
    case Event::NavigationStarting: t.setStatusText(navigating(view.address())); break;
    case Event::NavigationCompleted: t.setStatusText(QString::fromUtf16(kNavigationDone)); break;
    case Event::DownloadBegins: t.setStatusText(QString::fromUtf16(kBuffering)); break;
    case Event::DownloadProgress:
        if (percent > 0 && percent < 100)
            t.progressBar->setVisible(true);
        t.progressBar->setValue(std::clamp(percent, 0, 100));
        t.setStatusText(progress(percent));
        if (percent == 100) {
            t.setStatusText(finished(view.title()));
            t.progressBar->setVisible(false);
        }
        break;
    case Event::DownloadComplete: t.setStatusText(QString::fromUtf16(kDownloadDone)); break;
    case Event::DocumentComplete:
        t.setStatusText(QString::fromUtf16(kDocumentDone));
        t.addressBox->setEditText(view.address());
        break;
    case Event::StatusTextChanged: t.setStatusText(view.statusText()); break;
    case Event::TitleChanged: t.setCaption(view.title()); break;
    }
}

}  // namespace browsing::status
