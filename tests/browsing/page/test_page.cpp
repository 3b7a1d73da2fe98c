// The page core against a port that records what it is asked and reports what a test tells
// it: the ten events it raises from the engine's reports, the commands and their guards,
// find in page, the context menu, and the questions a page asks once.
#include "browsing/frames.h"
#include "browsing/page/page.h"
#include "browsing/page/texts.h"
#include "browsing/site.h"

#include "support/modal.h"
#include "support/printing.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPageLayout>
#include <QPageRanges>
#include <QPrinter>
#include <QTest>
#include <QWidget>

#include "support/answer.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

namespace page = browsing::page;
using browsing::Command;
using page::MenuItem;
using testing_support::Answer;
using testing_support::ModalAnswers;

namespace {

// An engine that does what it is asked only in its log.
class FakePort final : public page::Port {
public:
    // Every acting call on the port appends one line here. Tests compare the whole list, filter it
    // by a prefix such as "load", or check only its last entry, so each entry starts with a fixed
    // word.
    QStringList log;
    // One string answers address(), encodedAddress() and loadingAddress() alike, so a test sets a
    // single value for all three. When it is empty, the core sees no document.
    QString location;
    QString titleText;
    // These are what canGoBack() and canGoForward() report. Tests flip them just before
    // historyChanged() or loadCommitted() to make the core report a change in command state.
    bool back = false;
    bool forward = false;
    // offers() checks membership in this set, so it decides which engine items the core may put in
    // a context menu.
    std::set<MenuItem> offered;
    QStringList scripts;

    // Exposes the protected reports() so a test can act as the engine calling back into the page
    // core.
    page::Reports& tell() { return reports(); }

