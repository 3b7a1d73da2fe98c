// The wiring: what each toolbar button, menu item, control and web view event does.
#include "window_fixture.h"

#include "app/controls.h"
#include "app/layout.h"
#include "app/tray.h"
#include "browsing/history.h"
#include "browsing/site.h"
#include "platform/platform.h"
#include "settings/settings.h"
#include "skin/skin.h"

#include <QDir>
#include <QTemporaryDir>

#include <QAction>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTreeWidget>

namespace {

using app::Item;

// Toolbar numbers 1 to 5 and 8 map to the commands listed. Each menu item is checked to issue
// exactly its own command once.
TEST_F(WindowTest, ToolbarButtonsAndMenuItemsIssueTheirCommands)
{
    const std::pair<int, browsing::Command> buttons[] = {{1, browsing::Back}, {2, browsing::Forward}, {3, browsing::Stop},
                                           {4, browsing::Refresh}, {5, browsing::EngineHome}, {8, browsing::Print}};
    for (const auto& [number, command] : buttons) {
        // Cleared on every round so that the vector comparison proves exactly one command per
        // click.
        view->commands.clear();
        window->toolbarButton(number)->setEnabled(true);  // hidden and disabled buttons are never clicked by a user
        Q_EMIT window->toolbarButtonClicked(number);
        EXPECT_EQ(view->commands, std::vector{command}) << "button " << number;
    }
    for (const browsing::Command command : {browsing::SaveAs, browsing::Print, browsing::PrintPreview, browsing::PageSetup,
                                            browsing::Forward, browsing::Back, browsing::Refresh, browsing::Stop}) {
        view->commands.clear();
        // Qt ignores trigger on a disabled action, so each item is enabled first.
        window->item(command)->setEnabled(true);
        window->item(command)->trigger();
        EXPECT_EQ(view->commands, std::vector{command}) << static_cast<int>(command);
    }
}

// The separator and numbers that no button carries do nothing.
TEST_F(WindowTest, ToolbarNumbersWithoutAButtonDoNothing)
{
    // Typed text ensures that a stray Go would show up as a navigation and as a new address box
    // entry.
    window->controls().addressBox->setEditText(QStringLiteral("http://127.0.0.1/go"));
    const qsizetype navigated = view->navigations.size();
    // 0 is the separator. The other numbers lie outside the buttons.
    for (const int number : {0, 9, -1, 100}) {
        Q_EMIT window->toolbarButtonClicked(number);
        EXPECT_TRUE(view->commands.empty()) << number;
    }
    EXPECT_EQ(view->navigations.size(), navigated);
    // No entry was added and the panel was not toggled, so no number reached Go or the panel
    // command.
    EXPECT_EQ(window->controls().addressBox->count(), 0);
    EXPECT_FALSE(window->controls().favouritesList->isHidden());
}

TEST_F(WindowTest, GoFromTheButtonEnterAndButtonSix)
{
    // Go is reached three ways: the button, Return in the box, and toolbar number 6.
    window->controls().addressBox->setEditText(QStringLiteral("http://127.0.0.1/go"));
    window->controls().goButton->click();
    QTest::keyClick(window->controls().addressBox, Qt::Key_Return);
    Q_EMIT window->toolbarButtonClicked(6);
    // The first recorded navigation is left out. The same address is listed three times, so
    // repeated Go entries are not merged.
    EXPECT_EQ(view->navigations.mid(1), QStringList(3, QStringLiteral("http://127.0.0.1/go")));
    EXPECT_EQ(window->controls().addressBox->count(), 3);
    EXPECT_EQ(window->controls().addressBox->currentText(), QStringLiteral("http://127.0.0.1/go"));
}

TEST_F(WindowTest, ChoosingAnEntryFromTheListNavigates)
{
    window->controls().addressBox->addItems({QStringLiteral("http://127.0.0.1/a"), QStringLiteral("http://127.0.0.1/b")});
    window->show();
    // The popup is opened so that the choice goes through the list view, as a user's would.
    window->controls().addressBox->showPopup();
    QAbstractItemView* list = window->controls().addressBox->view();
    list->setCurrentIndex(list->model()->index(1, 0));
    QTest::keyClick(list, Qt::Key_Return);
    // Polls the event loop until the navigation arrives.
    QTRY_COMPARE(view->navigations.last(), QStringLiteral("http://127.0.0.1/b"));
    // Choosing an existing entry adds nothing; the count stays 2.
    EXPECT_EQ(window->controls().addressBox->count(), 2);
    EXPECT_EQ(window->controls().addressBox->currentText(), QStringLiteral("http://127.0.0.1/b"));
    const qsizetype navigated = view->navigations.size();
    // Typing an entry's text and leaving the field is no choice.
    window->controls().addressBox->setEditText(QStringLiteral("http://127.0.0.1/a"));
    // Emitted directly, as leaving the field would emit it.
    Q_EMIT window->controls().addressBox->lineEdit()->editingFinished();
    QApplication::processEvents();
    EXPECT_EQ(view->navigations.size(), navigated) << view->navigations.join(u' ').toStdString();
}

// A press of either button on the list's empty part leaves nothing selected, so "删除(&D)"
// is greyed there; a press on a row selects it.
TEST_F(WindowTest, APressOnTheFavouritesListsEmptyPartClearsTheSelection)
{
    QTreeWidget* list = window->controls().favouritesList;
    for (const char* name : {"a", "b"})
        list->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::fromUtf8(name)}));
    window->show();
    QCoreApplication::processEvents();
    QWidget* area = list->viewport();
    const QPoint onRow = list->visualItemRect(list->topLevelItem(1)).center();
    // A point in the same column 5 pixels above the viewport's bottom. The assertion confirms that
    // no row lies there.
    const QPoint empty(onRow.x(), area->height() - 5);
    ASSERT_FALSE(list->indexAt(empty).isValid());
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        SCOPED_TRACE(button);
        // Row b is selected again by a left click on every round, so that each press has a
        // selection to clear.
        QTest::mouseClick(area, Qt::LeftButton, {}, onRow);
        ASSERT_EQ(list->selectedItems(), QList<QTreeWidgetItem*>{list->topLevelItem(1)});
        // Press and release are sent separately so that the press alone is what empties the list's
        // selection.
        QTest::mousePress(area, button, {}, empty);
        QTest::mouseRelease(area, button, {}, empty);
        EXPECT_TRUE(list->selectedItems().isEmpty());
        // The current item is cleared as well, not only the selection.
        EXPECT_EQ(list->currentItem(), nullptr);
    }
}

