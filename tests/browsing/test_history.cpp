/*
 * Tests the address history: insertion on top of the list, reading and writing the file's bytes,
 * and saving and loading the real file in a temporary directory. Entries end in CRLF and are
 * stored in the Chinese code page the case names call GBK and code page 936. A file the user did
 * not change must survive a load and a save byte for byte. The length cap trims only a list of
 * exactly fifty, so longer files load whole and keep growing.
 */
#include "browsing/history.h"
#include "common/paths.h"
#include "common/text.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using browsing::history::parse;

// n entries "0".."n-1", newest first as the box shows them: "n-1" on top.
QStringList numbered(int n)
{
    // Example: numbered(3) is {"2", "1", "0"}, so "0" is the oldest entry, at the bottom.
    QStringList entries;
    for (int i = n - 1; i >= 0; --i)
        entries.append(QString::number(i));
    return entries;
}

struct InsertCase {
    const char* name;
    QStringList before;
    QString text;
    QStringList after;
};

// Prints only the case name in failure output, instead of the lists.
void PrintTo(const InsertCase& c, std::ostream* out) { *out << c.name; }

class HistoryInsert : public testing::TestWithParam<InsertCase> {};

TEST_P(HistoryInsert, OnTopAndOnlyExactly51LosesTheLast)
{
    EXPECT_EQ(browsing::history::insertAtTop(GetParam().before, GetParam().text), GetParam().after);
}

// Empty and repeated texts are inserted like any other. At fifty, numbered(50).mid(0, 49) keeps
// "49" down to "1", dropping "0", while sixty grow to sixty-one.
INSTANTIATE_TEST_SUITE_P(
    Lists, HistoryInsert,
    testing::Values(InsertCase{"into_empty", {}, "http://a/", {"http://a/"}},
                    InsertCase{"empty_text_is_an_entry", {"http://a/"}, "", {"", "http://a/"}},
                    InsertCase{"twice_is_two_entries", {"http://a/"}, "http://a/", {"http://a/", "http://a/"}},
                    InsertCase{"forty_nine_grow_to_fifty", numbered(49), "new", QStringList{"new"} + numbered(49)},
                    // "0", the oldest, is gone.
                    InsertCase{"fifty_stay_fifty", numbered(50), "new", QStringList{"new"} + numbered(50).mid(0, 49)},
                    // A longer file loaded whole, and the next insertion removes nothing.
                    InsertCase{"sixty_grow_to_sixty_one", numbered(60), "x", QStringList{"x"} + numbered(60)}),
    [](const auto& info) { return std::string(info.param.name); });

struct ParseCase {
    const char* name;
    QByteArray bytes;
    QStringList entries;
};

class HistoryParse : public testing::TestWithParam<ParseCase> {};

TEST_P(HistoryParse, Loads)
{
    EXPECT_EQ(parse(GetParam().bytes), GetParam().entries);
}

// Lines split only at CRLF: a lone LF stays inside the entry, empty lines are dropped, a line of
// blanks is kept, and a zero byte drops everything after it, later lines included. That row gives
// an explicit length so the bytes past the zero stay in the array. A lone lead byte becomes one
// character of its own rather than joining the line break.
INSTANTIATE_TEST_SUITE_P(
    Files, HistoryParse,
    testing::Values(
        ParseCase{"empty", "", {}},
        ParseCase{"blank_line_between", "http://a/\r\n\r\nhttp://b/\r\n", {"http://a/", "http://b/"}},
        ParseCase{"last_line_without_crlf", "http://a/\r\nhttp://b/", {"http://a/", "http://b/"}},
        ParseCase{"lf_only_is_one_entry", "http://a/\nhttp://b/\n", {"http://a/\nhttp://b/\n"}},
        ParseCase{"blanks_are_an_entry", "   \r\nx\r\n", {"   ", "x"}},
        ParseCase{"zero_byte_ends_the_text", QByteArray("http://a/\r\nhttp://b/\0\r\nhttp://c/\r\n", 35), {"http://a/", "http://b/"}},
        ParseCase{"gbk_addresses", QByteArray("http://\xd6\xd0\xce\xc4.cn/\r\n"), {QStringLiteral("http://中文.cn/")}},
        // A lead byte without its trail byte does not swallow the line break, and stays.
        ParseCase{"lone_lead_byte_stays_in_its_line", QByteArray("a\x81\r\nb\r\n"), {QString::fromUtf16(u"a\uEF81"), "b"}},
        ParseCase{"euro_of_code_page_936", QByteArray("http://a/\x80\r\n"), {QString::fromUtf16(u"http://a/€")}}),
    [](const auto& info) { return std::string(info.param.name); });

// A file the user did not change is written back byte for byte, whatever bytes it holds.
class HistoryRoundTrip : public testing::TestWithParam<QByteArray> {};

TEST_P(HistoryRoundTrip, SavesTheBytesItLoaded)
{
    // Hex dumps are compared so that a failure shows which bytes differ.
    EXPECT_EQ(browsing::history::serialize(parse(GetParam())).toHex(' '), GetParam().toHex(' '));
}

INSTANTIATE_TEST_SUITE_P(Files, HistoryRoundTrip,
                         testing::Values(QByteArray("http://a/\x80\r\n"), QByteArray("http://a/\x81\r\n"),
                                         QByteArray("\xd6\xd0\xa2\xe3\xff\r\nx\r\n"),
                                         QByteArray("\x84\x31\xa5\x30\r\n"), QByteArray("a\xd6\r\n")));

class HistoryFile : public testing::Test {
protected:
    // Points the paths at a fresh temporary directory for each test; the save test below shows the
    // history file landing in it.
    void SetUp() override { paths::fix(dir.filePath(QStringLiteral("sorvane"))); }
    QByteArray fileBytes() const
    {
        QFile f(browsing::history::filePath());
        // The sentinel lets a missing file differ from an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QTemporaryDir dir;
};

TEST_F(HistoryFile, SaveAndLoadRoundTripInFileOrder)
{
    browsing::history::save({QStringLiteral("http://a/"), QString(), QStringLiteral("http://中文/"), QStringLiteral("http://b/")});
    // Entries are written in list order, each followed by CRLF, with the empty one written as an
    // empty line.
    EXPECT_EQ(fileBytes(), "http://a/\r\n\r\n" + text::encode(QStringLiteral("http://中文/")) + "\r\nhttp://b/\r\n");
    // Saving leaves the history file and nothing else in the directory.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("lj.txt")});
    // The empty entry is gone after the next start.
    EXPECT_EQ(browsing::history::load(),
              (QStringList{QStringLiteral("http://a/"), QStringLiteral("http://中文/"), QStringLiteral("http://b/")}));
}

TEST_F(HistoryFile, ALongerFileLoadsWhole)
{
    // Sixty lines, more than the fifty that insertion keeps.
    QByteArray sixty;
    for (int i = 0; i < 60; ++i)
        sixty += "http://host/" + QByteArray::number(i) + "\r\n";
    QFile f(browsing::history::filePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(sixty);
    f.close();
    EXPECT_EQ(browsing::history::load().size(), 60);
}

TEST_F(HistoryFile, EmptyListLeavesAnEmptyFileAndNoFileLoadsEmpty)
{
    EXPECT_EQ(browsing::history::load(), QStringList());
    // Saving an empty list still creates the file, with no bytes in it.
    browsing::history::save({});
    EXPECT_EQ(fileBytes(), QByteArray());
}

}  // namespace
