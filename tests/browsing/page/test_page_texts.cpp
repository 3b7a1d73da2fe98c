// What the page shows, as plain functions: a download's file names and texts, the find bar's
// count, the menu's kind, the texts of certificate, script and permission questions and of
// failed downloads, and the filters of a file chooser.
#include "browsing/page/contextmenu.h"
#include "browsing/page/downloads.h"
#include "browsing/page/errorpage.h"
#include "browsing/page/findbar.h"
#include "browsing/page/texts.h"

#include "browsing/menugroups.h"
#include "support/printing.h"

#include <QSet>
#include <QUrl>

#include <gtest/gtest.h>

#include <limits>

namespace page = browsing::page;
namespace downloads = browsing::page::downloads;

namespace {

// A name the file system cannot hold as one entry, or that names another folder.
bool isOneEntry(const QString& name)
{
    // The name must be non-empty, not "." or "..", and free of slashes and NUL characters, so it
    // stays one entry in the folder it is saved to.
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(QChar(0));
}

}  // namespace

struct NameCase {
    const char* what;
    QString suggested;
    QString expected;
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.what; }

class SafeFileName : public testing::TestWithParam<NameCase> {};

TEST_P(SafeFileName, IsOnePlainNameInTheChosenFolder)
{
    const QString name = downloads::safeFileName(GetParam().suggested);
    EXPECT_EQ(name, GetParam().expected);
    EXPECT_TRUE(isOneEntry(name));
    // A leading dot would make the file hidden, so leading dots are removed.
    EXPECT_FALSE(name.startsWith(u'.'));
    EXPECT_TRUE(name.isValidUtf16());
    // The temporary name beside it fits the file system too.
    EXPECT_LE((name + QStringLiteral(".99.part")).toUtf8().size(), 255);
    for (const QChar c : name)
        EXPECT_NE(c.category(), QChar::Other_Control) << int(c.unicode());
}

// This repeats piece n times; it builds the long names below.
QString times(int n, const QString& piece) { return piece.repeated(n); }

