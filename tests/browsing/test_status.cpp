// What each event of the view shows, as values.
#include "browsing/status.h"

#include <gtest/gtest.h>

namespace {

using browsing::status::Change;
using browsing::status::Event;

// One row of the status table: a Change holds only what the event alters, and EXPECT_EQ compares
// every field, so an event that also touched one field left unset here would fail its row.
struct StatusCase {
    const char* name;
    Event event;
    int percent;
    Change change;
};

void PrintTo(const StatusCase& c, std::ostream* out) { *out << c.name; }

// What the view reports at every event of the table.
const browsing::status::Report kReport{QStringLiteral("http://127.0.0.1/top"), QStringLiteral("当前页"),
                                       QStringLiteral("http://127.0.0.1/hover")};

// Builds a Change that only replaces the status texts; the list holds each text written in turn,
// which is why progress_100 lists two.
Change texts(QStringList statusTexts)
{
    Change c;
    c.statusTexts = std::move(statusTexts);
    return c;
}

// Adds the bar's value and whether to show it on top of the texts; std::nullopt leaves the bar's
// visibility as it is.
Change progress(QStringList statusTexts, int value, std::optional<bool> visible)
{
    Change c = texts(std::move(statusTexts));
    c.progressValue = value;
    c.progressVisible = visible;
    return c;
}

Change caption(const QString& caption)
{
    Change c;
    c.caption = caption;
    return c;
}

// The address comes from kReport, so this row checks that DocumentComplete copies the address from
// the Report it is given.
Change documentDone()
{
    Change c = texts({QStringLiteral("就这样吧！")});
    c.addressText = kReport.address;  // the box's text only: its list stays
    return c;
}

class Status : public testing::TestWithParam<StatusCase> {};

TEST_P(Status, EachEventShows)
{
    EXPECT_EQ(browsing::status::show(GetParam().event, kReport, GetParam().percent), GetParam().change);
}

// progress_999 keeps 999 in its text but sets the bar to 100, and progress_below_0 keeps -1 in its
// text but sets the bar to 0: the text carries the raw percent while the bar's value is clamped to
// 0..100.
INSTANTIATE_TEST_SUITE_P(
    Events, Status,
    testing::Values(
        StatusCase{"navigation_starting", Event::NavigationStarting, 0, texts({QStringLiteral("正在行动中“http://127.0.0.1/top”")})},
        StatusCase{"navigation_completed", Event::NavigationCompleted, 0, texts({QStringLiteral("行动完毕！")})},
        StatusCase{"load_starts", Event::LoadStarted, 0, texts({QStringLiteral("正在缓冲中")})},
        StatusCase{"load_finishes", Event::LoadFinished, 0, texts({QStringLiteral("完毕！")})},
        StatusCase{"document_complete", Event::DocumentComplete, 0, documentDone()},
        StatusCase{"status_text", Event::StatusTextChanged, 0, texts({QStringLiteral("http://127.0.0.1/hover")})},
        // The title leaves the status bar alone.
        StatusCase{"title", Event::TitleChanged, 0, caption(QStringLiteral("当前页"))},
        // 0 and below leave the bar's visibility alone; 1..99 show it; 100 writes its text,
        // replaces it at once and hides the bar; above 100 only fills it.
        StatusCase{"progress_0", Event::LoadProgress, 0, progress({QStringLiteral("还有0%")}, 0, std::nullopt)},
        StatusCase{"progress_below_0", Event::LoadProgress, -1, progress({QStringLiteral("还有-1%")}, 0, std::nullopt)},
        StatusCase{"progress_1", Event::LoadProgress, 1, progress({QStringLiteral("还有1%")}, 1, true)},
        StatusCase{"progress_50", Event::LoadProgress, 50, progress({QStringLiteral("还有50%")}, 50, true)},
        StatusCase{"progress_99", Event::LoadProgress, 99, progress({QStringLiteral("还有99%")}, 99, true)},
        StatusCase{"progress_100", Event::LoadProgress, 100,
                   progress({QStringLiteral("还有100%"), QStringLiteral("完毕!(当前页)")}, 100, false)},
        StatusCase{"progress_999", Event::LoadProgress, 999, progress({QStringLiteral("还有999%")}, 100, std::nullopt)}),
    [](const auto& info) { return std::string(info.param.name); });

struct PercentCase {
    qint64 progress, maximum;
    int percent;
};

class Percent : public testing::TestWithParam<PercentCase> {};

// Worked values: 1 of 3 is 33.3 and rounds to 33, 2 of 3 is 66.7 and rounds to 67, and 1 of 2 is
// exactly 50. Nothing is clamped here, so -1 of 100 stays -1 and 999 of 100 stays 999 for show()
// to handle as above.
TEST_P(Percent, RoundsToTheNearest)
{
    EXPECT_EQ(browsing::progressPercent(GetParam().progress, GetParam().maximum), GetParam().percent);
}

// A maximum of 0 counts as done.
INSTANTIATE_TEST_SUITE_P(Reports, Percent,
                         testing::Values(PercentCase{1, 3, 33}, PercentCase{2, 3, 67}, PercentCase{7, 0, 100},
                                         PercentCase{5, 0, 100}, PercentCase{-1, 100, -1}, PercentCase{1, 2, 50},
                                         PercentCase{999, 100, 999}));

}  // namespace