    QWidget* content() override { return &m_content; }
    // When true, whenReady() keeps the callback in becomesReady instead of running it. A test can
    // then hold the page in its not-yet-ready state and release it by calling becomesReady itself.
    bool readyLater = false;
    std::function<void()> becomesReady;
    void whenReady(std::function<void()> ready) override
    {
        if (readyLater)
            becomesReady = std::move(ready);
        else
            ready();
    }
    void load(const QString& address) override { log.append(QStringLiteral("load ") + address); }
    void stop() override { log.append(QStringLiteral("stop")); }
    void reload() override { log.append(QStringLiteral("reload")); }
    void goBack() override { log.append(QStringLiteral("back")); }
    void goForward() override { log.append(QStringLiteral("forward")); }
    bool canGoBack() const override { return back; }
    bool canGoForward() const override { return forward; }
    // The factor is formatted with QString::arg, so a zoom of 1.5 logs "zoom 1.5".
    void setZoom(double factor) override { log.append(QStringLiteral("zoom %1").arg(factor)); }
    void setOffline(bool offline) override { log.append(offline ? QStringLiteral("offline") : QStringLiteral("online")); }
    QString address() const override { return location; }
    QString encodedAddress() const override { return location; }
    QString title() const override { return titleText; }
    QString loadingAddress() const override { return location; }
    // Both flags become suffixes. find("apple", false, true) logs "find apple again", and
    // find("x", true, false) logs "find x back". This lets the find test tell a first search from
    // a repeated step.
    void find(const QString& text, bool backward, bool again) override
    {
        log.append(QStringLiteral("find %1%2%3").arg(text, backward ? QStringLiteral(" back") : QString(),
                                                     again ? QStringLiteral(" again") : QString()));
    }
    void endFind() override { log.append(QStringLiteral("end find")); }
    // No printing happens here: the PDF is empty and printTo() fails. The command cases only check
    // that print commands leave the log untouched when there is no document or the page fills the
    // screen.
    QByteArray printToPdf(const QPageLayout&, const QPageRanges&) override { return {}; }
    bool printTo(QPrinter&) override { return false; }
    void savePage() override { log.append(QStringLiteral("save")); }
    // The frame test looks for "post(" in the script the core injects, so the core builds its
    // reporting call from this name.
    QString messenger() const override { return QStringLiteral("post"); }
    void addScript(const QString& source) override { scripts.append(source); }
    void runScript(const QString& source) override { log.append(QStringLiteral("run ") + source); }
    // Only the address is logged; the page text the core generates is dropped, so tests see which
    // address the core's own page was made for.
    void showPageOfOwn(const QString&, const QString& address) override { log.append(QStringLiteral("own page ") + address); }
    // The core gets back m_fullScreen as the widget to show the page in while it fills the screen.
    QWidget* enterFullScreen() override
    {
        log.append(QStringLiteral("enter full screen"));
        return &m_fullScreen;
    }
    // Detaching the widget from whatever parent the core gave it leaves it owned only by this
    // port, which destroys it as a member.
    void leaveFullScreen() override
    {
        log.append(QStringLiteral("leave full screen"));
        m_fullScreen.setParent(nullptr);
    }
    void exitFullScreen() override { log.append(QStringLiteral("exit full screen")); }
    void focusPage() override {}
    // Answers from the offered set, so each test chooses exactly which engine items exist.
    bool offers(MenuItem item) const override { return offered.contains(item); }
    // The item is logged as its integer enum value. The menu test builds the same string from
    // MenuItem::CopyLink to match it.
    void runMenuItem(MenuItem item) override { log.append(QStringLiteral("menu %1").arg(static_cast<int>(item))); }

private:
    // This widget is returned by content(). It lives as long as the port, which the page owns
    // through the unique_ptr made in portOf.
    QWidget m_content;
    QWidget m_fullScreen;
};

// What the window's handlers hear, in order.
class Heard final : public browsing::WebViewEvents {
public:
    // The reference lets each event read the view's state at the moment it fires. For example, "0
    // " is followed by whatever address() returns while navigation starts.
    explicit Heard(const browsing::WebView& view) : m_view(view) {}
    // Each entry starts with the event's number, 0 to 9, followed by the text the view held at
    // that moment. Tests compare the whole list in order.
    QStringList events;
    // The comma operator appends, then yields true, so the handler always lets navigation go
    // ahead.
    bool navigationStarting() override { return events.append(QStringLiteral("0 ") + m_view.address()), true; }
    void navigationCompleted() override { events.append(QStringLiteral("1 ") + m_view.address()); }
    void loadStarted() override { events.append(QStringLiteral("2")); }
    void loadProgress(int percent) override { events.append(QStringLiteral("3 %1").arg(percent)); }
    void loadFinished() override { events.append(QStringLiteral("4")); }
    void documentComplete() override { events.append(QStringLiteral("5 ") + m_view.address()); }
    void statusTextChanged() override { events.append(QStringLiteral("6 ") + m_view.statusText()); }
    void titleChanged() override { events.append(QStringLiteral("7 ") + m_view.title()); }
    // The command's enum value and the flag are printed as integers. In these tests Back appears
    // as 1 and Forward as 0, so "8 1 1" means Back became enabled.
    void commandStateChanged(Command command, bool enabled) override
    {
        events.append(QStringLiteral("8 %1 %2").arg(static_cast<int>(command)).arg(enabled));
    }
    // Refuses every new window. The tests expect this false to come back unchanged as the result
    // of the engine's newWindowRequested(true).
    bool newWindowRequested() override { return events.append(QStringLiteral("9")), false; }

private:
    // This must outlive the Heard object. Fixture declares page before heard, which keeps that
    // order.
    const browsing::WebView& m_view;
};

// Makes `port` the page's (the fixture keeps the pointer to look at it).
page::Page::PortMaker portOf(FakePort* port)
{
    // The parent widget is ignored and the raw pointer is wrapped, so the page becomes the port's
    // owner. The caller's copy of the pointer stays usable only while the page lives.
    return [port](QWidget*) { return std::unique_ptr<page::Port>(port); };
}

// Member order matters: the port exists before the page takes it, and heard binds to an already
// built page. The constructor then routes the page's events to heard.
struct Fixture {
    FakePort* port = new FakePort;
    page::Page page {portOf(port), nullptr};
    Heard heard {page};
    Fixture() { page.setEvents(&heard); }
    page::Reports& engine() { return port->tell(); }
};

}  // namespace