// Paths keep only their last part, whatever the separator. Control and direction characters are
// removed rather than replaced, then leading dots go, so "\n.profile" becomes "profile". When
// nothing is left, a fixed default name is used. Length is capped at 240 UTF-8 bytes with the
// suffix kept: 78 three-byte characters plus ".txt" is 238 bytes, and one more would be 241. A
// suffix of 21 characters is dropped instead. A cut that ends at a blank trims the blank.
INSTANTIATE_TEST_SUITE_P(Names, SafeFileName, testing::Values(
    NameCase{"plain", QStringLiteral("report.pdf"), QStringLiteral("report.pdf")},
    NameCase{"chinese", QStringLiteral("报告 2024.pdf"), QStringLiteral("报告 2024.pdf")},
    NameCase{"blanks around", QStringLiteral("  a b.txt \t"), QStringLiteral("a b.txt")},
    NameCase{"a path upward", QStringLiteral("../../etc/passwd"), QStringLiteral("passwd")},
    NameCase{"an absolute path", QStringLiteral("/etc/passwd"), QStringLiteral("passwd")},
    NameCase{"a Windows path", QStringLiteral("C:\\Users\\x\\file.exe"), QStringLiteral("file.exe")},
    NameCase{"mixed separators", QStringLiteral("a/b\\c/d.txt"), QStringLiteral("d.txt")},
    NameCase{"a folder only", QStringLiteral("folder/"), QStringLiteral("下载")},
    NameCase{"dot dot", QStringLiteral(".."), QStringLiteral("下载")},
    NameCase{"dot", QStringLiteral("."), QStringLiteral("下载")},
    NameCase{"dots only", QStringLiteral("...."), QStringLiteral("下载")},
    NameCase{"dot dot after a slash", QStringLiteral("a/.."), QStringLiteral("下载")},
    NameCase{"a hidden name", QStringLiteral(".bashrc"), QStringLiteral("bashrc")},
    NameCase{"a hidden name in a path", QStringLiteral("x/..profile"), QStringLiteral("profile")},
    NameCase{"empty", QString(), QStringLiteral("下载")},
    NameCase{"blanks only", QStringLiteral("   "), QStringLiteral("下载")},
    NameCase{"a zero character", QStringLiteral("a") + QChar(0) + QStringLiteral("b.txt"), QStringLiteral("ab.txt")},
    NameCase{"only zero characters", QString(3, QChar(0)), QStringLiteral("下载")},
    NameCase{"line breaks", QStringLiteral("a\nb\r.txt"), QStringLiteral("ab.txt")},
    NameCase{"a tab inside", QStringLiteral("a\tb.txt"), QStringLiteral("ab.txt")},
    NameCase{"a terminal's escape", QStringLiteral("\x1b]0;x\x07" "evil.sh"), QStringLiteral("]0;xevil.sh")},
    NameCase{"delete and a C1 control", QStringLiteral("a\x7f\u0085b"), QStringLiteral("ab")},
    NameCase{"controls before a dot", QStringLiteral("\n.profile"), QStringLiteral("profile")},
    NameCase{"a suffix turned round", QStringLiteral("invoice\u202Etxt.exe"), QStringLiteral("invoicetxt.exe")},
    NameCase{"isolating marks", QStringLiteral("\u2067a\u2069\u200F.pdf"), QStringLiteral("a.pdf")},
    NameCase{"the longest kept whole", times(236, QStringLiteral("a")) + QStringLiteral(".pdf"),
             times(236, QStringLiteral("a")) + QStringLiteral(".pdf")},
    NameCase{"too long", times(300, QStringLiteral("a")) + QStringLiteral(".pdf"),
             times(236, QStringLiteral("a")) + QStringLiteral(".pdf")},
    NameCase{"too long in Chinese", times(100, QStringLiteral("中")) + QStringLiteral(".txt"),
             times(78, QStringLiteral("中")) + QStringLiteral(".txt")},
    NameCase{"too long beyond the basic plane", times(70, QStringLiteral("😀")) + QStringLiteral(".png"),
             times(59, QStringLiteral("😀")) + QStringLiteral(".png")},
    NameCase{"too long with a suffix too long to keep",
             times(300, QStringLiteral("a")) + u'.' + times(20, QStringLiteral("b")), times(240, QStringLiteral("a"))},
    NameCase{"too long, cut at a blank", times(235, QStringLiteral("a")) + u' ' + times(100, QStringLiteral("b")) + QStringLiteral(".pdf"),
             times(235, QStringLiteral("a")) + QStringLiteral(".pdf")}));

struct PartialCase {
    const char* what;
    QStringList taken;
    const char* expected;
};

void PrintTo(const PartialCase& c, std::ostream* out) { *out << c.what; }

class PartialPath : public testing::TestWithParam<PartialCase> {};

TEST_P(PartialPath, IsTheFirstFreeTemporaryNameBesideTheFile)
{
    const QSet<QString> taken(GetParam().taken.begin(), GetParam().taken.end());
    // The callback answers whether a path is taken, so the test chooses which names exist without
    // touching the file system.
    const QString partial = downloads::partialPath(QStringLiteral("/d/a.zip"),
                                                   [&](const QString& path) { return taken.contains(path); });
    EXPECT_EQ(partial, QString::fromUtf8(GetParam().expected));
}

// Both ends are included: numberedParts(4, 9) gives the six names .4 to .9.
QStringList numberedParts(int from, int to)
{
    QStringList names;
    for (int n = from; n <= to; ++n)
        names.append(QStringLiteral("/d/a.zip.%1.part").arg(n));
    return names;
}

