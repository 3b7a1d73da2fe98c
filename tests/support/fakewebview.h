#pragma once
// The web view's test double: records what the program asks of it and lets a test raise
// any of the ten events.

#include "browsing/webview.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

namespace testing_support {

class FakeWebView final : public browsing::WebView {
public:
    explicit FakeWebView(QWidget* parent);
    ~FakeWebView() override { delete m_widget; }  // gone already when its parent went first

    QWidget* widget() override { return m_widget; }
    void navigate(const QString& address) override;
    void command(browsing::Command command) override
    {
        commands.push_back(command);
        log.append(QStringLiteral("command %1").arg(static_cast<int>(command)));
    }

    // What the program did, in order.
    QStringList navigations;
    std::vector<browsing::Command> commands;
    QStringList log;
    // Called at each navigate, so a test can look at the window at that moment.
    std::function<void(const QString&)> onNavigate;

    QString currentUrl;
    // What encodedAddress gives; the current address when null.
    QString encodedUrl;
    QString encodedAddress() const override { return encodedUrl.isNull() ? currentUrl : encodedUrl; }
    QString currentTitleText;

    // The ten events, raised as an engine raises them (0 navigation starting .. 9 new window).
    using WebView::raiseNavigationStarting;
    using WebView::raiseNavigationCompleted;
    using WebView::raiseLoadStarted;
    using WebView::raiseLoadProgress;
    using WebView::raiseLoadFinished;
    using WebView::raiseDocumentComplete;
    using WebView::raiseStatusTextChanged;
    using WebView::raiseTitleChanged;
    using WebView::raiseCommandStateChanged;
    using WebView::raiseNewWindowRequested;

protected:
    void applyTextSize(int level) override { log.append(QStringLiteral("text size %1").arg(level)); }
    void applyOffline(bool offline) override { log.append(offline ? QStringLiteral("offline on") : QStringLiteral("offline off")); }
    QString currentAddress() const override { return currentUrl; }
    QString currentTitle() const override { return currentTitleText; }

private:
    QPointer<QWidget> m_widget;
};

// A factory for the main window that keeps a pointer to the double it made.
browsing::WebViewFactory fakeFactory(FakeWebView** made);

}  // namespace testing_support