TEST(PageLoads, TheEnginesReportsBecomeTheTenEvents)
{
    Fixture f;
    f.port->location = QStringLiteral("http://127.0.0.1/a");
    // The handler's true comes back as the engine's answer, and event 0 shows the address the port
    // reports.
    EXPECT_TRUE(f.engine().navigationRequested(QStringLiteral("http://127.0.0.1/a")));
    f.engine().loadStarted();
    f.engine().loadProgressed(10);
    f.engine().loadProgressed(10);  // a repeat is not shown again
    f.port->back = true;
    // With back now true, committing a load reports Back enabled ("8 1 1") before
    // navigationCompleted ("1 ...") in the expected list.
    f.engine().loadCommitted();
    // The title event shows the reported text even though the port's titleText stays empty, so the
    // page answers title() from what the engine reported.
    f.engine().titleChanged(QStringLiteral("标题"));
    // Hovering the same link twice yields one "6 ..." entry: the status text is reported only when
    // it changes.
    f.engine().linkHovered(QStringLiteral("http://127.0.0.1/b"));
    f.engine().linkHovered(QStringLiteral("http://127.0.0.1/b"));
    f.engine().loadProgressed(100);
    // One finished load raises two events: "4" for the load, then "5 <address>" for the document.
    f.engine().loadFinished();
    // Only a request marked true reaches the handler; it appends "9", and the handler's false is
    // returned.
    EXPECT_FALSE(f.engine().newWindowRequested(true));
    EXPECT_EQ(f.heard.events, QStringList({QStringLiteral("0 http://127.0.0.1/a"), QStringLiteral("2"), QStringLiteral("3 10"),
                                           QStringLiteral("8 1 1"), QStringLiteral("1 http://127.0.0.1/a"),
                                           QStringLiteral("7 标题"), QStringLiteral("6 http://127.0.0.1/b"),
                                           QStringLiteral("3 100"), QStringLiteral("4"),
                                           QStringLiteral("5 http://127.0.0.1/a"), QStringLiteral("9")}));
}

TEST(PageLoads, AFirstPageWaitsUntilTheEngineIsReadyThenTheLastAddressLoads)
{
    auto* port = new FakePort;
    port->readyLater = true;
    page::Page page {portOf(port), nullptr};
    // Neither address is loaded yet: the port is not ready. Only the last one is kept to load
    // later.
    page.navigate(QStringLiteral("http://127.0.0.1/initial"));
    page.navigate(QStringLiteral("http://127.0.0.1/home page"));
    EXPECT_TRUE(port->log.filter(QStringLiteral("load")).isEmpty());
    // Meanwhile the address waiting is the page's (a view of the source asks for it).
    port->location = QStringLiteral("about:blank");
    // While waiting, the page reports its own pending address rather than the port's, and the
    // encoded form escapes the blank: "home page" becomes "home%20page".
    EXPECT_EQ(page.encodedAddress(), QStringLiteral("http://127.0.0.1/home%20page"));
    EXPECT_EQ(page.address(), QStringLiteral("http://127.0.0.1/home page"));
    ASSERT_TRUE(port->becomesReady);
    // Running the stored callback loads only the second address; the first is never sent to the
    // port.
    port->becomesReady();
    EXPECT_EQ(port->log.filter(QStringLiteral("load")), QStringList{QStringLiteral("load http://127.0.0.1/home page")});
    // Once ready, the page answers from the port again, which now reports about:blank.
    EXPECT_EQ(page.encodedAddress(), QStringLiteral("about:blank"));
    page.navigate(QStringLiteral("http://127.0.0.1/next"));
    // After readiness, a navigation goes straight to the port.
    EXPECT_EQ(port->log.last(), QStringLiteral("load http://127.0.0.1/next"));
}