// The unnumbered ".part" is tried first, then .1 to .99. The chosen file itself being taken does
// not matter. When all 100 names are taken, the result is an empty string.
INSTANTIATE_TEST_SUITE_P(Partials, PartialPath, testing::Values(
    PartialCase{"nothing taken", {}, "/d/a.zip.part"},
    PartialCase{"the chosen name itself taken", {QStringLiteral("/d/a.zip")}, "/d/a.zip.part"},
    PartialCase{"the plain one taken", {QStringLiteral("/d/a.zip.part")}, "/d/a.zip.1.part"},
    PartialCase{"a gap", QStringList{QStringLiteral("/d/a.zip.part")} + numberedParts(1, 2) + numberedParts(4, 9),
                "/d/a.zip.3.part"},
    PartialCase{"the last one free", QStringList{QStringLiteral("/d/a.zip.part")} + numberedParts(1, 98),
                "/d/a.zip.99.part"},
    PartialCase{"every one taken", QStringList{QStringLiteral("/d/a.zip.part")} + numberedParts(1, 99), ""}));

TEST(PartialPath, AsksAboutEachNameOnceAndStopsAtTheFirstFree)
{
    QStringList asked;
    const QString partial = downloads::partialPath(QStringLiteral("/d/a"), [&](const QString& path) {
        asked.append(path);
        // The callback answers true for its first two calls and false for the third, so the search
        // stops at the third name, ".2.part".
        return asked.size() < 3;
    });
    EXPECT_EQ(partial, QStringLiteral("/d/a.2.part"));
    EXPECT_EQ(asked, (QStringList{QStringLiteral("/d/a.part"), QStringLiteral("/d/a.1.part"), QStringLiteral("/d/a.2.part")}));
}

struct SizeCase {
    qint64 bytes;
    const char* expected;
};

void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.bytes; }

class SizeText : public testing::TestWithParam<SizeCase> {};

// Below 1024 bytes the exact count is shown. Above that, the size is given to one decimal in the
// largest unit the rounded value still allows, up to GB.
TEST_P(SizeText, NamesTheLargestUnitBelowTheSize)
{
    EXPECT_EQ(downloads::sizeText(GetParam().bytes), QString::fromUtf8(GetParam().expected));
}

// These binary units are the ones sizeText divides by.
constexpr qint64 kKiB = 1024, kMiB = kKiB * 1024, kGiB = kMiB * 1024;

// For example, kMiB - 52 = 1048524 bytes is 1023.95 KB but shows 1023.9, while kMiB - 1 would
// round to 1024.0 KB and so becomes 1.0 MB. GB is the largest unit, so the qint64 maximum shows
// 8589934592.0 GB.
INSTANTIATE_TEST_SUITE_P(Sizes, SizeText, testing::Values(
    SizeCase{0, "0 字节"},
    SizeCase{1, "1 字节"},
    SizeCase{1023, "1023 字节"},
    SizeCase{kKiB, "1.0 KB"},
    SizeCase{kKiB + 1, "1.0 KB"},
    SizeCase{1536, "1.5 KB"},
    // What would round to 1024.0 of a unit is 1.0 of the next.
    SizeCase{kMiB - kKiB * 5 / 100 - 1, "1023.9 KB"},
    SizeCase{kMiB - 1, "1.0 MB"},
    SizeCase{kGiB - 1, "1.0 GB"},
    SizeCase{10 * kKiB - 52, "9.9 KB"},
    SizeCase{kMiB, "1.0 MB"},
    SizeCase{12 * kMiB, "12.0 MB"},
    SizeCase{kGiB, "1.0 GB"},
    SizeCase{kGiB * 23 / 10, "2.3 GB"},
    SizeCase{kGiB * 4096, "4096.0 GB"},
    SizeCase{std::numeric_limits<qint64>::max(), "8589934592.0 GB"}));

struct ProgressCase {
    qint64 received;
    qint64 total;
    const char* expected;
};

void PrintTo(const ProgressCase& c, std::ostream* out) { *out << c.received << " of " << c.total; }

