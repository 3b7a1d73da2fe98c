// The languages pages are asked in: Simplified Chinese first in every locale, then the
// user's own where it differs, as a valid Accept-Language header.
#include "browsing/languages.h"

#include <gtest/gtest.h>

// what names the case in output, and system is the locale list passed in. expected is the
// resulting list, and header is its Accept-Language form.
struct LanguageCase {
    const char* what;
    QStringList system;
    QStringList expected;
    const char* header;
};

void PrintTo(const LanguageCase& c, std::ostream* out) { *out << c.what; }

class PageLanguages : public testing::TestWithParam<LanguageCase> {};

TEST_P(PageLanguages, AreChineseFirstThenTheUsersOwn)
{
    const QStringList languages = browsing::pageLanguages(GetParam().system);
    EXPECT_EQ(languages, GetParam().expected);
    // In the header, the first language carries no weight and the second gets q=0.9, as the rows
    // show.
    EXPECT_EQ(browsing::acceptLanguage(languages), QByteArray(GetParam().header));
}

// C, POSIX, an empty list and entries holding spaces or line breaks add nothing. A locale name
// loses its encoding and modifier and takes a hyphen. Simplified Chinese in any form shown adds
// nothing, but zh-TW is added. Only the first usable entry follows zh-CN.
INSTANTIATE_TEST_SUITE_P(Locales, PageLanguages, testing::Values(
    LanguageCase{"C", {QStringLiteral("C")}, {QStringLiteral("zh-CN")}, "zh-CN"},
    LanguageCase{"POSIX", {QStringLiteral("POSIX")}, {QStringLiteral("zh-CN")}, "zh-CN"},
    LanguageCase{"none", {}, {QStringLiteral("zh-CN")}, "zh-CN"},
    LanguageCase{"American English", {QStringLiteral("en-US"), QStringLiteral("en")},
                 {QStringLiteral("zh-CN"), QStringLiteral("en-US")}, "zh-CN,en-US;q=0.9"},
    LanguageCase{"a locale's own name", {QStringLiteral("de_DE.UTF-8@euro")},
                 {QStringLiteral("zh-CN"), QStringLiteral("de-DE")}, "zh-CN,de-DE;q=0.9"},
    LanguageCase{"Chinese already", {QStringLiteral("zh-CN"), QStringLiteral("zh-Hans-CN"), QStringLiteral("zh")},
                 {QStringLiteral("zh-CN")}, "zh-CN"},
    LanguageCase{"Chinese in other letters", {QStringLiteral("zh_cn")}, {QStringLiteral("zh-CN")}, "zh-CN"},
    LanguageCase{"Traditional Chinese", {QStringLiteral("zh-TW")}, {QStringLiteral("zh-CN"), QStringLiteral("zh-TW")},
                 "zh-CN,zh-TW;q=0.9"},
    LanguageCase{"C before a real one", {QStringLiteral("C"), QStringLiteral("fr_FR")},
                 {QStringLiteral("zh-CN"), QStringLiteral("fr-FR")}, "zh-CN,fr-FR;q=0.9"},
    LanguageCase{"something that is no tag", {QStringLiteral("en US;q=1"), QStringLiteral("\r\nX: y")},
                 {QStringLiteral("zh-CN")}, "zh-CN"}));