TEST(PageLoads, AWindowAPageAsksForByItselfOpensNowhere)
{
    Fixture f;
    // A window requested without the true flag is refused at once, and the handler is never
    // called.
    EXPECT_FALSE(f.engine().newWindowRequested(false));
    EXPECT_TRUE(f.heard.events.isEmpty()) << "the window's handler is not even asked";
    EXPECT_FALSE(f.engine().newWindowRequested(true));  // the handler's answer
    EXPECT_EQ(f.heard.events, QStringList{QStringLiteral("9")});
}

TEST(PageLoads, AFailedLoadShowsAPageOfOurOwnAndRefreshTriesTheAddressAgain)
{
    Fixture f;
    // The address holds percent-escapes and angle brackets. The asserts below show it reaches
    // showPageOfOwn and the later load exactly as given.
    const QString address = QStringLiteral("http://127.0.0.1:9/%E4%B8%AD?a=<b>");
    // A failure with an address is handled by the core, which returns true and shows its own page
    // for that address.
    EXPECT_TRUE(f.engine().loadFailed(address, page::LoadFailure::ConnectionRefused));
    EXPECT_EQ(f.port->log.last(), QStringLiteral("own page ") + address);
    // Refresh after the core's own page loads the failed address again instead of asking the port
    // to reload, since the engine shows the core's page, not the one that failed.
    f.page.command(browsing::Refresh);
    EXPECT_EQ(f.port->log.last(), QStringLiteral("load ") + address);
    // Once the user has gone elsewhere, 刷新 reloads what the engine shows.
    EXPECT_TRUE(f.engine().loadFailed(address, page::LoadFailure::HostNotFound));
    f.page.navigate(QStringLiteral("http://127.0.0.1/elsewhere"));
    // After a navigation elsewhere, the failed address is no longer remembered, so Refresh falls
    // back to the port's reload.
    f.page.command(browsing::Refresh);
    EXPECT_EQ(f.port->log.last(), QStringLiteral("reload"));
    EXPECT_FALSE(f.engine().loadFailed(QString(), page::LoadFailure::Other)) << "no address, nothing to say";
}

TEST(PageLoads, AStoppedLoadNeverReachesAHundred)
{
    Fixture f;
    f.engine().loadStarted();
    f.engine().loadProgressed(40);
    // After Stop, a late 100 from the engine is dropped, so the events end at "3 40".
    f.page.command(browsing::Stop);
    f.engine().loadProgressed(100);
    EXPECT_EQ(f.heard.events, QStringList({QStringLiteral("2"), QStringLiteral("3 40")}));
    EXPECT_EQ(f.port->log.last(), QStringLiteral("stop"));
    // The next load is shown whole.
    f.engine().loadStarted();
    f.engine().loadProgressed(100);
    EXPECT_EQ(f.heard.events.last(), QStringLiteral("3 100"));
}

TEST(PageLoads, SubFramesReportThroughTheCoresScriptOnly)
{
    Fixture f;
    // Exactly one script is added while the page is built, before any test step runs.
    ASSERT_EQ(f.port->scripts.size(), 1);
    const QString script = f.port->scripts.constFirst();
    EXPECT_TRUE(script.contains(QStringLiteral("post("))) << "the port's messenger carries the reports";
    // The prefix is in the script; a message without it is the page's own.
    const qsizetype at = script.indexOf(QStringLiteral("sorvane-frame-"));
    ASSERT_GE(at, 0);
    // The prefix runs from "sorvane-frame-" up to the next single quote, so the script holds it as
    // a quoted string.
    const QString prefix = script.mid(at, script.indexOf(u'\'', at) - at);
    // Without the prefix the message is not consumed and returns false, which leaves it to whoever
    // else reads the page's messages.
    EXPECT_FALSE(f.engine().scriptMessage(QStringLiteral("1 http://127.0.0.1/frame")));
    EXPECT_TRUE(f.engine().scriptMessage(prefix + QStringLiteral("1 http://127.0.0.1/frame")));
    EXPECT_TRUE(f.engine().scriptMessage(prefix + QStringLiteral("5 http://127.0.0.1/frame")));
    // A prefixed message "1 <url>" or "5 <url>" becomes the matching event. While the report is
    // handled, the view's address reads the frame's address, since the port's location is empty
    // here.
    EXPECT_EQ(f.heard.events, QStringList({QStringLiteral("1 http://127.0.0.1/frame"), QStringLiteral("5 http://127.0.0.1/frame")}));
}

