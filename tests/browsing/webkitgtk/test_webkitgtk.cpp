// The WebKitGTK port's plain decisions: keys from the page and a key that comes back,
// addresses, loading again what the engine cancelled itself, the scale and the acceleration
// policy.
#include "browsing/webkitgtk/context.h"
#include "browsing/webkitgtk/keys.h"
#include "browsing/webkitgtk/toolkit.h"
#include "browsing/webkitgtk/port.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QFile>
#include <QWidget>

#include <gdk/gdk.h>
#include <webkit2/webkit2.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace webkitgtk = browsing::webkitgtk;

// keyval and state are the GDK key value and modifier mask as a key event carries them.
struct KeyCase {
    unsigned keyval;
    unsigned state;
    const char* expected;  // in QKeySequence's portable text; empty for none
};

class KeySequence : public testing::TestWithParam<KeyCase> {};

TEST_P(KeySequence, IsTheQtCombinationOfTheKey)
{
    const KeyCase& c = GetParam();
    EXPECT_EQ(webkitgtk::keys::sequence(c.keyval, c.state), QKeySequence(QString::fromUtf8(c.expected)));
}

// Rows: the upper-case Q with Shift gives Ctrl+Shift+Q, and the Num Lock bit GDK_MOD2_MASK is
// dropped. ISO_Left_Tab with Shift is Backtab. A modifier key alone, eacute, Backspace and
// Ctrl+Left all give no sequence.
INSTANTIATE_TEST_SUITE_P(Keys, KeySequence, testing::Values(
    KeyCase{GDK_KEY_q, GDK_CONTROL_MASK, "Ctrl+Q"},
    KeyCase{GDK_KEY_Q, GDK_CONTROL_MASK | GDK_SHIFT_MASK, "Ctrl+Shift+Q"},
    KeyCase{GDK_KEY_n, GDK_CONTROL_MASK | GDK_MOD2_MASK, "Ctrl+N"},  // Num Lock on
    KeyCase{GDK_KEY_F5, 0, "F5"},
    KeyCase{GDK_KEY_f, GDK_MOD1_MASK, "Alt+F"},
    KeyCase{GDK_KEY_3, GDK_CONTROL_MASK, "Ctrl+3"},
    KeyCase{GDK_KEY_Escape, 0, "Esc"},
    KeyCase{GDK_KEY_ISO_Left_Tab, GDK_SHIFT_MASK, "Backtab"},
    KeyCase{GDK_KEY_Shift_L, GDK_SHIFT_MASK, ""},
    KeyCase{GDK_KEY_Control_L, 0, ""},
    KeyCase{GDK_KEY_eacute, 0, ""},
    KeyCase{GDK_KEY_BackSpace, 0, ""},
    KeyCase{GDK_KEY_Left, GDK_CONTROL_MASK, ""}));

// qtKey maps keypad arrows to the plain arrows and a lone modifier to 0. typedText reads a
// character without its own key name in GDK's 0x1000000-plus-code-point form, and gives an empty
// string when Control is held or for Backspace and Return.
TEST(Keys, KeysPassedOnToAQtFieldKeepTheirKeyAndText)
{
    using webkitgtk::keys::qtKey;
    using webkitgtk::keys::typedText;
    EXPECT_EQ(qtKey(GDK_KEY_a), Qt::Key_A);
    EXPECT_EQ(qtKey(GDK_KEY_BackSpace), Qt::Key_Backspace);
    EXPECT_EQ(qtKey(GDK_KEY_KP_Left), Qt::Key_Left);
    EXPECT_EQ(qtKey(GDK_KEY_slash), Qt::Key_Slash);
    EXPECT_EQ(qtKey(GDK_KEY_Shift_L), 0);
    EXPECT_EQ(typedText(GDK_KEY_a, 0), QStringLiteral("a"));
    EXPECT_EQ(typedText(GDK_KEY_A, GDK_SHIFT_MASK), QStringLiteral("A"));
    EXPECT_EQ(typedText(0x1004e2d /* 中 */, 0), QStringLiteral("中"));
    EXPECT_EQ(typedText(GDK_KEY_a, GDK_CONTROL_MASK), QString());
    EXPECT_EQ(typedText(GDK_KEY_BackSpace, 0), QString());
    EXPECT_EQ(typedText(GDK_KEY_Return, 0), QString());
}

