#include "common/text.h"

#include <gtest/gtest.h>

namespace {

QByteArray gbk(const char16_t* s) { return text::encode(QString::fromUtf16(s)); }

TEST(CodePage, RoundTripsChineseAndRareCharacters)
{
    for (const char16_t* s : {u"收藏夹", u"浏览器.ini", u"𠀀 emoji 😀", u"ＡＢＣ１２３"}) {
        const QString original = QString::fromUtf16(s);
        EXPECT_EQ(text::decode(text::encode(original)), original);
    }
    EXPECT_EQ(gbk(u"中").toHex(), QByteArray("d6d0"));  // GBK bytes unchanged
}

// Bytes from files of other programs: each decodes to the text shown and encodes back to
// exactly the same bytes.
struct LosslessCase {
    const char* name;
    QByteArray bytes;
    QString text;
};

class Lossless : public testing::TestWithParam<LosslessCase> {};

TEST_P(Lossless, DecodesAndComesBackByteForByte)
{
    const QString decoded = text::decode(GetParam().bytes);
    EXPECT_EQ(decoded, GetParam().text);
    EXPECT_EQ(text::encode(decoded).toHex(' '), GetParam().bytes.toHex(' '));
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, Lossless,
    testing::Values(
        LosslessCase{"ascii", "http://a/?q=1", QStringLiteral("http://a/?q=1")},
        LosslessCase{"gbk", QByteArray("\xd6\xd0\xce\xc4"), QStringLiteral("中文")},
        LosslessCase{"gbk_user_defined_area", QByteArray("\xaa\xa1"), QString(QChar(0xE000))},
        LosslessCase{"four_byte_character", QByteArray("\x95\x32\x82\x36"), QString::fromUtf16(u"\U00020000")},
        // Code page 936's euro sign, a single byte that GB18030 leaves undefined.
        LosslessCase{"euro_0x80", QByteArray("a\x80z"), QString::fromUtf16(u"a\u20ACz")},
        // GB18030's own euro sign: "€" already stands for 0x80, so its bytes are escaped.
        LosslessCase{"gb18030_euro", QByteArray("\xa2\xe3"), QString::fromUtf16(u"\uEFA2\uEFE3")},
        LosslessCase{"lone_lead_byte_at_end", QByteArray("a\x81"), QString::fromUtf16(u"a\uEF81")},
        LosslessCase{"lead_byte_before_ascii", QByteArray("\xd6\r\n"), QString::fromUtf16(u"\uEFD6\r\n")},
        LosslessCase{"byte_0xff", QByteArray("\xff\xff"), QString::fromUtf16(u"\uEFFF\uEFFF")},
        // A four-byte form GB18030 gives no character.
        LosslessCase{"unassigned_four_byte", QByteArray("\x84\x31\xa5\x30"), QString::fromUtf16(u"\uEF84" "1" "\uEFA5" "0")},
        // The GB18030 form of an escape code point is escaped too, so it cannot pose as a byte.
        LosslessCase{"encoded_escape_code_point", QByteArray("\x83\x38\x89\x39"),
                     QString::fromUtf16(u"\uEF83" "8" "\uEF89" "9")},
        LosslessCase{"mixed", QByteArray("\xd6\xd0\x80\xff" "ab\xd6"), QString::fromUtf16(u"\u4E2D\u20AC\uEFFF" "ab" "\uEFD6")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CodePage, EncodesEuroAsCodePage936AndLoneSurrogatesAsQuestionMarks)
{
    EXPECT_EQ(gbk(u"\u20AC"), QByteArray("\x80"));
    EXPECT_EQ(text::encode(QString(QChar(0xD800)) + u'a'), QByteArray("?a"));
}

TEST(CodePage, ByteEscapesTravelInAddressesAsPercentEscapes)
{
    EXPECT_EQ(text::percentEscapeBytes(text::decode(QByteArray("http://h/\x81/\xd6\xd0%20"))),
              QStringLiteral("http://h/%81/中%20"));
}

TEST(Bytes, LeftAndRightFollowTheByteRules)
{
    const QByteArray b("abcdef");
    EXPECT_EQ(text::left(b, 0), "");
    EXPECT_EQ(text::left(b, -3), "");
    EXPECT_EQ(text::left(b, 2), "ab");
    EXPECT_EQ(text::left(b, 99), "abcdef");
    EXPECT_EQ(text::right(b, -1), "");
    EXPECT_EQ(text::right(b, 2), "ef");
    EXPECT_EQ(text::right(b, 99), "abcdef");
    EXPECT_EQ(text::cutAtZero(QByteArray("ab\0cd", 5)), "ab");
    EXPECT_EQ(text::cutAtZero("abc"), "abc");
}

TEST(Bytes, FindMatchesOnlyWhereACharacterStarts)
{
    // 0x81 0x55 is one double-byte character whose trail byte is 'U'.
    const QByteArray hidden = QByteArray("\x81UURL=x");
    EXPECT_EQ(text::find(hidden, "URL="), 3);
    EXPECT_EQ(text::find(QByteArray("\x81URL="), "URL="), -1);
    EXPECT_EQ(text::find("abcURL=URL=", "URL="), 4);
    EXPECT_EQ(text::find("abc", "URL="), -1);
    EXPECT_EQ(text::find(gbk(u"中文URL=地址"), "URL="), 5);
}

struct SplitCase {
    const char* name;
    QByteArray bytes;
    QList<QByteArray> pieces;
};

class SplitCrLf : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitCrLf, Splits)
{
    EXPECT_EQ(text::splitCrLf(GetParam().bytes), GetParam().pieces);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitCrLf,
    testing::Values(SplitCase{"empty", "", {}},
                    SplitCase{"one_line", "a\r\n", {"a"}},
                    SplitCase{"two_in_a_row", "a\r\n\r\nb\r\n", {"a", "", "b"}},
                    SplitCase{"last_without_crlf", "a\r\nb", {"a", "b"}},
                    SplitCase{"lf_only", "a\nb\n", {"a\nb\n"}},
                    SplitCase{"lone_cr", "a\rb\r\n", {"a\rb"}},
                    // A double-byte character is kept whole; a lead byte before CR is not a pair.
                    SplitCase{"gbk", QByteArray("\xd6\xd0\r\n\x81\r\n"), {"\xd6\xd0", "\x81"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
