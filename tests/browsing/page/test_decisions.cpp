// The page core's decisions as values, without a Qt application: the find bar's steps, the
// progress reports shown, back and forward, and the context menu's groups on each engine.
#include "browsing/page/contextmenu.h"
#include "browsing/page/decisions.h"

#include "browsing/menugroups.h"

#include <gtest/gtest.h>

#include <set>

namespace page = browsing::page;
using page::MenuItem;

// active is the match shown, counted from 1, with 0 for none. total is the number of matches
// found, and expected is the match to show after one step.
struct StepCase {
    int active;
    int total;
    bool backward;
    int expected;
};

class SteppedMatch : public testing::TestWithParam<StepCase> {};

TEST_P(SteppedMatch, WrapsAtEitherEnd)
{
    const StepCase& c = GetParam();
    EXPECT_EQ(page::steppedMatch(c.active, c.total, c.backward), c.expected)
        << c.active << " of " << c.total << (c.backward ? " back" : "");
}

// Forward from 3 of 3 wraps to 1, and back from 1 goes to 3. With none active, or active beyond
// total, forward starts at 1 and back at the last match. With no matches or a negative total, the
// result is 0.
INSTANTIATE_TEST_SUITE_P(Steps, SteppedMatch, testing::Values(
    StepCase{1, 3, false, 2}, StepCase{3, 3, false, 1}, StepCase{1, 3, true, 3}, StepCase{2, 3, true, 1},
    StepCase{1, 1, false, 1}, StepCase{1, 1, true, 1},
    StepCase{0, 3, false, 1}, StepCase{0, 3, true, 3}, StepCase{9, 3, false, 1},  // none active yet, or gone
    StepCase{1, 0, false, 0}, StepCase{1, -1, true, 0}));

// last is the percent shown before, or -1 if none; stopped is whether the load was stopped; shown
// is whether this report appears.
struct ProgressCase {
    const char* what;
    int percent;
    int last;
    bool stopped;
    bool shown;
};

// Lets a failing case print its description instead of the struct's raw bytes.
void PrintTo(const ProgressCase& c, std::ostream* out) { *out << c.what; }

class ShowsProgress : public testing::TestWithParam<ProgressCase> {};

TEST_P(ShowsProgress, NotARepeatNorAStoppedLoadsEnd)
{
    const ProgressCase& c = GetParam();
    EXPECT_EQ(page::showsProgress(c.percent, c.last, c.stopped), c.shown);
}

// A percent equal to the last one is a repeat and is not shown. Once stopped, 100 or above is
// hidden, but a lower percent such as 50 still shows.
INSTANTIATE_TEST_SUITE_P(Reports, ShowsProgress, testing::Values(
    ProgressCase{"the first", 10, -1, false, true},
    ProgressCase{"a repeat", 10, 10, false, false},
    ProgressCase{"the end", 100, 90, false, true},
    ProgressCase{"a stopped load's end", 100, 40, true, false},
    ProgressCase{"beyond the end, stopped", 120, 40, true, false},
    ProgressCase{"on the way, stopped", 50, 40, true, true}));

TEST(HistoryChanges, OnlyWhatChangedBackFirst)
{
    using Changes = std::vector<std::pair<browsing::Command, bool>>;
    // The arguments are the back and forward states before and after. Only commands whose state
    // differs are reported, Back before Forward.
    EXPECT_EQ(page::historyChanges({false, false}, {false, false}), Changes{});
    EXPECT_EQ(page::historyChanges({false, false}, {true, false}), (Changes{{browsing::Back, true}}));
    EXPECT_EQ(page::historyChanges({true, false}, {false, true}), (Changes{{browsing::Back, false}, {browsing::Forward, true}}));
    EXPECT_EQ(page::historyChanges({true, true}, {true, false}), (Changes{{browsing::Forward, false}}));
}

namespace {

// What each engine carries out.
const std::set<MenuItem> kWebKitGtk = {
    MenuItem::OpenLink, MenuItem::CopyLink, MenuItem::CopyImageAddress, MenuItem::CopyMediaAddress, MenuItem::Undo,
    MenuItem::Redo, MenuItem::Cut, MenuItem::Copy, MenuItem::Paste, MenuItem::SelectAll, MenuItem::Back,
    MenuItem::Forward, MenuItem::Reload, MenuItem::SavePage};
// Every item from OpenLink through SavePage, taken as contiguous enum values. It stands for an
// engine that carries out everything, the webengine column of MenuCase.
std::set<MenuItem> everything()
{
    std::set<MenuItem> all;
    for (int i = static_cast<int>(MenuItem::OpenLink); i <= static_cast<int>(MenuItem::SavePage); ++i)
        all.insert(static_cast<MenuItem>(i));
    return all;
}

std::vector<MenuItem> itemsFor(const page::MenuTarget& target, const std::set<MenuItem>& offered)
{
    // offered decides which items page::itemsFor may include, as an engine's support would.
    return page::itemsFor(target, [&](MenuItem item) { return offered.contains(item); });
}

}  // namespace