// last is default-constructed before any key, so the first key is never taken as one delivered
// again.
struct StampCase {
    const char* what;
    webkitgtk::keys::Stamp last;
    webkitgtk::keys::Stamp now;
    bool again;
};

class DeliveredAgain : public testing::TestWithParam<StampCase> {};

// A key the page did not take comes back with its own time stamp.
TEST_P(DeliveredAgain, IsTheSameKeyAtTheSameTime)
{
    EXPECT_EQ(webkitgtk::keys::deliveredAgain(GetParam().last, GetParam().now), GetParam().again) << GetParam().what;
}

// Only the same key value with the same time stamp counts as delivered again; the same key 40 ms
// later, 1040 against 1000, is a new press.
INSTANTIATE_TEST_SUITE_P(Keys, DeliveredAgain, testing::Values(
    StampCase{"the first key", {}, {1000, GDK_KEY_a}, false},
    StampCase{"back from the page", {1000, GDK_KEY_a}, {1000, GDK_KEY_a}, true},
    StampCase{"pressed again later", {1000, GDK_KEY_a}, {1040, GDK_KEY_a}, false},
    StampCase{"another key at once", {1000, GDK_KEY_a}, {1000, GDK_KEY_b}, false}));

// Failure rows are positional: whether the load failed at its start, whether the error was a
// cancellation, whether the user stopped it, and the address. Each false row flips one of these
// against the row that loads again.
struct LoadAgainCase {
    const char* what;
    webkitgtk::Failure failure;
    bool again;
};

void PrintTo(const LoadAgainCase& c, std::ostream* out) { *out << c.what; }

class LoadAgain : public testing::TestWithParam<LoadAgainCase> {};

TEST_P(LoadAgain, OnlyASecureLoadTheEngineCancelledAtItsStartWithoutTheUser)
{
    // A fresh state per row, so no earlier retry counts against it.
    webkitgtk::LoadAgain state;
    EXPECT_EQ(webkitgtk::loadAgain(state, GetParam().failure), GetParam().again);
}

constexpr char kSecure[] = "https://127.0.0.1:8443/";
INSTANTIATE_TEST_SUITE_P(Failures, LoadAgain, testing::Values(
    LoadAgainCase{"cancelled at the start", {true, true, false, kSecure}, true},
    LoadAgainCase{"an address not secure", {true, true, false, "http://127.0.0.1/"}, false},
    LoadAgainCase{"stopped by the user", {true, true, true, kSecure}, false},
    LoadAgainCase{"another error", {true, false, false, kSecure}, false},
    LoadAgainCase{"after the start", {false, true, false, kSecure}, false}));

// The same failure is loaded again three times, and the fourth attempt is refused; the next check
// uses another port, 8444, which makes a different address.
TEST(LoadAgain, AtMostThreeTimesInARowForOneAddress)
{
    webkitgtk::LoadAgain state;
    const webkitgtk::Failure failure {true, true, false, kSecure};
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(webkitgtk::loadAgain(state, failure)) << i;
    EXPECT_FALSE(webkitgtk::loadAgain(state, failure));
    // Another address starts its own count.
    EXPECT_TRUE(webkitgtk::loadAgain(state, {true, true, false, "https://127.0.0.1:8444/"}));
}

struct GErrorCase {
    const char* what;
    GQuark domain;
    int code;
    std::optional<browsing::page::LoadFailure> expected;
};

void PrintTo(const GErrorCase& c, std::ostream* out) { *out << c.what; }