// The address box has no length limit: an address longer than a line edit's default
// 32,767 characters is navigated, listed and shown whole, typed or chosen.
TEST_F(WindowTest, LongAddressesAreNavigatedAndKeptWhole)
{
    // 40,000 and 50,000 repeated characters both exceed the 32,767 a QLineEdit accepts by default.
    const QString typed = QStringLiteral("http://127.0.0.1/typed?q=") + QString(40000, u'a');
    const QString listed = QStringLiteral("http://127.0.0.1/listed?q=") + QString(50000, u'b');
    window->controls().addressBox->setEditText(typed);
    window->controls().goButton->click();
    EXPECT_EQ(view->navigations.last(), typed);
    EXPECT_EQ(window->controls().addressBox->itemText(0), typed);

    window->controls().addressBox->addItem(listed);
    window->show();
    window->controls().addressBox->showPopup();
    QAbstractItemView* list = window->controls().addressBox->view();
    list->setCurrentIndex(list->model()->index(1, 0));
    QTest::keyClick(list, Qt::Key_Return);
    // Waits on the length first so the poll ends once the chosen entry is navigated; the text
    // itself is compared on the next line.
    QTRY_COMPARE(view->navigations.last().size(), listed.size());
    EXPECT_EQ(view->navigations.last(), listed);
    EXPECT_EQ(window->controls().addressBox->currentText(), listed);

    // The engine's own address (event 5) is shown whole too.
    view->raiseDocumentComplete(typed + QStringLiteral("&more"));
    EXPECT_EQ(window->controls().addressBox->currentText(), typed + QStringLiteral("&more"));
}

