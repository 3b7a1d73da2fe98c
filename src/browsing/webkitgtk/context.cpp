/*
 * Builds the one WebKit context that every view shares, and keeps its network either reachable or
 * cut off. makeContext picks a persistent or an ephemeral data manager, points cookies at a SQLite
 * file, and turns on the web process sandbox only when a run of bubblewrap succeeds and the lent
 * folders really are folders; it then sets the cache model and the languages. The bubblewrap run
 * can start early through checkSandboxEarly, and makeContext takes it over when it names the same
 * program. setOffline switches the proxy settings between those the environment names, as read by
 * proxiesFrom, and a loopback port that refuses every connection.
 */
#include "browsing/webkitgtk/context.h"

#include "browsing/languages.h"
#include "browsing/profile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <webkit2/webkit2.h>

#include <csignal>
#include <ctime>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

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
        // If any step from socket to getsockname fails, the address falls back to port 1.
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

// The engine's profile folders.
ProfileFolders folders()
{
    return profileFolders(QStringLiteral("webkitgtk"));
}

// The profile an earlier version kept in the folder both engines shared is ours when it
// holds the cookie store we give the engine, or nothing of the other engine's.
bool isOurs(const QString& data)
{
    return QFileInfo::exists(data + QStringLiteral("/cookies.sqlite")) || !QFileInfo::exists(data + QStringLiteral("/Cookies"));
}

WebKitWebsiteDataManager* makeDataManager()
{
    const ProfileFolders own = folders();
    adoptSharedProfile(own, isOurs);
    // adoptSharedProfile runs first, with isOurs as its test, so ownership is asked of the folders
    // as they stand after it. Without ownership, the profile lives only in memory.
    if (!ownsPersistentProfile(own))
        return webkit_website_data_manager_new_ephemeral();
    // The encoded paths stay alive until the constructor call that reads them has returned.
    const QByteArray data = QFile::encodeName(own.data);
    const QByteArray cache = QFile::encodeName(own.cache);
    return webkit_website_data_manager_new("base-data-directory", data.constData(), "base-cache-directory",
                                           cache.constData(), nullptr);
}

void keepCookies(WebKitWebContext* context, WebKitWebsiteDataManager* manager)
{
    // An ephemeral manager keeps cookies in memory only. The file named below is also what isOurs
    // looks for, so on a later start a profile holding it is taken as this engine's.
    if (webkit_website_data_manager_is_ephemeral(manager))
        return;
    const QByteArray file = QFile::encodeName(folders().data + u"/cookies.sqlite");
    webkit_cookie_manager_set_persistent_storage(webkit_web_context_get_cookie_manager(context), file.constData(),
                                                 WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
}

// A run of bubblewrap making the namespaces the engine asks it for, around /bin/true.
class SandboxCheck {
public:
    // Starts the run without waiting for it. An empty path spawns nothing and leaves m_pid at 0,
    // so passed() reports false.
    explicit SandboxCheck(const QString& bubblewrap) : m_bubblewrap(bubblewrap)
    {
        if (bubblewrap.isEmpty())
            return;
        const QByteArray program = QFile::encodeName(bubblewrap);
        // A read-only bind of the root plus --unshare-all asks for every namespace; /bin/true
        // exiting with 0 means bubblewrap could make them.
        const char* arguments[] = {program.constData(), "--ro-bind", "/", "/", "--unshare-all",
                                   "--die-with-parent", "/bin/true", nullptr};
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        // Standard input reads from /dev/null and both outputs write to it, so the check prints
        // nothing to the terminal.
        for (int fd = 0; fd <= 2; ++fd)
            posix_spawn_file_actions_addopen(&files, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
        pid_t pid = 0;
        if (posix_spawn(&pid, program.constData(), &files, nullptr, const_cast<char**>(arguments), environ) == 0)
            m_pid = pid;
        posix_spawn_file_actions_destroy(&files);
    }
    // Not copyable: two copies would wait on the same child.
    SandboxCheck(const SandboxCheck&) = delete;
    SandboxCheck& operator=(const SandboxCheck&) = delete;
    // Waits for and reaps the child even when nobody asked for the answer, so no zombie is left
    // behind.
    ~SandboxCheck() { passed(); }

    const QString& bubblewrap() const { return m_bubblewrap; }

    // Waits for the run, at most 3 s: a bubblewrap that hangs is ended and counts as unusable.
    bool passed()
    {
        if (m_pid > 0) {
            int status = 0;
            pid_t done = 0;
            // Polls once a millisecond, up to 3000 times, which is about 3 s plus the time the
            // calls themselves take.
            for (int waited = 0; (done = ::waitpid(m_pid, &status, WNOHANG)) == 0 && waited < 3000; ++waited) {
                const timespec millisecond {0, 1000 * 1000};
                ::nanosleep(&millisecond, nullptr);
            }
            // If the child is still running after the wait, it is killed and then reaped with a
            // blocking wait, and m_passed stays false.
            if (done == 0) {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, &status, 0);
            }
            // A waitpid error (-1) also lands here and counts as a failure. Clearing m_pid makes
            // later calls return the cached answer without waiting again.
            m_passed = done == m_pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
            m_pid = 0;
        }
        return m_passed;
    }

private:
    QString m_bubblewrap;
    pid_t m_pid = 0;
    bool m_passed = false;
};

// Holds the check that checkSandboxEarly starts, until makeContext moves it out.
std::unique_ptr<SandboxCheck>& earlyCheck()
{
    static std::unique_ptr<SandboxCheck> check;
    return check;
}

QString bubblewrapOnPath() { return QStandardPaths::findExecutable(QStringLiteral("bwrap")); }

WebKitWebContext* makeContext()
{
    WebKitWebsiteDataManager* manager = makeDataManager();
    // The context keeps its own reference to the manager, so the one from makeDataManager is
    // dropped once cookies are set.
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
    keepCookies(context, manager);
    g_object_unref(manager);
    const QString bubblewrap = bubblewrapOnPath();
    // Moving it out consumes the early check here; its destructor reaps the child even if its
    // answer goes unused.
    const std::unique_ptr<SandboxCheck> early = std::move(earlyCheck());
    const QStringList lent = {QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                              QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                              QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)};
    // The early answer is reused only when it ran the same bubblewrap that the PATH gives now;
    // otherwise a fresh check blocks here for up to 3 s.
    const bool usable = early && early->bubblewrap() == bubblewrap ? early->passed() : sandboxUsable(bubblewrap);
    if (foldersAreFolders(lent) && usable)
        webkit_web_context_set_sandbox_enabled(context, TRUE);
    webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_WEB_BROWSER);
    // Asked in Chinese first whatever the locale; navigator.language says the same.
    QList<QByteArray> languages;
    for (const QString& language : pageLanguages(systemLanguages()))
        languages.append(language.toLatin1());
    // These pointers point into languages, which must outlive the call; the array ends in a null
    // to mark its end.
    std::vector<const char*> names;
    for (const QByteArray& language : std::as_const(languages))
        names.push_back(language.constData());
    names.push_back(nullptr);
    webkit_web_context_set_preferred_languages(context, names.data());
    return context;
}

}  // namespace