class LoadFailureOf : public testing::TestWithParam<GErrorCase> {};

TEST_P(LoadFailureOf, IsOneTheCoreExplainsOrNoneForALoadThatWasOnlyCancelled)
{
    // loadFailureOf receives a real GError with the given domain and code; the test owns it and
    // frees it after the call.
    GError* error = g_error_new_literal(GetParam().domain, GetParam().code, "engine's words");
    EXPECT_EQ(webkitgtk::loadFailureOf(error), GetParam().expected);
    g_error_free(error);
}

using browsing::page::LoadFailure;
// Both resolver errors count as host not found. A cancellation by the engine or by GIO, and a load
// interrupted by the policy change that hands it to a download, give std::nullopt, so no failure
// is shown for them.
INSTANTIATE_TEST_SUITE_P(Errors, LoadFailureOf, testing::Values(
    GErrorCase{"no such host", G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND, LoadFailure::HostNotFound},
    GErrorCase{"no name server", G_RESOLVER_ERROR, G_RESOLVER_ERROR_TEMPORARY_FAILURE, LoadFailure::HostNotFound},
    GErrorCase{"refused", G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED, LoadFailure::ConnectionRefused},
    GErrorCase{"timed out", G_IO_ERROR, G_IO_ERROR_TIMED_OUT, LoadFailure::TimedOut},
    GErrorCase{"no network", G_IO_ERROR, G_IO_ERROR_NETWORK_UNREACHABLE, LoadFailure::NetworkDown},
    GErrorCase{"no file", WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST, LoadFailure::FileNotFound},
    GErrorCase{"a TLS failure", G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE, LoadFailure::CertificateRefused},
    GErrorCase{"an unknown scheme", WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL, LoadFailure::Other},
    GErrorCase{"cancelled by the engine", WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED, std::nullopt},
    GErrorCase{"cancelled", G_IO_ERROR, G_IO_ERROR_CANCELLED, std::nullopt},
    GErrorCase{"handed to a download", WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE,
               std::nullopt}));

// A window with a menu bar, as the program's: an enabled and a disabled accelerator, and a
// menu with a mnemonic.
struct Window {
    QWidget widget;
    // Members are initialised in declaration order, so widget exists before the bar; the bar, menu
    // and actions are parented to it and are deleted with it.
    QMenuBar* bar = new QMenuBar(&widget);
    QMenu* file = bar->addMenu(QStringLiteral("文件(&F)"));
    QAction* quit = file->addAction(QStringLiteral("退出(&Q)"));
    QAction* print = file->addAction(QStringLiteral("打印(&P)"));
    Window()
    {
        quit->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
        print->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
        // Disabled so that Ctrl+P checks that a disabled accelerator is neither reported nor run.
        print->setEnabled(false);
        widget.show();
    }
};

TEST(KeysWindowCommand, AnEnabledAcceleratorRunsItsItem)
{
    Window window;
    QSignalSpy triggered(window.quit, &QAction::triggered);
    // isWindowCommand only answers; runWindowCommand also triggers the action, which the spy
    // counts exactly once.
    EXPECT_TRUE(webkitgtk::keys::isWindowCommand(&window.widget, QKeySequence(QStringLiteral("Ctrl+Q"))));
    EXPECT_TRUE(webkitgtk::keys::runWindowCommand(&window.widget, QKeySequence(QStringLiteral("Ctrl+Q"))));
    EXPECT_EQ(triggered.count(), 1);
}

TEST(KeysWindowCommand, KeysTheWindowDoesNotOwnStayWithThePage)
{
    Window window;
    QSignalSpy printed(window.print, &QAction::triggered);
    // Ctrl+P belongs to a disabled action, the other keys to no action, and the empty sequence to
    // nothing; all must stay with the page, and print must never fire.
    for (const char* key : {"Ctrl+P", "Ctrl+A", "F5", "Alt+X", ""}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(webkitgtk::keys::isWindowCommand(&window.widget, QKeySequence(QString::fromUtf8(key))));
        EXPECT_FALSE(webkitgtk::keys::runWindowCommand(&window.widget, QKeySequence(QString::fromUtf8(key))));
    }
    EXPECT_EQ(printed.count(), 0);
}

