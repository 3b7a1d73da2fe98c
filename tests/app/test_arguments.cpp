/*
 * Tests how app::startPage turns the command-line arguments into the first address, and how the
 * start-up step that opens it behaves. For each parameter, the suite builds a fresh starting
 * folder holding two empty files and a folder named "http:". It then compares startPage's result
 * with the case's expected address, with @ replaced by that folder's file URL. A fixture test runs
 * only the "open home page" step, once with and once without a start page, and checks the settings
 * file byte for byte afterwards.
 */
#include "app/arguments.h"
#include "app/wiring.h"

#include "window_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Where the program was started from holds "page.html", "页面 #1.html" and a folder "http:";
// @ in an expected address stands for that folder's path.
struct StartCase {
    // The label that PrintTo shows when a case fails.
    const char* what;
    QStringList arguments;
    // nullopt means that no start page is taken from the command line.
    std::optional<QString> expected;
};

// GoogleTest uses this to name a parameter in failure output instead of dumping its bytes.
void PrintTo(const StartCase& c, std::ostream* out) { *out << c.what; }

class StartPage : public testing::TestWithParam<StartCase> {};

TEST_P(StartPage, OneAddressOrLocalFileElseTheHomePage)
{
    // Each case gets its own folder, so no case sees another case's files.
    QTemporaryDir started;
    ASSERT_TRUE(started.isValid());
    for (const QString& name : {QStringLiteral("page.html"), QStringLiteral("页面 #1.html")}) {
        QFile file(started.filePath(name));
        // Opening for writing creates the file empty. It is closed when file goes out of scope.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // A real entry named "http:" lets the suite check that an existing local entry is preferred
    // over an argument that only looks like an address.
    ASSERT_TRUE(QDir(started.path()).mkdir(QStringLiteral("http:")));

    const StartCase& c = GetParam();
    std::optional<QString> expected = c.expected;
    if (expected)
        expected->replace(u'@', QString::fromLatin1(QUrl::fromLocalFile(started.path()).toEncoded()));
    EXPECT_EQ(app::startPage(c.arguments, started.path()), expected) << c.what;
}

// Arguments that carry a scheme, or look like a host, are kept verbatim. Local names are resolved
// against the starting folder, cleaned, and encoded, so a blank becomes %20, # becomes %23 and
// Chinese becomes its UTF-8 bytes, even when the file is missing. Two arguments, any option, an
// empty argument or blanks give no start page.
INSTANTIATE_TEST_SUITE_P(
    Arguments, StartPage,
    testing::Values(
        StartCase{"no argument", {}, std::nullopt},
        StartCase{"http", {QStringLiteral("http://127.0.0.1:8080/a?b=1#c")}, QStringLiteral("http://127.0.0.1:8080/a?b=1#c")},
        StartCase{"https", {QStringLiteral("https://127.0.0.1/")}, QStringLiteral("https://127.0.0.1/")},
        StartCase{"a file address, kept as given", {QStringLiteral("file:///etc/hosts")}, QStringLiteral("file:///etc/hosts")},
        StartCase{"another scheme the engine reads", {QStringLiteral("about:blank")}, QStringLiteral("about:blank")},
        StartCase{"an address without a scheme, as the address box takes it", {QStringLiteral("127.0.0.1:8080/x")},
                  QStringLiteral("127.0.0.1:8080/x")},
        StartCase{"a file in the starting folder", {QStringLiteral("page.html")}, QStringLiteral("@/page.html")},
        StartCase{"a file name with a blank, a hash and Chinese", {QStringLiteral("页面 #1.html")},
                  QStringLiteral("@/%E9%A1%B5%E9%9D%A2%20%231.html")},
        StartCase{"a path that is cleaned", {QStringLiteral("./http:/../page.html")}, QStringLiteral("@/page.html")},
        StartCase{"an existing folder wins over a look-alike address", {QStringLiteral("http:")}, QStringLiteral("@/http:")},
        StartCase{"an absolute path that is missing", {QStringLiteral("/nonexistent-folder/a.html")},
                  QStringLiteral("file:///nonexistent-folder/a.html")},
        StartCase{"a relative path that is missing", {QStringLiteral("./missing.html")}, QStringLiteral("@/missing.html")},
        StartCase{"two addresses", {QStringLiteral("http://a/"), QStringLiteral("http://b/")}, std::nullopt},
        StartCase{"an address and an option", {QStringLiteral("--new-window"), QStringLiteral("http://a/")}, std::nullopt},
        StartCase{"a short option", {QStringLiteral("-x")}, std::nullopt},
        StartCase{"a long option", {QStringLiteral("--foo=http://a/")}, std::nullopt},
        StartCase{"an empty argument", {QString()}, std::nullopt},
        StartCase{"blanks only", {QStringLiteral(" \t")}, std::nullopt}));

// The address taken from the command line replaces the home page in its place among the
// start-up steps, and the home page setting is neither read nor written.
TEST_F(WindowTest, StartPageIsOpenedInsteadOfTheHomePage)
{
    const QString settings = file(QStringLiteral("浏览器.ini"));
    QFile ini(settings);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    const QByteArray before = "[SZ]\r\nzy=http://127.0.0.1:1/home\r\n";
    ini.write(before);
    ini.close();

    struct Row {
        std::optional<QString> startPage;
        QString opened;
    } const rows[] = {{std::nullopt, QStringLiteral("navigate http://127.0.0.1:1/home")},
                      {QStringLiteral("http://127.0.0.1:2/given"), QStringLiteral("navigate http://127.0.0.1:2/given")}};
    for (const Row& row : rows) {
        // Set on the window directly, where the command line would put it.
        window->startPage = row.startPage;
        view->log.clear();
        // Only the named step runs, so nothing else navigates or touches the settings.
        for (const app::StartupStep& step : app::startupSteps())
            if (std::string_view(step.name) == "open home page")
                step.run(*window);
        // Exactly one logged action per row: the single navigation.
        EXPECT_EQ(view->log, QStringList{row.opened});
        ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
        // Identical bytes show that the step neither rewrote nor normalised the file, even in the
        // row where it read the home page from it.
        EXPECT_EQ(ini.readAll(), before);
        ini.close();
    }
}

}  // namespace