WebKitWebContext* shared()
{
    // Made once, at the first call, and never released.
    static WebKitWebContext* const context = makeContext();
    return context;
}

void setOffline(bool offline)
{
    WebKitWebsiteDataManager* manager = webkit_web_context_get_website_data_manager(shared());
    if (!offline) {
        // The environment is read again each time the engine goes back online.
        const Proxies proxies = proxiesFrom(QProcessEnvironment::systemEnvironment());
        if (!proxies.custom) {
            // With no proxy in the environment, the default mode applies, meaning the desktop's
            // own settings.
            webkit_website_data_manager_set_network_proxy_settings(manager, WEBKIT_NETWORK_PROXY_MODE_DEFAULT, nullptr);
            return;
        }
        // A null-terminated list of hosts reached directly; its pointers point into
        // proxies.direct, which stays alive until this block ends.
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
    // No hosts bypass this proxy, so requests to loopback also go to the closed port.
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
    // When neither a fallback nor a scheme is named, the empty Proxies is returned and no_proxy is
    // never read.
    proxies.custom = !proxies.fallback.isEmpty() || !proxies.schemes.isEmpty();
    if (!proxies.custom)
        return {};
    // Entries are split on commas and trimmed, and empty ones are dropped: 'a.lan, ,b.lan' gives
    // a.lan and b.lan.
    for (const QByteArray& host : named("no_proxy").split(',')) {
        const QByteArray trimmed = host.trimmed();
        if (!trimmed.isEmpty())
            proxies.direct.append(trimmed);
    }
    // Loopback names and networks are always added, after the user's own entries.
    for (const char* own : {"localhost", "127.0.0.0/8", "::1"})
        proxies.direct.append(QByteArray(own));
    return proxies;
}

Acceleration accelerationFor(bool renderNode)
{
    return renderNode ? Acceleration::OnDemand : Acceleration::Never;
}

std::vector<std::pair<const char*, const char*>> withoutGpuProbe(Acceleration acceleration)
{
    if (acceleration != Acceleration::Never)
        return {};
    // No DMA-BUF renderer, and a render node of its own naming (that no machine has), so that
    // it asks no EGL display for one.
    return {{"WEBKIT_DISABLE_DMABUF_RENDERER", "1"}, {"WEBKIT_WEB_RENDER_DEVICE_FILE", "/nonexistent/renderD128"}};
}

bool hasRenderNode()
{
    const QDir dri(QStringLiteral("/dev/dri"));
    // QDir::System is needed because render nodes are device files, not regular files. One node
    // that can be both read and written is enough.
    for (const QFileInfo& node : dri.entryInfoList({QStringLiteral("renderD*")}, QDir::System)) {
        if (node.isReadable() && node.isWritable())
            return true;
    }
    return false;
}

bool foldersAreFolders(const QStringList& paths)
{
    for (const QString& path : paths) {
        // Walks from the path up through its parents, stopping at '/' or at an empty path. Parts
        // that do not exist are skipped rather than failed.
        for (QString at = path; !at.isEmpty() && at != u"/"; at = QFileInfo(at).path()) {
            const QFileInfo here(at);
            if (here.exists() && !here.isDir())
                return false;
            // A relative path ends at '.', whose parent is itself, so the loop stops there.
            if (QFileInfo(at).path() == at)
                break;
        }
    }
    return true;
}

bool sandboxUsable(const QString& bubblewrap)
{
    // Synchronous: waits up to 3 s for the run to finish.
    return SandboxCheck(bubblewrap).passed();
}

void checkSandboxEarly()
{
    // Starts at most one check; a later call while one is held does nothing.
    if (!earlyCheck())
        earlyCheck() = std::make_unique<SandboxCheck>(bubblewrapOnPath());
}

}  // namespace browsing::webkitgtk::context
