// The layout numbers on the real widgets, and the favourites panel's state in "SCJ".
#include "window_fixture.h"

#include "app/controls.h"
#include "app/apply.h"
#include "app/layout.h"
#include "settings/settings.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>

namespace {

using app::apply::frame;

class LayoutTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The base SetUp creates the window, so it has to run before show().
        window->show();  // a hidden window defers its resize events
    }
    // Geometry of the web view widget in its parent's coordinates, which is the frame the layout
    // places it in.
    QRect view() const { return window->webViewWidget()->geometry(); }
    // Resizing runs the re-layout; w is the outer width, frame included.
    void resizeTo(int w) { window->resize(std::max(0, w - (window->frameGeometry().width() - window->width())), 480); }
    // The progress bar takes the view's left and width and rests its bottom on the status bar's
    // top, so with statusTop 447 and height 14 its top is 433.
    void expectBarFollowsView()
    {
        const QRect bar = window->controls().progressBar->geometry();
        EXPECT_EQ(bar.left(), view().left());
        EXPECT_EQ(bar.width(), view().width());
        EXPECT_EQ(bar.top(), frame(*window).statusTop - bar.height());
    }
};

// At 1061 the view starts at 198, past the 194-wide list and a 4-pixel gap, and is 1061-194-20 =
// 847 wide; the go button sits at 969 and the address box is 1061-50-72-40 = 899 wide.
TEST_F(LayoutTest, PanelShownAtTheDesignedWidth)
{
    app::layout::relayout(*window);
    const auto f = frame(*window);
    EXPECT_EQ(f.outerWidth, 1061);
    EXPECT_EQ(view().left(), 198);
    EXPECT_EQ(view().width(), 1061 - 194 - 20);
    EXPECT_EQ(view().top(), f.addressBottom + 2);
    EXPECT_EQ(view().height(), f.statusTop - (f.addressBottom + 2) - 2);
    EXPECT_EQ(window->controls().goButton->x(), 1061 - 72 - 20);
    EXPECT_EQ(window->controls().addressBox->width(), 1061 - 50 - 72 - 40);
    EXPECT_EQ(window->controls().addressBox->x(), 69);
    EXPECT_EQ(window->controls().favouritesList->geometry(), QRect(0, f.addressBottom + 2, 194, f.statusTop - (f.addressBottom + 2) - 2));
    expectBarFollowsView();
}

// Closing the panel gives the view the width less 20, 1041; the following resize to 1062 leaves it
// the width less 10, 1052, and "SCJ" then holds "1".
TEST_F(LayoutTest, CloseButtonHidesThePanelAndAResizeWidensTheView)
{
    app::layout::relayout(*window);
    window->controls().panelCloseButton->click();
    EXPECT_TRUE(window->controls().favouritesList->isHidden());
    EXPECT_TRUE(window->controls().panelCloseButton->isHidden());
    EXPECT_EQ(window->controls().favouritesList->width(), 0);
    EXPECT_EQ(view().left(), 2);
    EXPECT_EQ(view().width(), 1041);
    expectBarFollowsView();
    resizeTo(1062);
    EXPECT_EQ(view().left(), 2);
    EXPECT_EQ(view().width(), 1062 - 10);
    EXPECT_EQ(settings::read(QStringLiteral("SCJ"), QString()), QStringLiteral("1"));
}

// Toolbar button 7 toggles the panel: the first trigger hides it and stores "1", the second shows
// it at 194 and stores "2".
TEST_F(LayoutTest, ToggleTwiceShowsThePanelAgainAtFullWidth)
{
    app::layout::relayout(*window);
    window->toolbarButton(7)->trigger();
    EXPECT_TRUE(window->controls().favouritesList->isHidden());
    EXPECT_EQ(settings::read(QStringLiteral("SCJ"), QString()), QStringLiteral("1"));
    window->toolbarButton(7)->trigger();
    EXPECT_FALSE(window->controls().favouritesList->isHidden());
    EXPECT_FALSE(window->controls().panelCloseButton->isHidden());
    EXPECT_EQ(window->controls().favouritesList->width(), 194);
    EXPECT_EQ(view().left(), 198);
    EXPECT_EQ(view().width(), 1061 - 194 - 20);
    EXPECT_EQ(settings::read(QStringLiteral("SCJ"), QString()), QStringLiteral("2"));
    expectBarFollowsView();
}

TEST_F(LayoutTest, RestoreHidesOnlyForExactlyOne)
{
    struct Case {
        const char* stored;  // nullptr: no key
        bool hidden;
    };
    // Only the exact text "1" hides the panel; a leading zero, another number, padding or no key
    // at all leave it shown.
    for (const Case& c : {Case{"1", true}, Case{"01", false}, Case{"2", false}, Case{" 1x", false}, Case{nullptr, false}}) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        // Each case starts with no settings file, so no value carries over from the case before.
        QFile::remove(settings::filePath());
        if (c.stored)
            settings::write(QStringLiteral("SCJ"), QString::fromUtf8(c.stored));
        // The file's bytes before restore, or empty when no file exists, so the shown cases can
        // prove restore wrote nothing.
        const QByteArray before = QFile::exists(settings::filePath()) ? [] {
            QFile f(settings::filePath());
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }() : QByteArray();
        // The window is rebuilt so restorePanelState acts on a fresh window that has to read the
        // stored value.
        TearDown();
        SetUp();
        app::layout::restorePanelState(*window);
        app::layout::relayout(*window);
        EXPECT_EQ(window->controls().favouritesList->isHidden(), c.hidden);
        if (c.hidden) {
            EXPECT_EQ(view().left(), 2);
            // A panel hidden by restore leaves the view the width less 10, as after a resize, not
            // the 20 less of a close.
            EXPECT_EQ(view().width(), 1061 - 10);
            EXPECT_EQ(settings::read(QStringLiteral("SCJ"), QString()), QStringLiteral("1"));
        } else {
            EXPECT_EQ(view().left(), 198);
            QFile f(settings::filePath());
            const QByteArray after = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            EXPECT_EQ(after, before);  // nothing written
        }
    }
}

TEST_F(LayoutTest, NarrowWindowsGiveZeroNotNegativeSizes)
{
    // At 213 the view would get 213-194-20 = -1 pixels, and the layout gives it 0; the smaller
    // widths go further below zero.
    for (int w : {213, 100, 40, 0}) {
        SCOPED_TRACE(w);
        resizeTo(w);
        const int W = frame(*window).outerWidth;
        EXPECT_EQ(view().width(), std::max(0, W - 194 - 20));
        EXPECT_EQ(window->controls().addressBox->width(), std::max(0, W - 50 - 72 - 40));
        EXPECT_GE(window->controls().progressBar->width(), 0);
    }
    // Back to the real size: nothing is lost.
    resizeTo(1061);
    EXPECT_EQ(view().width(), 847);
    EXPECT_EQ(window->controls().addressBox->width(), 899);
    EXPECT_EQ(window->controls().panelCloseButton->geometry(), QRect(177, 77, 14, 13));
}

}  // namespace