TEST(KeysWindowCommand, AMenuMnemonicOpensItsMenuInTheMenuBar)
{
    Window window;
    // Alt+F matches the &F mnemonic in the menu title and makes that menu's action the bar's
    // active one.
    EXPECT_TRUE(webkitgtk::keys::runWindowCommand(&window.widget, QKeySequence(QStringLiteral("Alt+F"))));
    EXPECT_EQ(window.bar->activeAction(), window.file->menuAction());
}

struct AddressCase {
    const char* typed;
    const char* engine;
};

class EngineAddress : public testing::TestWithParam<AddressCase> {};

TEST_P(EngineAddress, KeepsWhatIsWrittenAndCompletesBareNames)
{
    EXPECT_EQ(webkitgtk::engineAddress(QString::fromUtf8(GetParam().typed)), QByteArray(GetParam().engine));
}

INSTANTIATE_TEST_SUITE_P(Addresses, EngineAddress, testing::Values(
    AddressCase{"http://127.0.0.1/my%20file.html", "http://127.0.0.1/my%20file.html"},
    AddressCase{"http://127.0.0.1/s?wd=%E4%B8%AD", "http://127.0.0.1/s?wd=%E4%B8%AD"},
    AddressCase{" HTTP://Example.com/中 ", "HTTP://Example.com/中"},
    AddressCase{"www.example.com", "http://www.example.com"},
    AddressCase{"/tmp/a b.html", "file:///tmp/a%20b.html"},
    AddressCase{"about:blank", "about:blank"},
    // A byte of a file that is no character goes as its escape.
    AddressCase{"http://127.0.0.1/a\xee\xbe\x80" "b", "http://127.0.0.1/a%80b"}));

TEST(Toolkit, GtkScaleIsQtsRoundedToAWholeNumberOfAtLeastOne)
{
    // Rounding is to the nearest whole number with halves going up, so 1.5 gives 2 and 1.25 gives
    // 1; values below 1 and NaN give 1, and a huge scale stops at 8.
    EXPECT_EQ(webkitgtk::toolkit::gtkScaleFor(1.0), 1);
    EXPECT_EQ(webkitgtk::toolkit::gtkScaleFor(2.0), 2);
    EXPECT_EQ(webkitgtk::toolkit::gtkScaleFor(1.5), 2);
    EXPECT_EQ(webkitgtk::toolkit::gtkScaleFor(1.25), 1);
    EXPECT_EQ(webkitgtk::toolkit::gtkScaleFor(0.5), 1);
    EXPECT_EQ(webkitgtk::toolkit::gtkScaleFor(std::nan("")), 1);
    EXPECT_EQ(webkitgtk::toolkit::gtkScaleFor(1e9), 8);
}

TEST(Context, AccelerationOnlyWithARenderNodeAndTheSandboxOnlyWhereItRuns)
{
    // accelerationFor takes whether a render node exists. sandboxUsable must find the program and
    // see it succeed, so an empty path, a missing file and /bin/false all count as unusable.
    EXPECT_EQ(webkitgtk::context::accelerationFor(false), webkitgtk::context::Acceleration::Never);
    EXPECT_EQ(webkitgtk::context::accelerationFor(true), webkitgtk::context::Acceleration::OnDemand);
    EXPECT_FALSE(webkitgtk::context::sandboxUsable(QString()));
    EXPECT_FALSE(webkitgtk::context::sandboxUsable(QStringLiteral("/nonexistent/bwrap")));
    EXPECT_FALSE(webkitgtk::context::sandboxUsable(QStringLiteral("/bin/false")));
    EXPECT_TRUE(webkitgtk::context::sandboxUsable(QStringLiteral("/bin/true")));
}