// Every one of the 32 kinds of target on either engine: groups apart, none twice, and each
// group there exactly when its target is.
TEST(ContextMenuItems, EveryTargetGetsItsOwnGroupsSeparatedOnce)
{
    // Both engines, each with all 32 targets that menuTargetOf makes from five bits.
    for (const auto& offered : {kWebKitGtk, everything()}) {
        for (int bits = 0; bits < 32; ++bits) {
            // Puts the bit pattern into any failure message, since one loop covers every case.
            SCOPED_TRACE(bits);
            const page::MenuTarget target = menuTargetOf(bits);
            const std::vector<MenuItem> items = itemsFor(target, offered);
            expectWellFormedMenu(items, MenuItem::Separator);
            // Each group's first item shows that the group appears exactly when its target is set;
            // Copy serves both a field and a selection.
            EXPECT_EQ(menuHas(items, MenuItem::OpenLink), target.link);
            EXPECT_EQ(menuHas(items, MenuItem::CopyImageAddress), target.image);
            EXPECT_EQ(menuHas(items, MenuItem::CopyMediaAddress), target.media);
            EXPECT_EQ(menuHas(items, MenuItem::Paste), target.editable);
            EXPECT_EQ(menuHas(items, MenuItem::Copy), target.editable || target.selection);
            // Back and SavePage appear only for the page's own menu, as isPageMenu decides.
            EXPECT_EQ(menuHas(items, MenuItem::Back), page::isPageMenu(target));
            EXPECT_EQ(menuHas(items, MenuItem::SavePage), page::isPageMenu(target));
        }
    }
}

// One target and the exact item sequence each engine should give, separators included.
struct MenuCase {
    const char* what;
    page::MenuTarget target;
    std::vector<MenuItem> webkitgtk;
    std::vector<MenuItem> webengine;
};

void PrintTo(const MenuCase& c, std::ostream* out) { *out << c.what; }

class ContextMenu : public testing::TestWithParam<MenuCase> {};

TEST_P(ContextMenu, OffersTheItemsOfWhatWasClickedInOrder)
{
    // everything() plays the engine that offers all items, so both columns come from the same
    // itemsFor.
    EXPECT_EQ(itemsFor(GetParam().target, kWebKitGtk), GetParam().webkitgtk);
    EXPECT_EQ(itemsFor(GetParam().target, everything()), GetParam().webengine);
}

// using enum lets the table below name items bare, and kSep keeps separators short.
constexpr MenuItem kSep = MenuItem::Separator;
using enum MenuItem;
// Items that WebKitGTK does not carry out, such as SaveLink or the media controls, are left out
// with no gap. On it, a video gets only CopyMediaAddress, and a lone selection gets just Copy.
INSTANTIATE_TEST_SUITE_P(Menus, ContextMenu, testing::Values(
    MenuCase{"the page", {}, {Back, Forward, Reload, kSep, SelectAll, SavePage}, {Back, Forward, Reload, kSep, SelectAll, SavePage}},
    MenuCase{"a link", {.link = true}, {OpenLink, CopyLink}, {OpenLink, CopyLink, SaveLink}},
    MenuCase{"a linked image", {.link = true, .image = true}, {OpenLink, CopyLink, kSep, CopyImageAddress},
             {OpenLink, CopyLink, SaveLink, kSep, SaveImage, CopyImage, CopyImageAddress}},
    MenuCase{"a video", {.media = true}, {CopyMediaAddress},
             {PlayPause, Mute, Loop, ShowControls, CopyMediaAddress, SaveMedia}},
    MenuCase{"a field with a selection", {.editable = true, .selection = true},
             {Undo, Redo, kSep, Cut, Copy, Paste, kSep, SelectAll},
             {Undo, Redo, kSep, Cut, Copy, Paste, PastePlain, kSep, SelectAll}},
    MenuCase{"a selection", {.selection = true}, {Copy}, {Copy}},
    MenuCase{"a selected link", {.link = true, .selection = true}, {OpenLink, CopyLink, kSep, Copy},
             {OpenLink, CopyLink, SaveLink, kSep, Copy}}));
