// The WebKitGTK build's context menu by target and its certificate texts.
#include "browsing/webkitgtk/contextmenu.h"
#include "browsing/webkitgtk/requests.h"

#include "browsing/menugroups.h"
#include "support/printing.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

namespace contextmenu = browsing::webkitgtk::contextmenu;
namespace requests = browsing::webkitgtk::requests;
using Item = contextmenu::Item;

// Every one of the 32 kinds of target: groups apart, none twice, and each group there
// exactly when its target is.
TEST(ContextMenuItems, EveryTargetGetsItsOwnGroupsSeparatedOnce)
{
    for (int bits = 0; bits < 32; ++bits) {
        SCOPED_TRACE(bits);
        const contextmenu::Target target = menuTargetOf(bits);
        const std::vector<Item> items = contextmenu::itemsFor(target);
        expectWellFormedMenu(items, Item::Separator);
        EXPECT_EQ(menuHas(items, Item::OpenLink), target.link);
        EXPECT_EQ(menuHas(items, Item::CopyImageAddress), target.image);
        EXPECT_EQ(menuHas(items, Item::CopyMediaAddress), target.media);
        EXPECT_EQ(menuHas(items, Item::Paste), target.editable);
        EXPECT_EQ(menuHas(items, Item::Copy), target.editable || target.selection);
        EXPECT_EQ(menuHas(items, Item::Back), contextmenu::isPageMenu(target));
        EXPECT_EQ(menuHas(items, Item::SavePage), contextmenu::isPageMenu(target));
    }
}

struct MenuCase {
    const char* what;
    contextmenu::Target target;
    std::vector<Item> expected;
};

void PrintTo(const MenuCase& c, std::ostream* out) { *out << c.what; }

class ContextMenu : public testing::TestWithParam<MenuCase> {};

TEST_P(ContextMenu, OffersTheItemsOfWhatWasClickedInOrder)
{
    EXPECT_EQ(contextmenu::itemsFor(GetParam().target), GetParam().expected);
}

constexpr Item kSep = Item::Separator;
INSTANTIATE_TEST_SUITE_P(Menus, ContextMenu, testing::Values(
    MenuCase{"the page", {}, {Item::Back, Item::Forward, Item::Reload, kSep, Item::SelectAll, Item::SavePage}},
    MenuCase{"a link", {.link = true}, {Item::OpenLink, Item::CopyLink}},
    MenuCase{"a linked image", {.link = true, .image = true},
             {Item::OpenLink, Item::CopyLink, kSep, Item::CopyImageAddress}},
    MenuCase{"a video", {.media = true}, {Item::CopyMediaAddress}},
    MenuCase{"a field with a selection", {.editable = true, .selection = true},
             {Item::Undo, Item::Redo, kSep, Item::Cut, Item::Copy, Item::Paste, kSep, Item::SelectAll}},
    MenuCase{"a selection", {.selection = true}, {Item::Copy}},
    MenuCase{"a selected link", {.link = true, .selection = true}, {Item::OpenLink, Item::CopyLink, kSep, Item::Copy}}));

struct TlsCase {
    const char* what;
    unsigned errors;
    const char* expected;
};

void PrintTo(const TlsCase& c, std::ostream* out) { *out << c.what; }

class TlsReason : public testing::TestWithParam<TlsCase> {};

TEST_P(TlsReason, NamesTheGravestError)
{
    EXPECT_EQ(requests::tlsReason(GetParam().errors), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Reasons, TlsReason, testing::Values(
    TlsCase{"an unknown authority", G_TLS_CERTIFICATE_UNKNOWN_CA, "证书不是由受信任的证书颁发机构颁发的。"},
    TlsCase{"another name", G_TLS_CERTIFICATE_BAD_IDENTITY, "证书上的名称与网站的地址不符。"},
    TlsCase{"not yet valid", G_TLS_CERTIFICATE_NOT_ACTIVATED, "证书已过期或尚未生效。"},
    TlsCase{"expired", G_TLS_CERTIFICATE_EXPIRED, "证书已过期或尚未生效。"},
    TlsCase{"revoked", G_TLS_CERTIFICATE_REVOKED, "证书已被吊销。"},
    TlsCase{"insecure", G_TLS_CERTIFICATE_INSECURE, "证书使用了不安全的签名算法。"},
    TlsCase{"a generic error", G_TLS_CERTIFICATE_GENERIC_ERROR, "证书含有错误。"},
    TlsCase{"no flag", 0, "证书含有错误。"},
    TlsCase{"a flag GLib does not name", 1u << 20, "证书含有错误。"},
    TlsCase{"a self-signed, expired one for another name",
            G_TLS_CERTIFICATE_UNKNOWN_CA | G_TLS_CERTIFICATE_EXPIRED | G_TLS_CERTIFICATE_BAD_IDENTITY,
            "证书不是由受信任的证书颁发机构颁发的。"},
    TlsCase{"another name, expired", G_TLS_CERTIFICATE_EXPIRED | G_TLS_CERTIFICATE_BAD_IDENTITY,
            "证书上的名称与网站的地址不符。"},
    TlsCase{"every flag", G_TLS_CERTIFICATE_VALIDATE_ALL, "证书不是由受信任的证书颁发机构颁发的。"}));
