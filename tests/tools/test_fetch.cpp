#include "common/files.h"
#include "proxies.h"
#include "testserver.h"
#include "tools/pagesource.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace testing_support;

constexpr char agentLine[] = "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)\r\n";

class Fetch : public ::testing::Test {
protected:
    void SetUp() override
    {
        dropProxySettings();
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("网页源码.txt"));
    }
    // The file as left by the fetch; "(none)" when there is no file.
    QByteArray file() const { return QFileInfo::exists(path) ? files::readAll(path) : QByteArray("(none)"); }

    QTemporaryDir dir;
    QString path;
};

TEST_F(Fetch, SendsTheRequestAsTheOldClientDidWithoutTheFragment)
{
    TestServer server(respond("HTTP/1.0 200 OK", "<html>页面</html>"));
    ASSERT_TRUE(tools::fetchToFile(server.address(QStringLiteral("/dir/page.asp?a=1&b=%E4%B8%AD#part2")), path));
    EXPECT_EQ(file(), QByteArray("<html>页面</html>"));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0],
              QByteArray("GET /dir/page.asp?a=1&b=%E4%B8%AD HTTP/1.0\r\n"
              "Host: 127.0.0.1:" + QByteArray::number(server.port()) + "\r\n"
              + agentLine
              + "Accept: */*\r\n"
                "Pragma: no-cache\r\n"
                "Cache-Control: no-cache\r\n"
                "\r\n"));
}

TEST_F(Fetch, SendsTheObjectAsWritten)
{
    TestServer server(respond("HTTP/1.0 200 OK", "x"));
    ASSERT_TRUE(tools::fetchToFile(server.address(QStringLiteral("/a/../b/./%7e?q=1/../2")), path));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(server.requests()[0].startsWith("GET /a/../b/./%7e?q=1/../2 HTTP/1.0\r\n")) << server.requests()[0].constData();
}

TEST_F(Fetch, SendsTheUserAndPasswordOfTheAddress)
{
    TestServer server(respond("HTTP/1.0 200 OK", "secret page"));
    const QString address = QStringLiteral("http://alice:open%20sesame@127.0.0.1:%1/private").arg(server.port());
    ASSERT_TRUE(tools::fetchToFile(address, path));
    EXPECT_EQ(file(), QByteArray("secret page"));
    ASSERT_EQ(server.requests().size(), 1);
    const QByteArray request = server.requests()[0];
    EXPECT_TRUE(request.startsWith("GET /private HTTP/1.0\r\n")) << request.constData();
    EXPECT_TRUE(request.contains(QByteArray("\r\nAuthorization: Basic " + QByteArray("alice:open%20sesame").toBase64() + "\r\n")))
        << request.constData();
}

TEST_F(Fetch, KeepsTheBodyOfAnErrorPage)
{
    const char raw[] = "<h1>404 找不到文件</h1>\r\n\0binary\xff";
    const QByteArray page(raw, sizeof raw - 1);
    TestServer server(respond("HTTP/1.0 404 Not Found", page));
    ASSERT_TRUE(tools::fetchToFile(server.address(QStringLiteral("/missing")), path));
    EXPECT_EQ(file(), page);
}