class ProgressText : public testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressText, SaysWhatArrivedAndThePercentageWhenTheSizeIsKnown)
{
    // A total of zero or less counts as unknown, and only what arrived is shown. Otherwise the
    // percentage is rounded down, so 1023 of 1024 is 99%, and it is capped at 100.
    EXPECT_EQ(downloads::progressText(GetParam().received, GetParam().total), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Progress, ProgressText, testing::Values(
    ProgressCase{0, 0, "已下载 0 字节"},
    ProgressCase{512, 0, "已下载 512 字节"},
    ProgressCase{512, -1, "已下载 512 字节"},
    ProgressCase{0, 1024, "已下载 0 字节，共 1.0 KB（0%）"},
    ProgressCase{512, 1024, "已下载 512 字节，共 1.0 KB（50%）"},
    ProgressCase{1023, 1024, "已下载 1023 字节，共 1.0 KB（99%）"},
    ProgressCase{1024, 1024, "已下载 1.0 KB，共 1.0 KB（100%）"},
    // A server that sent more than it announced: never above 100%.
    ProgressCase{4096, 1024, "已下载 4.0 KB，共 1.0 KB（100%）"},
    ProgressCase{3 * kGiB, 4 * kGiB, "已下载 3.0 GB，共 4.0 GB（75%）"}));

struct MatchCase {
    bool searched;
    int active;
    int total;
    const char* expected;
};

void PrintTo(const MatchCase& c, std::ostream* out)
{
    *out << (c.searched ? "searched " : "not searched ") << c.active << '/' << c.total;
}

class MatchText : public testing::TestWithParam<MatchCase> {};

TEST_P(MatchText, CountsTheMatchesOfASearch)
{
    const MatchCase& c = GetParam();
    // Before any search the text is empty, whatever the counts. After a search, a total of zero or
    // less gives the not-found text.
    EXPECT_EQ(page::matchText(c.searched, c.active, c.total), QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Counts, MatchText, testing::Values(
    MatchCase{false, 0, 0, ""},
    MatchCase{false, 1, 3, ""},
    MatchCase{true, 0, 0, "找不到"},
    MatchCase{true, 1, -1, "找不到"},
    MatchCase{true, 1, 1, "第 1 个，共 1 个"},
    MatchCase{true, 2, 5, "第 2 个，共 5 个"},
    MatchCase{true, 1000, 1000, "第 1000 个，共 1000 个"}));

TEST(MenuTarget, OnlyAClickOnNothingInParticularIsThePagesMenu)
{
    // Every combination of five flag bits is tried; only the one with no flag set is the page's
    // menu.
    for (int bits = 0; bits < 32; ++bits) {
        EXPECT_EQ(page::isPageMenu(menuTargetOf(bits)), bits == 0) << bits;
    }
}

struct CertificateCase {
    const char* host;
    const char* why;
    bool overridable;
    const char* expected;
};

class CertificateQuestion : public testing::TestWithParam<CertificateCase> {};

TEST_P(CertificateQuestion, NamesTheHostAndTheReason)
{
    const CertificateCase& c = GetParam();
    EXPECT_EQ(page::certificateQuestion(QString::fromUtf8(c.host), QString::fromUtf8(c.why), c.overridable),
              QString::fromUtf8(c.expected));
}

// The advice after the reason depends on whether the error can be overridden. In the third case,
// "%2.example" and "%1" come out unchanged, so the host and reason are never substituted into each
// other.
INSTANTIATE_TEST_SUITE_P(Questions, CertificateQuestion, testing::Values(
    CertificateCase{"127.0.0.1", "证书已过期或尚未生效。", true,
                    "无法确认“127.0.0.1”的安全证书。\n\n原因：证书已过期或尚未生效。\n\n"
                    "有人可能正在冒充这个网站，窃取你的信息。建议返回。"},
    CertificateCase{"127.0.0.1", "证书已被吊销。", false,
                    "无法确认“127.0.0.1”的安全证书。\n\n原因：证书已被吊销。\n\n这个错误不能忽略，网页不会打开。"},
    // What the host or reason holds is shown as it is, "%1" included.
    CertificateCase{"%2.example", "<b>%1</b>", true,
                    "无法确认“%2.example”的安全证书。\n\n原因：<b>%1</b>\n\n"
                    "有人可能正在冒充这个网站，窃取你的信息。建议返回。"}));

struct ScriptCase {
    const char* origin;
    const char* message;
    const char* expected;
};

class ScriptDialogText : public testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptDialogText, IntroducesTheMessageByTheHostThatShowsIt)
{
    const ScriptCase& c = GetParam();
    EXPECT_EQ(page::scriptDialogText(QUrl(QString::fromUtf8(c.origin)), QString::fromUtf8(c.message)),
              QString::fromUtf8(c.expected));
}

// The host is shown in lower case, without user, password or port. An address with no host, such
// as a file, an empty address or about:blank, shows the message alone.
INSTANTIATE_TEST_SUITE_P(Messages, ScriptDialogText, testing::Values(
    ScriptCase{"http://127.0.0.1:8080/page.html", "你好", "127.0.0.1 上的网页显示：\n\n你好"},
    ScriptCase{"https://user:pw@Example.COM/", "hi", "example.com 上的网页显示：\n\nhi"},
    ScriptCase{"file:///tmp/a.html", "local", "local"},
    ScriptCase{"", "no origin", "no origin"},
    ScriptCase{"about:blank", "", ""},
    ScriptCase{"http://127.0.0.1/", "%1 <script>", "127.0.0.1 上的网页显示：\n\n%1 <script>"}));

TEST(CertificateReason, EveryProblemIsExplainedAndAnUnknownOneInTheEnginesWords)
{
    using page::CertificateProblem;
    const QString engine = QStringLiteral("engine's own words");
    QSet<QString> texts;
    // The loop stops before Unknown, so each problem below it must have its own sentence, starting
    // with one of three fixed words and ending with a full stop.
    for (int i = 0; i < static_cast<int>(CertificateProblem::Unknown); ++i) {
        const QString text = page::certificateReason(static_cast<CertificateProblem>(i), engine);
        EXPECT_TRUE(text.startsWith(QStringLiteral("证书")) || text.startsWith(QStringLiteral("网站")) || text.startsWith(QStringLiteral("无法")))
            << i;
        EXPECT_TRUE(text.endsWith(u'。')) << i;
        EXPECT_FALSE(texts.contains(text)) << i << " says what another problem says";
        texts.insert(text);
    }
    EXPECT_EQ(page::certificateReason(CertificateProblem::NotValidNow, engine), QStringLiteral("证书已过期或尚未生效。"));
    // An unknown problem shows the engine's own words, or a fixed sentence when the engine gave
    // none.
    EXPECT_EQ(page::certificateReason(CertificateProblem::Unknown, engine), engine);
    EXPECT_EQ(page::certificateReason(CertificateProblem::Unknown, QString()), QStringLiteral("证书含有错误。"));
}

TEST(DownloadFailure, EveryReasonHasATextOfItsOwn)
{
    using page::DownloadFailure;
    const QString unknown = page::downloadFailureText(DownloadFailure::Unknown);
    EXPECT_EQ(unknown, QStringLiteral("未知错误。"));
    QSet<QString> texts;
    // Every reason below Unknown must differ from the unknown text and from every other reason,
    // and end with a full stop.
    for (int i = 0; i < static_cast<int>(DownloadFailure::Unknown); ++i) {
        const QString text = page::downloadFailureText(static_cast<DownloadFailure>(i));
        EXPECT_NE(text, unknown) << i;
        EXPECT_TRUE(text.endsWith(u'。')) << i;
        EXPECT_FALSE(texts.contains(text)) << i << " says what another reason says";
        texts.insert(text);
    }
    EXPECT_EQ(page::downloadFailureText(DownloadFailure::NoSpace), QStringLiteral("磁盘空间不足。"));
    EXPECT_EQ(page::downloadFailureText(DownloadFailure::NetworkTimeout), QStringLiteral("网络连接超时。"));
}

struct PermissionCase {
    const char* what;
    page::PermissionRequest request;
    const char* expected;
};

void PrintTo(const PermissionCase& c, std::ostream* out) { *out << c.what; }

class PermissionQuestion : public testing::TestWithParam<PermissionCase> {};

TEST_P(PermissionQuestion, NamesTheSiteAndWhatItWants)
{
    EXPECT_EQ(page::permissionQuestion(GetParam().request), QString::fromUtf8(GetParam().expected));
}

using page::Permission;
// The host is shown in lower case and without its port. A file address is shown whole, since it
// has no host. LinkHandler names the scheme from the third field, and FileWrite names the path.
INSTANTIATE_TEST_SUITE_P(Questions, PermissionQuestion, testing::Values(
    PermissionCase{"location", {QUrl(QStringLiteral("http://127.0.0.1:8080/a")), Permission::Location, {}},
                   "“127.0.0.1”想要知道你的位置。"},
    PermissionCase{"notifications", {QUrl(QStringLiteral("https://Example.com/")), Permission::Notifications, {}},
                   "“example.com”想要显示通知。"},
    PermissionCase{"links of a kind", {QUrl(QStringLiteral("https://mail.example/")), Permission::LinkHandler,
                   QStringLiteral("mailto")}, "“mail.example”想要打开所有 mailto 链接。"},
    PermissionCase{"a file to change", {QUrl(QStringLiteral("https://a.example/")), Permission::FileWrite,
                   QStringLiteral("/home/u/笔记.txt")}, "“a.example”想要修改“/home/u/笔记.txt”。"},
    PermissionCase{"a local page", {QUrl(QStringLiteral("file:///tmp/a.html")), Permission::Camera, {}},
                   "“file:///tmp/a.html”想要使用你的摄像头。"},
    PermissionCase{"something else", {QUrl(QStringLiteral("http://127.0.0.1/")), Permission::Other, {}},
                   "“127.0.0.1”想要使用一项功能。"}));

struct FilterCase {
    const char* what;
    QStringList accepted;
    QStringList mustHave;  // patterns the first filter lists; empty: no filters at all
};

void PrintTo(const FilterCase& c, std::ostream* out) { *out << c.what; }

class UploadFilters : public testing::TestWithParam<FilterCase> {};

TEST_P(UploadFilters, ListWhatThePageAcceptsThenAllFiles)
{
    const QStringList filters = page::uploadFilters(GetParam().accepted);
    if (GetParam().mustHave.isEmpty()) {
        EXPECT_TRUE(filters.isEmpty()) << filters.join(u'|').toStdString();
        return;
    }
    // When anything usable is accepted, there are exactly two filters: the accepted patterns
    // first, then all files.
    ASSERT_EQ(filters.size(), 2);
    EXPECT_EQ(filters.at(1), QStringLiteral("所有文件 (*)"));
    const QString first = filters.at(0);
    ASSERT_TRUE(first.startsWith(QStringLiteral("网页接受的文件 (")) && first.endsWith(u')')) << first.toStdString();
    // mid(9) skips the first filter's fixed label, its blank and the opening bracket; chopped(1)
    // drops the closing bracket. What remains is a blank-separated list of patterns.
    const QStringList patterns = first.mid(9).chopped(1).split(u' ');
    for (const QString& pattern : GetParam().mustHave)
        EXPECT_TRUE(patterns.contains(pattern)) << pattern.toStdString() << " in " << first.toStdString();
    EXPECT_EQ(QSet<QString>(patterns.begin(), patterns.end()).size(), patterns.size()) << "a pattern twice";
    for (const QString& pattern : patterns)
        EXPECT_TRUE(pattern.startsWith(QStringLiteral("*.")) && !pattern.contains(u'/') && !pattern.contains(u'(')
                    && !pattern.contains(u')') && pattern.indexOf(u'*', 1) < 0)
            << pattern.toStdString();
}

// Suffixes are trimmed and lower-cased, and a type expands to its suffixes. Entries that are
// blank, unknown, match everything, hold a path or brackets, or have a 41-character suffix are
// dropped. When none are left, there are no filters at all.
INSTANTIATE_TEST_SUITE_P(Filters, UploadFilters, testing::Values(
    FilterCase{"a suffix", {QStringLiteral(".pdf")}, {QStringLiteral("*.pdf")}},
    FilterCase{"a suffix in capitals and blanks", {QStringLiteral(" .PDF ")}, {QStringLiteral("*.pdf")}},
    FilterCase{"a type", {QStringLiteral("image/png")}, {QStringLiteral("*.png")}},
    FilterCase{"a family", {QStringLiteral("image/*")}, {QStringLiteral("*.png"), QStringLiteral("*.jpg")}},
    FilterCase{"a suffix and its type", {QStringLiteral(".pdf"), QStringLiteral("application/pdf")},
               {QStringLiteral("*.pdf")}},
    FilterCase{"usable among unusable", {QStringLiteral("bogus/thing"), QStringLiteral(".txt"), QStringLiteral(".a b")},
               {QStringLiteral("*.txt")}},
    FilterCase{"nothing", {}, {}},
    FilterCase{"empty entries", {QString(), QStringLiteral("  ")}, {}},
    FilterCase{"an unknown type", {QStringLiteral("application/x-no-such-type")}, {}},
    FilterCase{"a pattern that matches everything", {QStringLiteral(".*")}, {}},
    FilterCase{"a path", {QStringLiteral("../etc/passwd")}, {}},
    FilterCase{"a filter's own brackets", {QStringLiteral(".pdf) (*")}, {}},
    FilterCase{"a suffix too long", {QStringLiteral(".") + QString(40, u'x')}, {}}));

struct ErrorCase {
    page::LoadFailure why;
    const char* address;
    const char* what;
};

class ErrorPage : public testing::TestWithParam<ErrorCase> {};

// The page says which address failed and why, in Chinese, and what the page holds of the
// address is text, never markup.
TEST_P(ErrorPage, NamesTheAddressAndWhatWentWrong)
{
    const ErrorCase& c = GetParam();
    const QString html = page::errorPage(QString::fromUtf8(c.address), c.why, {});
    EXPECT_TRUE(html.contains(QString::fromUtf8(c.what).toHtmlEscaped())) << html.toStdString();
    EXPECT_TRUE(html.contains(QString::fromUtf8(c.address).toHtmlEscaped())) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("刷新")));
    EXPECT_FALSE(html.contains(QStringLiteral("<script")));
    // Exactly four paragraph tags belong to the page itself. A "<p" from the address would add to
    // the count unless it is escaped.
    EXPECT_EQ(html.count(QStringLiteral("<p")), 4) << "a tag from the address";
}

