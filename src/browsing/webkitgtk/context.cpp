#include "browsing/webkitgtk/context.h"

#include "browsing/pageui/profilefolders.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <webkit2/webkit2.h>

#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace browsing::webkitgtk::context {
namespace {

// A loopback port that is bound and never listened on: a connection to it is refused at
// once. Kept for the process's life so no other program can take it.
QByteArray closedProxyAddress()
{
    static const QByteArray address = []() -> QByteArray {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in where {};
        where.sin_family = AF_INET;
        where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof where;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0
            || ::getsockname(fd, reinterpret_cast<sockaddr*>(&where), &length) != 0) {
            if (fd >= 0)
                ::close(fd);
            // Port 1 is privileged and, on a desktop, nothing listens there.
            return QByteArray("http://127.0.0.1:1");
        }
        return QByteArray("http://127.0.0.1:") + QByteArray::number(ntohs(where.sin_port));
    }();
    return address;
}

WebKitWebsiteDataManager* makeDataManager()
{
    const pageui::ProfileFolders folders = pageui::profileFolders(QStringLiteral("engine"));
    if (!pageui::ownsPersistentProfile(folders))
        return webkit_website_data_manager_new_ephemeral();
    const QByteArray data = QFile::encodeName(folders.data);
    const QByteArray cache = QFile::encodeName(folders.cache);
    return webkit_website_data_manager_new("base-data-directory", data.constData(), "base-cache-directory",
                                           cache.constData(), nullptr);
}

void keepCookies(WebKitWebContext* context, WebKitWebsiteDataManager* manager)
{
    if (webkit_website_data_manager_is_ephemeral(manager))
        return;
    const QByteArray file = QFile::encodeName(pageui::profileFolders(QStringLiteral("engine")).data + u"/cookies.sqlite");
    webkit_cookie_manager_set_persistent_storage(webkit_web_context_get_cookie_manager(context), file.constData(),
                                                 WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
}

WebKitWebContext* makeContext()
{
    WebKitWebsiteDataManager* manager = makeDataManager();
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
    keepCookies(context, manager);
    g_object_unref(manager);
    const QString bubblewrap = QStandardPaths::findExecutable(QStringLiteral("bwrap"));
    const QStringList lent = {QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                              QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                              QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)};
    if (foldersAreFolders(lent) && sandboxUsable(bubblewrap))
        webkit_web_context_set_sandbox_enabled(context, TRUE);
    webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_WEB_BROWSER);
    return context;
}

}  // namespace

WebKitWebContext* shared()
{
    static WebKitWebContext* const context = makeContext();
    return context;
}

void setOffline(bool offline)
{
    WebKitWebsiteDataManager* manager = webkit_web_context_get_website_data_manager(shared());
    if (!offline) {
        const Proxies proxies = proxiesFrom(QProcessEnvironment::systemEnvironment());
        if (!proxies.custom) {
            webkit_website_data_manager_set_network_proxy_settings(manager, WEBKIT_NETWORK_PROXY_MODE_DEFAULT, nullptr);
            return;
        }
        std::vector<const char*> direct;
        for (const QByteArray& host : proxies.direct)
            direct.push_back(host.constData());
        direct.push_back(nullptr);
        WebKitNetworkProxySettings* settings = webkit_network_proxy_settings_new(
            proxies.fallback.isEmpty() ? nullptr : proxies.fallback.constData(), direct.data());
        for (const auto& [scheme, proxy] : proxies.schemes)
            webkit_network_proxy_settings_add_proxy_for_scheme(settings, scheme.constData(), proxy.constData());
        webkit_website_data_manager_set_network_proxy_settings(manager, WEBKIT_NETWORK_PROXY_MODE_CUSTOM, settings);
        webkit_network_proxy_settings_free(settings);
        return;
    }
    WebKitNetworkProxySettings* proxy = webkit_network_proxy_settings_new(closedProxyAddress().constData(), nullptr);
    webkit_website_data_manager_set_network_proxy_settings(manager, WEBKIT_NETWORK_PROXY_MODE_CUSTOM, proxy);
    webkit_network_proxy_settings_free(proxy);
}

Proxies proxiesFrom(const QProcessEnvironment& environment)
{
    auto named = [&environment](const char* name) {
        const QString lower = QString::fromLatin1(name);
        const QString value = environment.value(lower, environment.value(lower.toUpper())).trimmed();
        return value.toUtf8();
    };
    Proxies proxies;
    proxies.fallback = named("all_proxy");
    for (const char* scheme : {"http", "https"}) {
        const QByteArray proxy = named(scheme == QByteArrayView("http") ? "http_proxy" : "https_proxy");
        if (!proxy.isEmpty())
            proxies.schemes.append({QByteArray(scheme), proxy});
    }
    proxies.custom = !proxies.fallback.isEmpty() || !proxies.schemes.isEmpty();
    if (!proxies.custom)
        return {};
    for (const QByteArray& host : named("no_proxy").split(',')) {
        const QByteArray trimmed = host.trimmed();
        if (!trimmed.isEmpty())
            proxies.direct.append(trimmed);
    }
    for (const char* own : {"localhost", "127.0.0.0/8", "::1"})
        proxies.direct.append(QByteArray(own));
    return proxies;
}

Acceleration accelerationFor(bool renderNode)
{
    return renderNode ? Acceleration::OnDemand : Acceleration::Never;
}

bool hasRenderNode()
{
    const QDir dri(QStringLiteral("/dev/dri"));
    for (const QFileInfo& node : dri.entryInfoList({QStringLiteral("renderD*")}, QDir::System)) {
        if (node.isReadable() && node.isWritable())
            return true;
    }
    return false;
}

bool foldersAreFolders(const QStringList& paths)
{
    for (const QString& path : paths) {
        for (QString at = path; !at.isEmpty() && at != u"/"; at = QFileInfo(at).path()) {
            const QFileInfo here(at);
            if (here.exists() && !here.isDir())
                return false;
            if (QFileInfo(at).path() == at)
                break;
        }
    }
    return true;
}

bool sandboxUsable(const QString& bubblewrap)
{
    if (bubblewrap.isEmpty())
        return false;
    // The same kind of namespaces the engine asks bubblewrap for.
    QProcess probe;
    probe.start(bubblewrap, {QStringLiteral("--ro-bind"), QStringLiteral("/"), QStringLiteral("/"),
                             QStringLiteral("--unshare-all"), QStringLiteral("--die-with-parent"),
                             QStringLiteral("/bin/true")});
    return probe.waitForFinished(3000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

}  // namespace browsing::webkitgtk::context
