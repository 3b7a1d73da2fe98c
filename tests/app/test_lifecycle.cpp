// The ways the program ends: the normal close, the end at once and the fatal error.
#include "window_fixture.h"

#include "browsing/history.h"
#include "settings/settings.h"
#include "support/modal.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gmock/gmock.h>

namespace {

using testing_support::ModalAnswers;
using testing_support::clickButton;

// One navigation puts an address in the history; closing moves the stage to Ending, writes that
// address followed by CRLF to the history file and stores "1" under "tzs".
TEST_F(WindowTest, ClosingSavesTheHistoryThenTheShutdownMarker)
{
    window->controls().addressBox->setEditText(QStringLiteral("http://127.0.0.1/a"));
    window->controls().goButton->click();
    window->close();
    EXPECT_EQ(lifecycle::stage(), lifecycle::Stage::Ending);
    QFile history(browsing::history::filePath());
    ASSERT_TRUE(history.open(QIODevice::ReadOnly));
    EXPECT_EQ(history.readAll(), "http://127.0.0.1/a\r\n");
    EXPECT_EQ(settings::read(QStringLiteral("tzs"), QString()), QStringLiteral("1"));
}

// The Quit item posts its close request, so the window stays visible until QTRY_VERIFY spins the
// event loop; the close that follows also writes the history file.
TEST_F(WindowTest, QuitAsksForTheCloseOnceTheLoopGetsThere)
{
    window->show();
    window->item(app::Item::Quit)->trigger();
    EXPECT_TRUE(window->isVisible());  // not yet: the request is posted
    QTRY_VERIFY(!window->isVisible());
    EXPECT_TRUE(QFile::exists(browsing::history::filePath()));
}

// The search box does not take Escape for itself, so the key reaches the window, which closes.
TEST_F(WindowTest, EscClosesUnlessTheFocusedControlTakesIt)
{
    window->show();
    QTest::keyClick(window->controls().searchBox, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

// A widget that accepts ShortcutOverride normally gets the key before any shortcut; F5 must still
// trigger Refresh exactly once and send one Refresh command to the view.
TEST_F(WindowTest, AcceleratorsComeBeforeTheFocusedControl)
{
    // A control that would claim every key for itself, as the web view may.
    struct Greedy : QWidget {
        bool event(QEvent* e) override
        {
            if (e->type() == QEvent::ShortcutOverride) {
                e->accept();
                return true;
            }
            return QWidget::event(e);
        }
    };
    window->show();
    window->activateWindow();
    // Shortcuts only fire in the active window, so the test stops here if the window never becomes
    // active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto* greedy = new Greedy;
    greedy->setParent(window->webViewWidget());
    greedy->setFocusPolicy(Qt::StrongFocus);
    greedy->show();
    greedy->setFocus();
    int refreshed = 0;
    QObject::connect(window->item(browsing::Refresh), &QAction::triggered, [&] { ++refreshed; });
    QTest::keyClick(greedy, Qt::Key_F5);
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(view->commands, std::vector{browsing::Refresh});
}

TEST_F(WindowTest, NoHandlerRunsWhileStartingOrEnding)
{
    // Both stages are checked: neither the go button nor toolbar button 4 sends a command to the
    // view or adds an entry to the address box.
    for (auto stage : {lifecycle::Stage::Starting, lifecycle::Stage::Ending}) {
        lifecycle::setStage(stage);
        window->controls().goButton->click();
        window->toolbarButton(4)->trigger();
        EXPECT_TRUE(view->commands.empty());
        EXPECT_EQ(window->controls().addressBox->count(), 0);
    }
}

TEST(FatalError, ShowsTheBoxThenExitsWith255WithoutTheCleanUp)
{
    // The threadsafe style runs the child in a newly started copy of the test binary, not in a
    // fork of a process that already has Qt threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            lifecycle::registerExitCleanup([] { std::fputs("cleanup ran", stderr); });
            ModalAnswers answers({[](QWidget* box) {
                // The answer prints the box's text to stderr so the matcher can find the missing
                // file's name, then presses 确定 to let fatalError go on.
                std::fputs(box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text().toUtf8().constData(), stderr);
                clickButton(QStringLiteral("确定"))(box);
            }});
            lifecycle::fatalError(QStringLiteral("找不到 SkinH_EL.dll"));
        },
        testing::ExitedWithCode(255), testing::AllOf(testing::HasSubstr("SkinH_EL.dll"), testing::Not(testing::HasSubstr("cleanup ran"))));
}

TEST(EndAtOnce, RunsTheCleanUpAndExitsWith0)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            lifecycle::registerExitCleanup([] { std::fputs("cleanup ran", stderr); });
            lifecycle::endAtOnce();
        },
        testing::ExitedWithCode(0), testing::HasSubstr("cleanup ran"));
}

}  // namespace
