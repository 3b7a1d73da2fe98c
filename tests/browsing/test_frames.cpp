/*
 * Checks how console messages from a view's frame-reporting script are read back. A message counts
 * only when it starts with that view's exact prefix, followed by a kind digit, one blank and the
 * address. The address comes back in the engine's display form, with percent escapes decoded. The
 * tests also check that each new prefix differs from the last, and that the reporting script
 * embeds the prefix in the call it makes.
 */
#include "browsing/frames.h"

#include <gtest/gtest.h>

namespace {

using browsing::frames::Report;

const QString kPrefix = QStringLiteral("sorvane-frame-abc:");

// kind is nullopt where the message must be rejected, and address is then unused.
struct ParseCase {
    const char* name;
    QString message;
    std::optional<Report::Kind> kind;
    QString address;
};

class FrameReportParse : public testing::TestWithParam<ParseCase> {};

TEST_P(FrameReportParse, TakesOnlyOurReports)
{
    const std::optional<Report> report = browsing::frames::parse(GetParam().message, kPrefix);
    // A rejected message must yield no report at all, not a report with empty fields.
    ASSERT_EQ(report.has_value(), GetParam().kind.has_value());
    if (!report)
        return;
    EXPECT_EQ(report->kind, *GetParam().kind);
    EXPECT_EQ(report->address, GetParam().address);
}

// Only kinds 1 and 5 are known. A missing blank, another view's prefix, or the prefix with nothing
// after it all yield nothing.
INSTANTIATE_TEST_SUITE_P(
    Messages, FrameReportParse,
    testing::Values(
        ParseCase{"committed", kPrefix + u"1 http://a/frame.html", Report::Committed, QStringLiteral("http://a/frame.html")},
        ParseCase{"complete", kPrefix + u"5 http://a/frame.html", Report::Complete, QStringLiteral("http://a/frame.html")},
        // The address box shows what it shows for the main frame: the engine's display form.
        ParseCase{"shown_form", kPrefix + u"5 http://a/%E4%B8%AD.html?q=%20", Report::Complete,
                  QStringLiteral("http://a/中.html?q= ")},
        ParseCase{"page_message", QStringLiteral("1 http://a/"), std::nullopt, QString()},
        ParseCase{"other_prefix", QStringLiteral("sorvane-frame-xyz:1 http://a/"), std::nullopt, QString()},
        ParseCase{"unknown_kind", kPrefix + u"2 http://a/", std::nullopt, QString()},
        ParseCase{"no_blank", kPrefix + u"1http://a/", std::nullopt, QString()},
        ParseCase{"prefix_alone", kPrefix, std::nullopt, QString()}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty prefix must not match every message, or plain page output in the right shape would pass
// as a report.
TEST(FrameReports, AnEmptyPrefixTakesNothing)
{
    EXPECT_FALSE(browsing::frames::parse(QStringLiteral("1 http://a/"), QString()));
}

TEST(FrameReports, EachViewHasAPrefixOfItsOwnThatTheScriptUses)
{
    const QString first = browsing::frames::newPrefix();
    EXPECT_NE(first, browsing::frames::newPrefix());
    // The default script passes the prefix at the start of a console.log string; given a function
    // name, the script calls that function instead.
    EXPECT_TRUE(browsing::frames::reportingScript(first).contains(QStringLiteral("console.log('") + first + u'\''));
    EXPECT_TRUE(browsing::frames::reportingScript(first, QStringLiteral("post")).contains(QStringLiteral("post('") + first));
}

}  // namespace
