// The Qt WebEngine build's plain decisions: the context menu's actions by target, the
// texts of download failures, certificate errors and permissions, and the upload chooser's
// filters.
#include "browsing/webengine/certificates.h"
#include "browsing/webengine/contextmenu.h"
#include "browsing/webengine/downloads.h"
#include "browsing/webengine/page.h"
#include "browsing/webengine/permissions.h"

#include "browsing/menugroups.h"
#include "support/printing.h"

#include <QMetaEnum>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>

namespace webengine = browsing::webengine;
namespace contextmenu = browsing::webengine::contextmenu;
using Action = QWebEnginePage::WebAction;

namespace {

constexpr Action kSeparator = QWebEnginePage::NoWebAction;

// Every value a Q_ENUM names, with its name.
template <typename Enum>
std::vector<std::pair<Enum, const char*>> valuesOf()
{
    const QMetaEnum meta = QMetaEnum::fromType<Enum>();
    std::vector<std::pair<Enum, const char*>> values;
    for (int i = 0; i < meta.keyCount(); ++i)
        values.emplace_back(static_cast<Enum>(meta.value(i)), meta.key(i));
    return values;
}

}  // namespace

// Every one of the 32 kinds of target: groups apart, none empty, none twice, and each
// group there exactly when its target is.
TEST(ContextMenuActions, EveryTargetGetsItsOwnGroupsSeparatedOnce)
{
    for (int bits = 0; bits < 32; ++bits) {
        SCOPED_TRACE(bits);
        const contextmenu::Target target = menuTargetOf(bits);
        const std::vector<Action> actions = contextmenu::actionsFor(target);
        expectWellFormedMenu(actions, kSeparator);
        EXPECT_EQ(menuHas(actions, QWebEnginePage::OpenLinkInThisWindow), target.link);
        EXPECT_EQ(menuHas(actions, QWebEnginePage::CopyImageUrlToClipboard), target.image);
        EXPECT_EQ(menuHas(actions, QWebEnginePage::CopyMediaUrlToClipboard), target.media);
        EXPECT_EQ(menuHas(actions, QWebEnginePage::Paste), target.editable);
        EXPECT_EQ(menuHas(actions, QWebEnginePage::Copy), target.editable || target.selection);
        EXPECT_EQ(menuHas(actions, QWebEnginePage::Back), contextmenu::isPageMenu(target));
        EXPECT_EQ(menuHas(actions, QWebEnginePage::SavePage), contextmenu::isPageMenu(target));
    }
}

struct MenuCase {
    const char* what;
    contextmenu::Target target;
    std::vector<Action> expected;
};

void PrintTo(const MenuCase& c, std::ostream* out) { *out << c.what; }

class ContextMenu : public testing::TestWithParam<MenuCase> {};

TEST_P(ContextMenu, OffersTheActionsOfWhatWasClickedInOrder)
{
    EXPECT_EQ(contextmenu::actionsFor(GetParam().target), GetParam().expected);
}

using P = QWebEnginePage;
INSTANTIATE_TEST_SUITE_P(Menus, ContextMenu, testing::Values(
    MenuCase{"the page", {}, {P::Back, P::Forward, P::Reload, kSeparator, P::SelectAll, P::SavePage}},
    MenuCase{"a link", {.link = true}, {P::OpenLinkInThisWindow, P::CopyLinkToClipboard, P::DownloadLinkToDisk}},
    MenuCase{"a linked image", {.link = true, .image = true},
             {P::OpenLinkInThisWindow, P::CopyLinkToClipboard, P::DownloadLinkToDisk, kSeparator,
              P::DownloadImageToDisk, P::CopyImageToClipboard, P::CopyImageUrlToClipboard}},
    MenuCase{"a video", {.media = true},
             {P::ToggleMediaPlayPause, P::ToggleMediaMute, P::ToggleMediaLoop, P::ToggleMediaControls,
              P::CopyMediaUrlToClipboard, P::DownloadMediaToDisk}},
    MenuCase{"a field with a selection", {.editable = true, .selection = true},
             {P::Undo, P::Redo, kSeparator, P::Cut, P::Copy, P::Paste, P::PasteAndMatchStyle, kSeparator, P::SelectAll}},
    MenuCase{"a selection", {.selection = true}, {P::Copy}},
    MenuCase{"a selected link", {.link = true, .selection = true},
             {P::OpenLinkInThisWindow, P::CopyLinkToClipboard, P::DownloadLinkToDisk, kSeparator, P::Copy}}));