TEST_F(Fetch, KeepsWhatArrivedBeforeTheConnectionWasCut)
{
    const QByteArray body = patternBytes(0, 100'000);
    TestServer server(cutAfter(body, 37'000));
    ASSERT_TRUE(tools::fetchToFile(server.address(QStringLiteral("/")), path));
    EXPECT_EQ(file(), body.left(37'000));
}

TEST_F(Fetch, StreamsALargeBodyWhole)
{
    constexpr qint64 size = 24 << 20;
    TestServer server(stream(size));
    ASSERT_TRUE(tools::fetchToFile(server.address(QStringLiteral("/big")), path));
    const QByteArray got = file();
    ASSERT_EQ(got.size(), size);
    EXPECT_TRUE(got == patternBytes(0, size));
}

TEST_F(Fetch, CutsABodyBeyondTheLimit)
{
    TestServer server(stream(1 << 20));
    tools::FetchLimits limits;
    limits.maxBytes = 5000;
    ASSERT_TRUE(tools::fetchToFile(server.address(QStringLiteral("/endless")), path, limits));
    EXPECT_EQ(file(), patternBytes(0, 5000));
}

TEST_F(Fetch, NoServerGivesAnEmptyFile)
{
    files::writeAll(path, "the previous page");
    ASSERT_TRUE(tools::fetchToFile(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort()), path));
    EXPECT_EQ(file(), QByteArray(""));
}

TEST_F(Fetch, ASilentServerIsLeftWithinTheBound)
{
    // With no bound on the whole transfer, the low-speed rule ends it.
    TestServer server(silent());
    tools::FetchLimits limits;
    limits.connectTimeoutMs = 2000;
    limits.lowSpeedSeconds = 2;
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(tools::fetchToFile(server.address(QStringLiteral("/")), path, limits));
    EXPECT_LT(clock.elapsed(), 15'000);
    EXPECT_EQ(file(), QByteArray(""));
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(Fetch, OnlyHttpAndHttpsAreFetched)
{
    TestServer server(respond("HTTP/1.0 200 OK", "should not be fetched"));
    const QString port = QString::number(server.port());
    const QString addresses[] = {
        QString(),
        QStringLiteral("about:blank"),
        QStringLiteral("ftp://127.0.0.1:") + port + u"/",
        QStringLiteral("gopher://127.0.0.1:") + port + u"/",
        QStringLiteral("file://") + dir.filePath(QStringLiteral("other.txt")),
        QStringLiteral("data:text/plain,hello"),
        QStringLiteral("127.0.0.1:") + port + u"/",
        QStringLiteral("http://127.0.0.1:99999/"),
    };
    files::writeAll(dir.filePath(QStringLiteral("other.txt")), "a local file");
    for (const QString& address : addresses) {
        files::writeAll(path, "old");
        EXPECT_TRUE(tools::fetchToFile(address, path)) << address.toStdString();
        EXPECT_EQ(file(), QByteArray("")) << address.toStdString();
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(Fetch, GoesThroughTheProxyOfTheEnvironment)
{
    TestServer proxy(respond("HTTP/1.0 200 OK", "from the proxy"));
    setenv("http_proxy", proxy.address(QString()).toUtf8().constData(), 1);
    unsetenv("no_proxy");
    // A name that resolves nowhere: only the proxy on 127.0.0.1 is ever asked.
    ASSERT_TRUE(tools::fetchToFile(QStringLiteral("http://sorvane.invalid/page?x#y"), path));
    dropProxySettings();
    EXPECT_EQ(file(), QByteArray("from the proxy"));
    ASSERT_EQ(proxy.requests().size(), 1);
    EXPECT_TRUE(proxy.requests()[0].startsWith("GET http://sorvane.invalid/page?x HTTP/1.0\r\n"))
        << proxy.requests()[0].constData();
}

TEST_F(Fetch, HttpsSpeaksTlsOnTheSamePort)
{
    TestServer server(respond("HTTP/1.0 200 OK", "plain text, no TLS"));
    ASSERT_TRUE(tools::fetchToFile(QStringLiteral("https://127.0.0.1:%1/").arg(server.port()), path));
    EXPECT_EQ(file(), QByteArray(""));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(server.requests()[0].startsWith("\x16\x03"));  // a TLS handshake record
}

TEST_F(Fetch, NeverWritesThroughALinkAtTheName)
{
    TestServer server(respond("HTTP/1.0 200 OK", "page"));
    const QString target = dir.filePath(QStringLiteral("elsewhere.txt"));
    files::writeAll(target, "precious");
    ASSERT_TRUE(QFile::link(target, path));
    EXPECT_FALSE(tools::fetchToFile(server.address(QStringLiteral("/")), path));
    EXPECT_EQ(files::readAll(target), QByteArray("precious"));
    EXPECT_TRUE(QFileInfo(path).isSymLink());
}

bool httpLibraryMapped()
{
    return files::readAll(QStringLiteral("/proc/self/maps")).contains("/libcurl");
}

// Most runs never fetch: the HTTP library and the TLS libraries behind it stay out of the
// process until the first fetch. Checked in a fresh process, which no earlier test fetched in.
TEST_F(Fetch, TheHttpLibraryIsLoadedAtTheFirstFetch)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const bool before = httpLibraryMapped();
            TestServer server(respond("HTTP/1.0 200 OK", "loaded"));
            const bool fetched = tools::fetchToFile(server.address(QStringLiteral("/")), path) && file() == "loaded";
            std::_Exit((before ? 1 : 0) | (fetched ? 0 : 2) | (httpLibraryMapped() ? 0 : 4));
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(Fetch, LeavesNoTemporaryFileBehind)
{
    TestServer server(cutAfter("0123456789", 4));
    ASSERT_TRUE(tools::fetchToFile(server.address(QStringLiteral("/")), path));
    ASSERT_TRUE(tools::fetchToFile(QString(), path));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{QStringLiteral("网页源码.txt")});
}

}  // namespace
