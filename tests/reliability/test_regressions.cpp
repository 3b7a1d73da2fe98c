// Inputs the fuzz targets found that broke a promise, kept as cases of their own.
#include "browsing/history.h"
#include "common/text.h"
#include "favourites/folder.h"
#include "favourites/names.h"
#include "favourites/shortcut.h"
#include "platform/ini.h"
#include "platform/platform.h"
#include "tools/url.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Section names whose last byte is a lone lead byte swallow the "]" after them as a trail byte.
TEST(FoundByFuzzing, EverySectionTheWriterAcceptsReadsBack)
{
    const char* const sections[] = {"SZ\xBA", "\x81", "S\xEF\xBB\xBF", "L \xEF" "1\xBB", "\xD0\xC2\xC9\xE8\xD6\xC3"};
    for (const char* section : sections) {
        SCOPED_TRACE(section);
        const std::optional<std::string> written = platform::ini::withValue("a=1\r\n", section, "zt", "3");
        if (written) {
            EXPECT_EQ(platform::ini::lookup(*written, section, "zt"), "3");
        }
    }
    // A whole double-byte name is still written.
    EXPECT_TRUE(platform::ini::withValue("", "\xD0\xC2\xC9\xE8\xD6\xC3", "zt", "3").has_value());

    // The file itself is left alone when the name cannot be stored.
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("浏览器.ini")));
    ASSERT_TRUE(platform::WritePrivateProfileStringA("SZ", "zt", "1", path.constData()));
    EXPECT_FALSE(platform::WritePrivateProfileStringA("SZ\xBA", "zt", "2", path.constData()));
    QFile file(QString::fromUtf8(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("[SZ]\r\nzt=1\r\n"));
}

// Only a whole byte order mark is skipped; a file holding part of one needs a line break
// before the section added after it.
TEST(FoundByFuzzing, ASectionAddedAfterPartOfAByteOrderMarkReadsBack)
{
    for (const char* file : {"\xEF", "\xEF\xBB", "\xEF\xBB\xBF", ""}) {
        const std::optional<std::string> written = platform::ini::withValue(file, "SZ", "zt", "3");
        ASSERT_TRUE(written.has_value());
        EXPECT_EQ(platform::ini::lookup(*written, "SZ", "zt"), "3") << *written;
        EXPECT_EQ(written->substr(0, std::strlen(file)), file);
    }
}

// It once decoded to nothing and was dropped; now its bytes survive as an entry.
TEST(FoundByFuzzing, ALineThatIsOnlyAnUnfinishedCharacterKeepsItsBytes)
{
    const QByteArray file("\x81\r\nhttp://127.0.0.1/\r\n\x81\x30\x81\r\n");
    const QStringList entries = browsing::history::parse(file);
    EXPECT_EQ(entries, QStringList({QString::fromUtf16(u"\uEF81"), QStringLiteral("http://127.0.0.1/"),
                                    QString::fromUtf16(u"\uEF81" "0" "\uEF81")}));
    EXPECT_EQ(browsing::history::serialize(entries), file);
}

// Page titles may begin with U+FEFF; such a favourite must list again after a restart.
TEST(FoundByFuzzing, ANameBeginningWithAByteOrderMarkFindsItsFileAgain)
{
    const QString name = QStringLiteral("\uFEFF标题 title");
    EXPECT_EQ(favourites::nameFromStem(favourites::fileStem(name)), name);

    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.path()) + '/' + favourites::fileStem(name) + ".url";
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);  // bytes as they are
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_EQ(favourites::listNames(dir.path()), QStringList{name});
}

// Handed on as "[host]", a host holding "[" would reach the HTTP client as another address.
TEST(FoundByFuzzing, AnAddressLiteralHoldingABracketIsNotSplit)
{
    for (const char* address : {"http://[[1]:4/", "h://[[]", "http://[[::1]/x"}) {
        tools::UrlParts parts;
        EXPECT_FALSE(tools::splitAddress(QString::fromLatin1(address), parts)) << address;
    }
    tools::UrlParts parts;
    ASSERT_TRUE(tools::splitAddress(QStringLiteral("http://[::1]:8080/x"), parts));
    EXPECT_EQ(parts.host, QStringLiteral("::1"));
    EXPECT_EQ(tools::requestAddress(parts), QStringLiteral("http://[::1]:8080/x"));
}

// Bytes taken as an address, line ends dropped: a byte escape came to stand beside the next
// byte, and the two were written as the bytes of one double-byte character.
struct EscapedByteCase {
    const char* name;
    std::string_view bytes;
    const char* readBack;
};

void PrintTo(const EscapedByteCase& c, std::ostream* out) { *out << c.name; }

class FavouriteOfEscapedBytes : public ::testing::TestWithParam<EscapedByteCase> {};

TEST_P(FavouriteOfEscapedBytes, ReadsBackAsWrittenAndNamesTheSameBytes)
{
    const EscapedByteCase& c = GetParam();
    QString address = text::decode(QByteArray(c.bytes.data(), qsizetype(c.bytes.size())));
    address.remove(u'\r').remove(u'\n').remove(QChar(0));
    const QString back = favourites::addressFromFile(favourites::shortcutBytes(address));
    EXPECT_EQ(back.toStdString(), c.readBack);
    EXPECT_EQ(back, favourites::addressForFile(address));
    EXPECT_EQ(text::percentEscapeBytes(back), back) << "no byte of it goes to the engine as a byte's escape";
    EXPECT_EQ(QByteArray::fromPercentEncoding(back.toUtf8()), address.toUtf8());
}

INSTANTIATE_TEST_SUITE_P(
    FoundByFuzzing, FavouriteOfEscapedBytes,
    ::testing::Values(EscapedByteCase{"EscapeBeforeALetter", std::string_view("\x8A\x0A\x41"), "%EE%BE%8AA"},
                      EscapedByteCase{"TwoEscapesAfterALetter", std::string_view("\x41\x81\x0A\x89"),
                                      "A%EE%BE%81%EE%BE%89"},
                      EscapedByteCase{"TwoEscapesOfOneByte", std::string_view("\x88\x0A\x88\x0A"), "%EE%BE%88%EE%BE%88"},
                      EscapedByteCase{"EscapesAcrossAZeroByte", std::string_view("\x8C\x00\xDF\x05", 4),
                                      "%EE%BE%8C%EE%BF%9F\x05"}),
    [](const ::testing::TestParamInfo<EscapedByteCase>& info) { return std::string(info.param.name); });

}  // namespace
