#pragma once
// Page status feedback: what web view events 0 to 7 show in the status bar, the page
// progress bar, the window caption and the address box.

#include "browsing/webview.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace browsing {

namespace status {

QString navigating(const QString& address);  // "正在行动中“" + address + "”"
QString progress(int percent);               // "还有" + percent + "%"
QString finished(const QString& title);      // "完毕!(" + title + ")"
inline constexpr char16_t kNavigationDone[] = u"行动完毕！";
inline constexpr char16_t kBuffering[] = u"正在缓冲中";
inline constexpr char16_t kLoadDone[] = u"完毕！";
inline constexpr char16_t kDocumentDone[] = u"就这样吧！";

// The view's events that the feedback shows, numbered as the view numbers them.
enum class Event {
    NavigationStarting = 0,
    NavigationCompleted = 1,
    LoadStarted = 2,
    LoadProgress = 3,
    LoadFinished = 4,
    DocumentComplete = 5,
    StatusTextChanged = 6,
    TitleChanged = 7,
};

// What the view reports when an event comes.
struct Report {
    QString address;
    QString title;
    QString statusText;
};
Report reportOf(const WebView& view);

// What an event changes; what it leaves alone is empty.
struct Change {
    QStringList statusTexts;  // written in this order, the last one stays
    std::optional<QString> caption;
    std::optional<int> progressValue;
    std::optional<bool> progressVisible;  // shown before the value is set, hidden after the texts
    std::optional<QString> addressText;   // the address box's text; its list stays
    friend bool operator==(const Change&, const Change&) = default;
};

// What an event of the view shows; percent is a progress report's.
Change show(Event event, const Report& view, int percent = 0);

// Routes events 0..7 of a view to what applies their changes; events 8 and 9 are left to a
// subclass.
class Feedback : public WebViewEvents {
public:
    using Apply = std::function<void(const Change&)>;
    Feedback(const WebView& view, Apply apply) : m_view(view), m_apply(std::move(apply)) {}

    bool navigationStarting() override { return show(Event::NavigationStarting), true; }
    void navigationCompleted() override { show(Event::NavigationCompleted); }
    void loadStarted() override { show(Event::LoadStarted); }
    void loadProgress(int percent) override { show(Event::LoadProgress, percent); }
    void loadFinished() override { show(Event::LoadFinished); }
    void documentComplete() override { show(Event::DocumentComplete); }
    void statusTextChanged() override { show(Event::StatusTextChanged); }
    void titleChanged() override { show(Event::TitleChanged); }

protected:
    // Whether events are shown now.
    virtual bool active() const { return true; }

private:
    void show(Event event, int percent = 0)
    {
        if (active())
            m_apply(status::show(event, reportOf(m_view), percent));
    }

    const WebView& m_view;
    Apply m_apply;
};

}  // namespace status
}  // namespace browsing