TEST(PageLoads, BackAndForwardAreReportedWhenTheyChange)
{
    Fixture f;
    // With both flags false, matching the starting state, nothing is reported.
    f.engine().historyChanged();
    f.port->back = true;
    f.engine().historyChanged();
    // A repeat with nothing changed adds no event.
    f.engine().historyChanged();
    f.port->back = false;
    f.port->forward = true;
    f.engine().historyChanged();
    // When both flags change at once, Back's change ("8 1 0") is reported before Forward's ("8 0
    // 1").
    EXPECT_EQ(f.heard.events, QStringList({QStringLiteral("8 1 1"), QStringLiteral("8 1 0"), QStringLiteral("8 0 1")}));
}

struct CommandCase {
    const char* what;
    Command command;
    // The location is copied into the port before the command runs.
    QString location;  // empty: no document
    QStringList expected;
};

// gtest prints this label instead of the struct's bytes when a case fails.
void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.what; }

class PageCommands : public testing::TestWithParam<CommandCase> {};

TEST_P(PageCommands, GoToTheEngineAndActOnADocumentOnly)
{
    Fixture f;
    f.port->location = GetParam().location;
    // Clearing drops whatever the page did while being built, so only the command's own calls are
    // compared.
    f.port->log.clear();
    f.page.command(GetParam().command);
    EXPECT_EQ(f.port->log, GetParam().expected);
}

// Navigation commands reach the port whether or not there is a document. SaveAs acts only when the
// port reports an address. Print, PrintPreview and PageSetup with no document log nothing.
// EngineHome loads browsing::initialAddress().
INSTANTIATE_TEST_SUITE_P(Commands, PageCommands, testing::Values(
    CommandCase{"forward", browsing::Forward, {}, {QStringLiteral("forward")}},
    CommandCase{"back", browsing::Back, {}, {QStringLiteral("back")}},
    CommandCase{"the engine's home", browsing::EngineHome, {}, {QStringLiteral("load ") + browsing::initialAddress()}},
    CommandCase{"refresh", browsing::Refresh, {}, {QStringLiteral("reload")}},
    CommandCase{"stop", browsing::Stop, {}, {QStringLiteral("stop")}},
    CommandCase{"save with a page", browsing::SaveAs, QStringLiteral("http://127.0.0.1/"), {QStringLiteral("save")}},
    CommandCase{"save without", browsing::SaveAs, {}, {}},
    CommandCase{"print without", browsing::Print, {}, {}},
    CommandCase{"preview without", browsing::PrintPreview, {}, {}},
    CommandCase{"page setup without", browsing::PageSetup, {}, {}}));

TEST(PageCommands, NoPrintingWhileThePageIsOnTheWholeScreen)
{
    Fixture f;
    f.port->location = QStringLiteral("http://127.0.0.1/");
    ASSERT_TRUE(f.engine().fullScreenRequested(true));
    // A second request to fill the screen succeeds without a second "enter full screen" entry.
    EXPECT_TRUE(f.engine().fullScreenRequested(true)) << "already there";
    f.page.command(browsing::Print);
    f.page.command(browsing::PrintPreview);
    // The log holds only the entry into full screen: neither print command reached the port,
    // although a document is open.
    EXPECT_EQ(f.port->log, QStringList({QStringLiteral("enter full screen")}));
    EXPECT_TRUE(f.engine().fullScreenRequested(false));
    // Leaving twice returns false the second time, and the port is asked to leave only once.
    EXPECT_FALSE(f.engine().fullScreenRequested(false)) << "not there any more";
    EXPECT_EQ(f.port->log.last(), QStringLiteral("leave full screen"));
}

