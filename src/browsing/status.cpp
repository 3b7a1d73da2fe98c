/*
 * Maps a web view's events to changes in the status bar, progress bar, caption and address box.
 * show is a pure function: given the event, a report of the view and a percent, it returns a
 * Change, which Feedback hands to its apply callback.
 */
#include "browsing/status.h"

#include "browsing/webview.h"

#include <algorithm>

namespace browsing::status {

QString navigating(const QString& address) { return u"正在行动中“" + address + u"”"; }
QString progress(int percent) { return u"还有" + QString::number(percent) + u'%'; }
QString finished(const QString& title) { return u"完毕!(" + title + u')'; }

Report reportOf(const WebView& view) { return {view.address(), view.title(), view.statusText()}; }

Change show(Event event, const Report& view, int percent)
{
    Change c;
    switch (event) {
    case Event::NavigationStarting: c.statusTexts = {navigating(view.address)}; break;
    case Event::NavigationCompleted: c.statusTexts = {QString::fromUtf16(kNavigationDone)}; break;
    case Event::LoadStarted: c.statusTexts = {QString::fromUtf16(kBuffering)}; break;
    case Event::LoadProgress:
        // 0 and below leave the bar as it is; 100 writes its text and replaces it at once.
        if (percent > 0 && percent < 100)
            c.progressVisible = true;
        // Clamped even when visibility is untouched: -5 sets 0 and 150 sets 100, while the status
        // text still shows the raw number.
        c.progressValue = std::clamp(percent, 0, 100);
        c.statusTexts = {progress(percent)};
        if (percent == 100) {
            c.statusTexts.append(finished(view.title));
            c.progressVisible = false;
        }
        break;
    case Event::LoadFinished: c.statusTexts = {QString::fromUtf16(kLoadDone)}; break;
    case Event::DocumentComplete:
        c.statusTexts = {QString::fromUtf16(kDocumentDone)};
        // Only a completed document writes the address box.
        c.addressText = view.address;
        break;
    case Event::StatusTextChanged: c.statusTexts = {view.statusText}; break;
    case Event::TitleChanged: c.caption = view.title; break;
    }
    return c;
}

}  // namespace browsing::status
