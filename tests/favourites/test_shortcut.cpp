#include "favourites/shortcut.h"

#include "common/text.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/printing.h"

namespace {

const QByteArray kHeader("[InternetShortcut]\r\nURL=");

TEST(ShortcutBytes, HeaderThenTheAddressInTheCodePage)
{
    const struct {
        QString address;
        QByteArray addressBytes;
    } cases[] = {
        {QStringLiteral("http://127.0.0.1:8080/a?b=c"), "http://127.0.0.1:8080/a?b=c"},
        {QStringLiteral("http://a/中文"), "http://a/\xD6\xD0\xCE\xC4"},
        {QString(), ""},
    };
    for (const auto& c : cases) {
        const QByteArray bytes = favourites::shortcutBytes(c.address);
        EXPECT_EQ(bytes, kHeader + c.addressBytes);
        EXPECT_EQ(bytes.size(), 24 + c.addressBytes.size());
        EXPECT_EQ(favourites::addressFromFile(bytes), c.address) << "reads back exactly";
    }
}

// A page's address as the engine holds it; the favourite is written from the form the
// address box shows, where the engine's escapes of a character are that character.
struct PageCase {
    const char* name;
    QByteArray encoded;    // the page's address, percent-escaped
    QByteArray fileBytes;  // what follows "URL=" in the favourite
};

void PrintTo(const PageCase& c, std::ostream* out) { *out << c.name; }

class FavouriteOfAPage : public ::testing::TestWithParam<PageCase> {};

TEST_P(FavouriteOfAPage, OpensTheSamePageAgain)
{
    const PageCase& c = GetParam();
    const QString shown = QUrl::fromEncoded(c.encoded).toString();
    const QByteArray bytes = favourites::shortcutBytes(shown);
    EXPECT_EQ(bytes, kHeader + c.fileBytes);
    const QString back = favourites::addressFromFile(bytes);
    EXPECT_EQ(back, favourites::addressForFile(shown)) << "reads back as written";
    // What the favourite sends to the engine when it is opened.
    EXPECT_EQ(QUrl::fromUserInput(text::percentEscapeBytes(back)).toEncoded(), c.encoded);
    EXPECT_EQ(favourites::addressForFile(back), back) << "written again unchanged";
}

// U+EF80..U+EFFF are the escapes the code page uses for bytes that are no character; in a
// page's address they are characters of their own.
const PageCase kPageCases[] = {
    {"EscapeThenALetter", "http://127.0.0.1/%EE%BE%8AA", "http://127.0.0.1/%EE%BE%8AA"},
    {"TwoEscapesAfterALetter", "http://127.0.0.1/A%EE%BE%81%EE%BE%89", "http://127.0.0.1/A%EE%BE%81%EE%BE%89"},
    {"TwoEscapesInTheQuery", "http://127.0.0.1/?q=%EE%BE%88%EE%BE%88", "http://127.0.0.1/?q=%EE%BE%88%EE%BE%88"},
    {"EscapeAtTheEnd", "http://127.0.0.1/%EE%BE%8A", "http://127.0.0.1/%EE%BE%8A"},
    {"EscapeOfTheEuroByte", "http://127.0.0.1/%EE%BE%80", "http://127.0.0.1/%EE%BE%80"},
    {"ChineseStaysInTheCodePage", "http://127.0.0.1/%E4%B8%AD%E6%96%87%EE%BE%8A#%E4%B8%AD",
     "http://127.0.0.1/\xD6\xD0\xCE\xC4%EE%BE%8A#\xD6\xD0"},
    {"Euro", "http://127.0.0.1/%E2%82%AC", "http://127.0.0.1/\x80"},
    {"FourByteCharacter", "http://127.0.0.1/%F0%9F%98%80", "http://127.0.0.1/\x94\x39\xFC\x36"},
    {"ByteThatIsNoCharacter", "http://127.0.0.1/%8AA", "http://127.0.0.1/%8AA"},
};

INSTANTIATE_TEST_SUITE_P(Addresses, FavouriteOfAPage, ::testing::ValuesIn(kPageCases),
                         [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

}  // namespace