TEST(Context, TheGpuIsNotProbedOnlyWhereNothingIsAccelerated)
{
    using webkitgtk::context::Acceleration;
    // Only Never yields environment variables, exactly two and in this order; the second names a
    // render device path that must not exist on the machine.
    EXPECT_TRUE(webkitgtk::context::withoutGpuProbe(Acceleration::OnDemand).empty());
    const auto variables = webkitgtk::context::withoutGpuProbe(Acceleration::Never);
    ASSERT_EQ(variables.size(), 2u);
    EXPECT_STREQ(variables[0].first, "WEBKIT_DISABLE_DMABUF_RENDERER");
    EXPECT_STREQ(variables[1].first, "WEBKIT_WEB_RENDER_DEVICE_FILE");
    // A render node the machine does not have.
    EXPECT_FALSE(QFile::exists(QString::fromUtf8(variables[1].second)));
}

TEST(Context, ABubblewrapThatHangsIsEndedAndCountsAsUnusable)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A script named bwrap that sleeps 600 seconds; sandboxUsable must end it and return false
    // rather than wait, so its time limit must be well under that.
    const QString hanging = folder.filePath(QStringLiteral("bwrap"));
    QFile script(hanging);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nexec sleep 600\n");
    script.close();
    // Owner execute permission lets the check start the script directly through its #! line.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(webkitgtk::context::sandboxUsable(hanging));
}

TEST(Context, TheSandboxNeedsTheUsersFoldersToBeFolders)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString local = home.filePath(QStringLiteral(".local"));
    EXPECT_TRUE(webkitgtk::context::foldersAreFolders({local + QStringLiteral("/share")}));  // not there: fine
    QFile file(local);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A plain file at .local fails both as a parent of the path checked and as a path itself; only
    // the temporary home, a real folder, passes.
    EXPECT_FALSE(webkitgtk::context::foldersAreFolders({local + QStringLiteral("/share")}));
    EXPECT_FALSE(webkitgtk::context::foldersAreFolders({home.path(), local}));
    EXPECT_TRUE(webkitgtk::context::foldersAreFolders({home.path()}));
}

TEST(Context, ProxiesComeFromTheEnvironmentAndNeverServeThisMachine)
{
    QProcessEnvironment none;
    none.insert(QStringLiteral("no_proxy"), QStringLiteral("example.com"));
    // no_proxy alone sets nothing custom, so the engine's own proxy settings apply.
    EXPECT_FALSE(webkitgtk::context::proxiesFrom(none).custom);

    QProcessEnvironment named;
    named.insert(QStringLiteral("http_proxy"), QStringLiteral("http://127.0.0.1:3128/"));
    named.insert(QStringLiteral("HTTPS_PROXY"), QStringLiteral(" http://10.0.0.1:8080 "));
    named.insert(QStringLiteral("no_proxy"), QStringLiteral("intranet, .corp,,"));
    const auto proxies = webkitgtk::context::proxiesFrom(named);
    EXPECT_TRUE(proxies.custom);
    EXPECT_TRUE(proxies.fallback.isEmpty());
    const QList<QPair<QByteArray, QByteArray>> schemes = {{"http", "http://127.0.0.1:3128/"},
                                                          {"https", "http://10.0.0.1:8080"}};
    EXPECT_EQ(proxies.schemes, schemes);
    const QList<QByteArray> direct = {"intranet", ".corp", "localhost", "127.0.0.0/8", "::1"};
    EXPECT_EQ(proxies.direct, direct);

    QProcessEnvironment all;
    all.insert(QStringLiteral("ALL_PROXY"), QStringLiteral("socks5://127.0.0.1:1080"));
    // ALL_PROXY becomes the fallback proxy as written, socks5 scheme included.
    EXPECT_EQ(webkitgtk::context::proxiesFrom(all).fallback, QByteArray("socks5://127.0.0.1:1080"));
}