TEST(PageFind, StepsAreCountedWhenTheEngineCountsOnlyTheMatches)
{
    Fixture f;
    // The bar updates its count only while it is shown, so the page widget must be visible.
    f.page.widget()->show();  // the bar counts while it shows
    auto* field = f.page.widget()->findChild<QWidget*>(QStringLiteral("findBar"));
    ASSERT_NE(field, nullptr);
    // The page widget's first action opens the find bar. The test reaches the bar's line edit only
    // after triggering it.
    auto* action = f.page.widget()->actions().value(0);
    ASSERT_NE(action, nullptr);
    action->trigger();
    auto* text = field->findChild<QLineEdit*>();
    ASSERT_NE(text, nullptr);
    // Keys are typed one at a time; the last port call carries the whole text.
    QTest::keyClicks(text, QStringLiteral("apple"));
    EXPECT_EQ(f.port->log.last(), QStringLiteral("find apple"));
    // The engine reports no active match, only a total of 3, so the bar counts steps itself and
    // starts at 1.
    f.engine().found(0, 3);
    // The count label has no name, so it is found by its text: either the counted form or the
    // not-found text.
    const auto count = [&] {
        for (QLabel* label : field->findChildren<QLabel*>())
            if (label->text().contains(u'共') || label->text() == QStringLiteral("找不到"))
                return label->text();
        return QString();
    };
    EXPECT_EQ(count(), QStringLiteral("第 1 个，共 3 个"));
    // Return repeats the search forward, and the bar moves its own count from 1 to 2.
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(f.port->log.last(), QStringLiteral("find apple again"));
    EXPECT_EQ(count(), QStringLiteral("第 2 个，共 3 个"));
    // An engine that says which match is active is believed.
    f.engine().found(3, 3);
    EXPECT_EQ(count(), QStringLiteral("第 3 个，共 3 个"));
    // A total of zero shows the not-found text.
    f.engine().found(0, 0);
    EXPECT_EQ(count(), QStringLiteral("找不到"));
}

struct MenuCase {
    const char* what;
    page::MenuTarget target;
    // The engine items offered; expected lists the menu in order, with MenuItem::Separator for
    // each separator.
    std::set<MenuItem> offered;
    std::vector<MenuItem> expected;
};

void PrintTo(const MenuCase& c, std::ostream* out) { *out << c.what; }

class PageMenu : public testing::TestWithParam<MenuCase> {};

// The menu the core shows: the engine's items by what was clicked, and the program's own.
TEST_P(PageMenu, ShowsTheGroupsOfWhatWasClickedAndTheProgramsOwnItems)
{
    Fixture f;
    f.port->offered = GetParam().offered;
    // The menu is shown later through the event loop, so the test waits for a popup rather than
    // checking at once.
    f.engine().contextMenuRequested(GetParam().target, QPoint(10, 10));
    QMenu* menu = nullptr;
    if (GetParam().expected.empty()) {
        // With nothing expected, the test waits briefly and checks that no popup appeared at all;
        // no empty menu is shown.
        QTest::qWait(50);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu with nothing in it";
        return;
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
    std::vector<MenuItem> shown;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            shown.push_back(MenuItem::Separator);
            continue;
        }
        // Each action is mapped back to a MenuItem by comparing its text with itemText for every
        // value up to ExitFullScreen. Actions with empty text match nothing.
        for (int i = 0; i <= static_cast<int>(MenuItem::ExitFullScreen); ++i)
            if (page::itemText(static_cast<MenuItem>(i)) == action->text() && action->text() != QString())
                shown.push_back(static_cast<MenuItem>(i));
    }
    EXPECT_EQ(shown, GetParam().expected);
    // Closing the popup keeps it from staying active into the next case.
    menu->close();
}