using page::LoadFailure;
// The last case checks only for an opening quote mark. Its point is the address, which holds a
// tag, a double quote and "%1", all of which must appear as text.
INSTANTIATE_TEST_SUITE_P(Failures, ErrorPage, testing::Values(
    ErrorCase{LoadFailure::HostNotFound, "http://www.example.invalid/", "找不到服务器“www.example.invalid”。"},
    ErrorCase{LoadFailure::ConnectionRefused, "http://127.0.0.1:9/a", "服务器“127.0.0.1”拒绝了连接。"},
    ErrorCase{LoadFailure::TimedOut, "http://127.0.0.1:8080/", "服务器“127.0.0.1”太久没有响应。"},
    ErrorCase{LoadFailure::NetworkDown, "https://example.com/", "电脑没有连接到网络。"},
    ErrorCase{LoadFailure::CertificateRefused, "https://127.0.0.1:8443/", "“127.0.0.1”的安全证书没有被接受，网页没有打开。"},
    ErrorCase{LoadFailure::FileNotFound, "file:///tmp/gone.html", "找不到文件“/tmp/gone.html”。"},
    ErrorCase{LoadFailure::Other, "http://127.0.0.1/<script>alert(1)</script>", "无法连接到“127.0.0.1”。"},
    ErrorCase{LoadFailure::Other, "http://<p>\"onload=x/%1", "“"}));