TEST(DownloadFailure, EveryReasonTheEngineNamesHasATextOfItsOwn)
{
    using Request = QWebEngineDownloadRequest;
    const QString unknown = webengine::downloads::failureText(Request::NoReason);
    EXPECT_EQ(unknown, QStringLiteral("未知错误。"));
    for (const auto& [reason, name] : valuesOf<Request::DownloadInterruptReason>()) {
        if (reason == Request::NoReason)
            continue;
        const QString text = webengine::downloads::failureText(reason);
        EXPECT_NE(text, unknown) << name;
        EXPECT_TRUE(text.endsWith(u'。')) << name;
    }
    EXPECT_EQ(webengine::downloads::failureText(Request::FileNoSpace), QStringLiteral("磁盘空间不足。"));
    EXPECT_EQ(webengine::downloads::failureText(Request::NetworkTimeout), QStringLiteral("网络连接超时。"));
    EXPECT_EQ(webengine::downloads::failureText(static_cast<Request::DownloadInterruptReason>(999)), unknown);
}

TEST(CertificateReason, EveryErrorTheEngineNamesIsExplainedAndOthersKeepTheEnginesWords)
{
    using Error = QWebEngineCertificateError;
    const QString fallback = QStringLiteral("engine's own words");
    QSet<QString> texts;
    for (const auto& [type, name] : valuesOf<Error::Type>()) {
        const QString text = webengine::certificates::reason(type, fallback);
        EXPECT_NE(text, fallback) << name;
        EXPECT_FALSE(texts.contains(text)) << name << " says what another error says";
        texts.insert(text);
    }
    EXPECT_EQ(webengine::certificates::reason(Error::CertificateDateInvalid, fallback),
              QStringLiteral("证书已过期或尚未生效。"));
    EXPECT_EQ(webengine::certificates::reason(static_cast<Error::Type>(-1), fallback), fallback);
}

TEST(PermissionText, EveryFeatureTheEngineNamesIsSaidInTheProgramsLanguage)
{
    using webengine::permissions::Feature;
    const QString generic = QStringLiteral("使用一项功能");
    QSet<QString> texts;
    for (const auto& [feature, name] : valuesOf<Feature>()) {
        const QString text = webengine::permissions::featureText(feature);
        if (qstrcmp(name, "Unsupported") == 0) {
            EXPECT_EQ(text, generic);
            continue;
        }
        EXPECT_NE(text, generic) << name;
        EXPECT_FALSE(texts.contains(text)) << name << " says what another feature says";
        texts.insert(text);
    }
    EXPECT_EQ(webengine::permissions::featureText(Feature::Geolocation), QStringLiteral("知道你的位置"));
    EXPECT_EQ(webengine::permissions::featureText(static_cast<Feature>(999)), generic);
}

struct FilterCase {
    const char* what;
    QStringList accepted;
    QStringList mustHave;  // patterns the first filter lists; empty: no filters at all
};

void PrintTo(const FilterCase& c, std::ostream* out) { *out << c.what; }

class UploadFilters : public testing::TestWithParam<FilterCase> {};

TEST_P(UploadFilters, ListWhatThePageAcceptsThenAllFiles)
{
    const QStringList filters = webengine::uploadFilters(GetParam().accepted);
    if (GetParam().mustHave.isEmpty()) {
        EXPECT_TRUE(filters.isEmpty()) << filters.join(u'|').toStdString();
        return;
    }
    ASSERT_EQ(filters.size(), 2);
    EXPECT_EQ(filters.at(1), QStringLiteral("所有文件 (*)"));
    const QString first = filters.at(0);
    ASSERT_TRUE(first.startsWith(QStringLiteral("网页接受的文件 (")) && first.endsWith(u')')) << first.toStdString();
    const QStringList patterns = first.mid(9).chopped(1).split(u' ');
    for (const QString& pattern : GetParam().mustHave)
        EXPECT_TRUE(patterns.contains(pattern)) << pattern.toStdString() << " in " << first.toStdString();
    EXPECT_EQ(QSet<QString>(patterns.begin(), patterns.end()).size(), patterns.size()) << "a pattern twice";
    for (const QString& pattern : patterns)
        EXPECT_TRUE(pattern.startsWith(QStringLiteral("*.")) && !pattern.contains(u'/') && !pattern.contains(u'(')
                    && !pattern.contains(u')') && pattern.indexOf(u'*', 1) < 0)
            << pattern.toStdString();
}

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