// The icon's reports, as Qt makes them (on the press, or with no button down when the tray
// host reports the click), and the tray events they give: 1 and 3 at the button's release.
TEST(TrayClicks, EventsOneAndThreeComeOnTheRelease)
{
    using Reason = QSystemTrayIcon::ActivationReason;
    // A step is either a report, as QSystemTrayIcon::activated would give it, or a button release.
    // raised lists the tray events expected right after that step.
    struct Step {
        enum { Report, Release } kind;
        Reason reason;
        Qt::MouseButtons held;  // for a report: the buttons down; for a release: the button
        std::vector<int> raised;
    };
    const struct {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"left click", {{Step::Report, QSystemTrayIcon::Trigger, Qt::LeftButton, {}},
                        {Step::Release, {}, Qt::LeftButton, {1}}}},
        {"right click", {{Step::Report, QSystemTrayIcon::Context, Qt::RightButton, {}},
                         {Step::Release, {}, Qt::LeftButton, {}},
                         {Step::Release, {}, Qt::RightButton, {3}},
                         {Step::Release, {}, Qt::RightButton, {}}}},
        {"double click", {{Step::Report, QSystemTrayIcon::Trigger, Qt::LeftButton, {}},
                          {Step::Release, {}, Qt::LeftButton, {1}},
                          {Step::Report, QSystemTrayIcon::DoubleClick, Qt::LeftButton, {2}},
                          {Step::Release, {}, Qt::LeftButton, {1}}}},
        {"host reports a click", {{Step::Report, QSystemTrayIcon::Trigger, Qt::NoButton, {1}}}},
        {"context-menu key", {{Step::Report, QSystemTrayIcon::Context, Qt::NoButton, {3}}}},
        {"host reports a double click", {{Step::Report, QSystemTrayIcon::DoubleClick, Qt::NoButton, {2}}}},
        {"middle button", {{Step::Report, QSystemTrayIcon::MiddleClick, Qt::MiddleButton, {}},
                           {Step::Release, {}, Qt::MiddleButton, {}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> raised;
        // A fresh Clicks per case, so no pending press carries over between cases.
        app::tray::Clicks clicks([&raised](app::tray::TrayEvent event) { raised.push_back(static_cast<int>(event)); },
                                nullptr);
        for (const Step& step : c.steps) {
            raised.clear();
            if (step.kind == Step::Report)
                clicks.report(step.reason, step.held);
            else
                clicks.released(Qt::MouseButton(step.held.toInt()));
            EXPECT_EQ(raised, step.raised);
        }
    }
}

TEST_F(WindowTest, SearchButtonQueriesTheDefaultSite)
{
    // The & must reach the query as %26, or it would split wd into two parameters.
    window->controls().searchBox->setText(QStringLiteral("a&b"));
    window->controls().searchButton->click();
    EXPECT_EQ(view->navigations.last(), browsing::initialAddress() + QStringLiteral("/s?wd=a%26b"));
    // A search is navigated but not added to the address history.
    EXPECT_EQ(window->controls().addressBox->count(), 0);
}

TEST_F(WindowTest, BackAndForwardFollowTheEngineInToolbarAndMenu)
{
    // Only Back and Forward reports change the controls. Buttons 1 and 2 and the matching menu
    // items follow the last report for their command.
    view->raiseCommandStateChanged(browsing::Back, true);
    EXPECT_TRUE(window->toolbarButton(1)->isEnabled());
    EXPECT_TRUE(window->item(browsing::Back)->isEnabled());
    EXPECT_FALSE(window->toolbarButton(2)->isEnabled());
    view->raiseCommandStateChanged(browsing::Forward, true);
    view->raiseCommandStateChanged(browsing::Back, false);
    EXPECT_FALSE(window->toolbarButton(1)->isEnabled());
    EXPECT_FALSE(window->item(browsing::Back)->isEnabled());
    EXPECT_TRUE(window->toolbarButton(2)->isEnabled());
    EXPECT_TRUE(window->item(browsing::Forward)->isEnabled());
    view->raiseCommandStateChanged(browsing::Refresh, false);  // other commands are not reported
    EXPECT_TRUE(window->item(browsing::Refresh)->isEnabled());
}

TEST_F(WindowTest, EventsFeedTheStatusBarCaptionAndAddressBox)
{
    view->currentTitleText = QStringLiteral("页");
    // For an ordinary address the handler returns true, and the status bar shows the address in
    // quotes.
    EXPECT_TRUE(view->raiseNavigationStarting(QStringLiteral("http://127.0.0.1/x")));
    EXPECT_EQ(window->controls().statusBar->text(), QStringLiteral("正在行动中“http://127.0.0.1/x”"));
    view->raiseLoadProgress(50, 100);
    EXPECT_EQ(window->controls().progressBar->value(), 50);
    view->raiseTitleChanged(QStringLiteral("标题"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("标题"));
    view->raiseDocumentComplete(QStringLiteral("http://127.0.0.1/x/"));
    EXPECT_EQ(window->controls().statusBar->text(), QStringLiteral("就这样吧！"));
    EXPECT_EQ(window->controls().addressBox->currentText(), QStringLiteral("http://127.0.0.1/x/"));
}

TEST_F(WindowTest, NewWindowRequestsStayInTheView)
{
    // The first request, before any status text, returns true. Once a status text has been
    // reported, a request returns false and that text is navigated to in this view.
    EXPECT_TRUE(view->raiseNewWindowRequested());
    view->raiseStatusTextChanged(QStringLiteral("http://127.0.0.1/popup"));
    EXPECT_FALSE(view->raiseNewWindowRequested());
    EXPECT_EQ(view->navigations.last(), QStringLiteral("http://127.0.0.1/popup"));
}

// Drops a payload on the address box the way the window system delivers it.
void drop(QWidget* target, const QMimeData& data)
{
    // An enter event comes first, as in a real drag, so that a target that judges the payload on
    // entering sees it.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent dropEvent(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropEvent);
}

TEST_F(WindowTest, DropsRunTheGoActionTextFirst)
{
    QLineEdit* field = window->controls().addressBox->lineEdit();
    QMimeData before;
    before.setText(QStringLiteral("ignored before registration"));
    window->controls().dropTarget->attach(field);

    QMimeData both;
    both.setText(QStringLiteral("words"));
    both.setUrls({QUrl(QStringLiteral("http://127.0.0.1/link"))});
    drop(field, both);
    // A payload with text and a URL navigates the text first and then the URL. Both are listed,
    // the newest at the top.
    EXPECT_EQ(view->navigations.mid(1), (QStringList{QStringLiteral("words"), QStringLiteral("http://127.0.0.1/link")}));
    EXPECT_EQ(window->controls().addressBox->itemText(0), QStringLiteral("http://127.0.0.1/link"));
    EXPECT_EQ(window->controls().addressBox->itemText(1), QStringLiteral("words"));

    QMimeData html;
    html.setText(QStringLiteral("t"));
    html.setHtml(QStringLiteral("<b>t</b>"));
    drop(field, html);
    // Three is the earlier count, so a payload carrying HTML is not navigated at all.
    EXPECT_EQ(view->navigations.size(), 3);
}

TEST_F(WindowTest, OpacitySliderSetsAlphaOnceLayered)
{
    // Enabling sets the layered style but leaves the window fully opaque until the slider moves.
    app::tray::enableOpacity(*window);
    EXPECT_TRUE(platform::GetWindowLongA(window.get(), platform::GWL_EXSTYLE) & platform::WS_EX_LAYERED);
    EXPECT_DOUBLE_EQ(window->windowOpacity(), 1.0);
    for (int key : {Qt::Key_End, Qt::Key_Home}) {
        QTest::keyClick(window->controls().opacitySlider, static_cast<Qt::Key>(key));
    }
    // End then Home lands on 50, the slider's lowest value, so alpha is 50/255, about 0.196.
    EXPECT_EQ(window->controls().opacitySlider->value(), 50);
    EXPECT_NEAR(window->windowOpacity(), 50 / 255.0, 0.005);
    QTest::keyClick(window->controls().opacitySlider, Qt::Key_PageUp);
    // Page Up raises the value by 5, to 55/255, about 0.216.
    EXPECT_NEAR(window->windowOpacity(), 55 / 255.0, 0.005);
    window->controls().opacitySlider->setValue(255);
    EXPECT_DOUBLE_EQ(window->windowOpacity(), 1.0);
}

TEST_F(WindowTest, StartUpStepsInTheirOrder)
{
    const char* expected[] = {"apply skin",        "enable opacity",       "offline off",       "restore panel state",
                              "restore text size", "load favourites",      "load address history", "install tray icon",
                              "open home page",    "register drop target"};
    const auto& steps = app::startupSteps();
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_STREQ(steps[i].name, expected[i]);

    // Each step's effect is in place before the home page is opened, the drop target after.
    QFile history(browsing::history::filePath());
    // Three CRLF lines are written for the history step to load before the home page opens.
    ASSERT_TRUE(history.open(QIODevice::WriteOnly));
    history.write("http://127.0.0.1/1\r\nhttp://127.0.0.1/2\r\nhttp://127.0.0.1/3\r\n");
    history.close();
    bool checked = false;
    // Runs at the home page navigation and checks that every earlier step's effect is in place and
    // that the drop target is not yet attached.
    view->onNavigate = [&](const QString&) {
        checked = true;
        EXPECT_TRUE(platform::GetWindowLongA(window.get(), platform::GWL_EXSTYLE) & platform::WS_EX_LAYERED);
        EXPECT_FALSE(view->offline());
        EXPECT_EQ(window->controls().addressBox->count(), 3);
        EXPECT_NE(window->findChild<QSystemTrayIcon*>(), nullptr);
        EXPECT_EQ(window->controls().dropTarget->target(), nullptr);
    };
    view->log.clear();
    for (size_t i = 1; i < steps.size(); ++i)  // the skin needs the engine module; its own tests cover it
        steps[i].run(*window);
    EXPECT_TRUE(checked);
    EXPECT_EQ(window->controls().dropTarget->target(), window->controls().addressBox->lineEdit());
    // The first logged action is turning offline off. The last is the home page navigation.
    EXPECT_EQ(view->log.first(), QStringLiteral("offline off"));
    EXPECT_TRUE(view->log.last().startsWith(QStringLiteral("navigate ")));
    // The history keeps the file's order: its first line is entry 0.
    EXPECT_EQ(window->controls().addressBox->itemText(0), QStringLiteral("http://127.0.0.1/1"));
}

}  // namespace

namespace {

// Sets an environment variable for one test.
struct ScopedEnv {
    // Records both the old value and whether the variable was set at all. The destructor can then
    // unset a variable that was absent, rather than leave it set empty.
    ScopedEnv(const char* name, const QByteArray& value) : name(name), old(qgetenv(name)), had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv() { had ? (void)qputenv(name, old) : (void)qunsetenv(name); }
    const char* name;
    QByteArray old;
    bool had;
};

TEST_F(WindowTest, StartRunsTheCreatedHandlerThenOneRelayoutBeforeTheFirstShow)
{
    QTemporaryDir home;
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("runtime")));
    // Owner-only permissions (0700), which Qt requires before it uses a runtime folder.
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // HOME and the runtime folder are pointed into the temporary folder, so the files written at
    // start land there.
    ScopedEnv homeEnv("HOME", home.path().toUtf8());
    ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", home.filePath(QStringLiteral("runtime")).toUtf8());
    settings::write(QStringLiteral("SCJ"), QStringLiteral("1"));
    settings::write(QStringLiteral("zy"), QStringLiteral("http://127.0.0.1/home"));

    // Installed first so that the "apply skin" step finds the engine.
    skin::installLibrary();
    window->raiseStartEvents();
    // The start events run before the first show, so the window is still hidden.
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(qApp->styleSheet().isEmpty());  // the skin is in place before the first show
    // The start-up skin "enjoy" is written as enjoy.she into the runtime folder set above.
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("runtime/enjoy.she"))));
    EXPECT_EQ(view->navigations.last(), QStringLiteral("http://127.0.0.1/home"));
    // Hide panel left the view 20 short; the re-layout after the handler makes it 10.
    EXPECT_TRUE(window->controls().favouritesList->isHidden());
    // With SCJ at 1 the panel is hidden, and the one re-layout places the view at x 2 and 10 short
    // of the outer width.
    EXPECT_EQ(window->webViewWidget()->x(), 2);
    EXPECT_EQ(window->webViewWidget()->width(), window->outerWidth() - 10);
    // Clears the skin's style sheet so later tests do not inherit it.
    qApp->setStyleSheet(QString());
}

}  // namespace