// Find is absent from this set, yet it appears in the page's menu, so it is the program's own
// item. The image case gets nothing because none of these items belong to images.
const std::set<MenuItem> kBoth = {MenuItem::OpenLink, MenuItem::CopyLink, MenuItem::Copy, MenuItem::Back,
                                  MenuItem::Forward, MenuItem::Reload, MenuItem::SelectAll, MenuItem::SavePage};
INSTANTIATE_TEST_SUITE_P(Menus, PageMenu, testing::Values(
    MenuCase{"the page", {}, kBoth,
             {MenuItem::Back, MenuItem::Forward, MenuItem::Reload, MenuItem::Separator, MenuItem::SelectAll,
              MenuItem::SavePage, MenuItem::Find}},
    MenuCase{"a link", {.link = true}, kBoth, {MenuItem::OpenLink, MenuItem::CopyLink}},
    MenuCase{"a selected link", {.link = true, .selection = true}, kBoth,
             {MenuItem::OpenLink, MenuItem::CopyLink, MenuItem::Separator, MenuItem::Copy}},
    MenuCase{"an image where the engine offers nothing for one", {.image = true}, kBoth, {}}));

// With OpenLink not offered, CopyLink becomes the link menu's first action. Triggering it reaches
// the port's runMenuItem with CopyLink's value.
TEST(PageMenu, AnItemIsCarriedOutByTheCoreOrTheEngine)
{
    Fixture f;
    f.port->offered = {MenuItem::CopyLink, MenuItem::Reload};
    f.port->location = QStringLiteral("http://127.0.0.1/");
    f.engine().contextMenuRequested({.link = true}, QPoint(10, 10));
    QMenu* menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
    menu->actions().constFirst()->trigger();
    EXPECT_EQ(f.port->log.last(), QStringLiteral("menu %1").arg(static_cast<int>(MenuItem::CopyLink)));
    menu->close();
}

TEST(PageCrash, TheReloadOfferedLoadsTheLastAddressTheEngineCommittedTo)
{
    Fixture f;
    f.port->location = QStringLiteral("http://127.0.0.1/crashed");
    // Committing copies the port's address into the page, which keeps it after the port forgets
    // it.
    f.engine().loadCommitted();
    f.port->location.clear();  // the engine forgot it with its process
    // The answers are set up before the crash report, so the dialog is answered by clicking its
    // reload button as soon as it opens. seen() gathers the texts the dialog showed.
    ModalAnswers answers({testing_support::clickButton(QStringLiteral("重新加载(&R)"))});
    f.engine().pageProcessEnded();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.answered() == 1; }));
    EXPECT_TRUE(answers.seen().contains(QStringLiteral("网页出错")));
    // The reload uses the committed address the page kept, not the port's now-empty one.
    EXPECT_EQ(f.port->log.last(), QStringLiteral("load http://127.0.0.1/crashed"));
}

// The real dialog: a page asking twice before the user answers sees one dialog, and both
// requests get its answer.
TEST(PagePermission, ASecondRequestWhileTheDialogIsOpenOpensNoSecondDialog)
{
    Fixture f;
    // Two answers are queued, but answered() == 1 below shows only the first was used: the second
    // request joins the open dialog.
    ModalAnswers answers({testing_support::clickButton(QStringLiteral("允许(&A)")),
                          testing_support::clickButton(QStringLiteral("拒绝(&D)"))});
    Answer first, second;
    // The third field is empty; permissionQuestion uses it only for link handlers and file writes.
    const page::PermissionRequest request {QUrl(QStringLiteral("http://127.0.0.1:1/twice")), page::Permission::Notifications, {}};
    f.engine().permissionRequested(request, first.callback());
    f.engine().permissionRequested(request, second.callback());
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.value.has_value() && second.value.has_value(); }));
    EXPECT_EQ(answers.answered(), 1);
    EXPECT_EQ(first.value, true);
    EXPECT_EQ(second.value, true);
    EXPECT_TRUE(answers.seen().contains(QStringLiteral("“127.0.0.1”想要显示通知。")));

    // Answered for the rest of the run, without a dialog.
    Answer later;
    // The remembered allow answers the request within the call itself; later.value is set before
    // the next line, with no dialog.
    f.engine().permissionRequested(request, later.callback());
    EXPECT_EQ(later.value, true);
    EXPECT_EQ(answers.answered(), 1);
}

