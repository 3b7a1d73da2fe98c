// The view's events on their way out: what the feedback hears from a view, and the
// new-window redirect, which acts on the view itself.
#include "browsing/navigation.h"
#include "browsing/status.h"
#include "support/fakewebview.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

using testing_support::FakeWebView;

class Feedback : public testing::Test {
protected:
    void SetUp() override
    {
        view.setEvents(&routes);
        view.currentTitleText = QStringLiteral("当前页");
        view.currentUrl = QStringLiteral("http://127.0.0.1/now");
    }
    QWidget parent;
    FakeWebView view{&parent};
    QList<browsing::status::Change> changes;
    browsing::status::Feedback routes{view, [this](const browsing::status::Change& c) { changes.append(c); }};
};

// Each event reaches what applies it once, with what the view reports at that moment: the
// address the event concerns, not the one the view shows.
TEST_F(Feedback, EventsCarryTheViewsReport)
{
    EXPECT_TRUE(view.raiseNavigationStarting(QStringLiteral("http://127.0.0.1/frame")));
    view.raiseDocumentComplete(QStringLiteral("http://127.0.0.1/top"));
    view.raiseLoadProgress(5, 0);
    view.raiseStatusTextChanged(QStringLiteral("http://127.0.0.1/hover"));
    view.raiseTitleChanged(QStringLiteral("新标题"));
    ASSERT_EQ(changes.size(), 5);
    using browsing::status::Event;
    const browsing::status::Report report{QStringLiteral("http://127.0.0.1/now"), QStringLiteral("当前页"), QString()};
    EXPECT_EQ(changes[0], browsing::status::show(Event::NavigationStarting, {QStringLiteral("http://127.0.0.1/frame"), {}, {}}));
    EXPECT_EQ(changes[1].addressText, QStringLiteral("http://127.0.0.1/top"));
    EXPECT_EQ(changes[2], browsing::status::show(Event::LoadProgress, report, 100));
    EXPECT_EQ(changes[3].statusTexts, QStringList{QStringLiteral("http://127.0.0.1/hover")});
    EXPECT_EQ(changes[4].caption, QStringLiteral("新标题"));
}

TEST(NewWindow, RedirectKeepsHttpLinksInThisView)
{
    struct Case {
        QString status;
        bool engineOpens;
        QStringList navigations;
    };
    const Case cases[] = {
        {QString(), true, {}},
        {QStringLiteral("http://127.0.0.1/x"), false, {QStringLiteral("http://127.0.0.1/x")}},
        // Secure links stay in this view too.
        {QStringLiteral("https://127.0.0.1/y"), false, {QStringLiteral("https://127.0.0.1/y")}},
        {QStringLiteral("HTTP://127.0.0.1/z"), false, {}},
        {QStringLiteral("javascript:void(0)"), false, {}},
    };
    QWidget parent;
    for (const Case& c : cases) {
        FakeWebView v(&parent);
        v.raiseStatusTextChanged(c.status);
        EXPECT_EQ(browsing::newWindowRedirect(v), c.engineOpens) << c.status.toStdString();
        EXPECT_EQ(v.navigations, c.navigations);
    }
}

}  // namespace