struct CertificateCase {
    const char* name;
    bool engineKeepsGoingOn;
    bool overridable;
    // Its text must match the dialog's button exactly, including the mnemonic marker.
    const char* button;    // what the user clicks in the one dialog
    bool goOn;             // what both errors are answered
    bool laterAskedAgain;  // whether a later error with the same key opens a dialog again
};

class PageCertificate : public testing::TestWithParam<CertificateCase> {};

// A page that fails twice on the same certificate before the user answers sees one dialog,
// and both errors get its answer.
TEST_P(PageCertificate, ASecondErrorWhileTheDialogIsOpenOpensNoSecondDialog)
{
    const CertificateCase& c = GetParam();
    Fixture f;
    page::CertificateError error;
    error.host = QStringLiteral("127.0.0.1");
    error.port = 8443;
    error.problem = page::CertificateProblem::NotValidNow;
    // The case name becomes the certificate identity, so each case presents its own certificate.
    error.identity = QByteArray(c.name);
    error.overridable = c.overridable;
    error.engineKeepsGoingOn = c.engineKeepsGoingOn;
    const QString why = QStringLiteral("证书已过期或尚未生效。");
    // The first answer is the user's choice. The second is clicked only if a later error opens a
    // new dialog: the back button when the error is overridable, otherwise the lone button.
    ModalAnswers answers({testing_support::clickButton(QString::fromUtf8(c.button)),
                          testing_support::clickButton(c.overridable ? QStringLiteral("返回(&B)") : QStringLiteral("确定"))});
    Answer first, second;
    f.engine().certificateError(error, first.callback());
    f.engine().certificateError(error, second.callback());
    // The dialog opens after the engine's call returns, so neither answer exists yet.
    EXPECT_FALSE(first.value.has_value()) << "asked within the engine's call";
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.value.has_value() && second.value.has_value(); }));
    EXPECT_EQ(answers.answered(), 1);
    EXPECT_EQ(first.value, c.goOn);
    EXPECT_EQ(second.value, c.goOn);
    EXPECT_TRUE(answers.seen().contains(QStringLiteral("安全警告")));
    // The question is built from the host, the reason for NotValidNow, and whether the error can
    // be overridden.
    EXPECT_TRUE(answers.seen().contains(page::certificateQuestion(error.host, why, c.overridable)));

    Answer later;
    f.engine().certificateError(error, later.callback());
    // Only a go-on answer kept by the program is remembered. Going back, an error that cannot be
    // overridden, or a go-on the engine keeps all lead to a new dialog, which is then answered
    // false.
    if (c.laterAskedAgain) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return later.value.has_value(); }));
        EXPECT_EQ(answers.answered(), 2);
        EXPECT_EQ(later.value, false);
    } else {
        EXPECT_EQ(later.value, true) << "not answered at once";
        EXPECT_EQ(answers.answered(), 1);
    }
}

// The case name becomes the test name through the final lambda. Fields are: whether the engine
// keeps going on, whether the error is overridable, the button clicked, the answer, and whether a
// later error asks again.
INSTANTIATE_TEST_SUITE_P(Answers, PageCertificate, testing::Values(
    CertificateCase{"GoOnKeptByTheProgram", false, true, "仍然继续(&C)", true, false},
    CertificateCase{"GoOnKeptByTheEngine", true, true, "仍然继续(&C)", true, true},
    CertificateCase{"GoBack", false, true, "返回(&B)", false, true},
    CertificateCase{"GoBackEngine", true, true, "返回(&B)", false, true},
    CertificateCase{"NotOverridable", false, false, "确定", false, true}),
    [](const testing::TestParamInfo<CertificateCase>& info) { return std::string(info.param.name); });
