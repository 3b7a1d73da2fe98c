/*
 * Redirects files below the program folder to a per-user mirror when the real location refuses
 * them, much as Windows' virtual store does. A path maps to the data folder's VirtualStore tree
 * followed by its full path, and a file the user may not delete is hidden by an empty marker at
 * the same place in a parallel VirtualStore-deleted tree. Reads take the mirror copy first, treat
 * a marker as missing, then fall back to the real file; writes go to the real path until a mirror
 * copy or marker exists. setProgramFolder must run first: while the folder is empty every path
 * passes through unchanged.
 */
#include "platform/virtualstore.h"

#include "platform/fileio.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform::virtualstore {
namespace {

// An absolute path without trailing slash, or empty, which turns mirroring off.
std::string g_programFolder;

// The program's folder in the user's data folder, with a trailing slash.
std::string dataFolder()
{
    std::string data;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        data = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home == '/') {
        data = home;
        if (data.back() != '/')
            data += '/';
        data += ".local/share";
    } else {
        return {};
    }
    // For example XDG_DATA_HOME "/data//" becomes "/data" before the program's own folder name is
    // added.
    while (data.size() > 1 && data.back() == '/')
        data.pop_back();
    return data + "/sorvane/";
}

bool entryExists(const std::string& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

std::string parentOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    // For example "/a/b" gives "/a"; "/a" and a name without a slash give "/".
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Every part of a path after the program folder is a plain name.
bool plainParts(std::string_view rest)
{
    while (!rest.empty()) {
        // Each loop starts at a slash: "/x/../y" fails at "..", "/x//y" and "/x/" at an empty
        // part.
        rest.remove_prefix(1);  // the slash
        const std::size_t next = rest.find('/');
        const std::string_view part = rest.substr(0, next);
        if (part.empty() || part == "." || part == "..")
            return false;
        rest = next == std::string_view::npos ? std::string_view() : rest.substr(next);
    }
    return true;
}

// The path below one of the per-user mirrors.
std::optional<std::string> mirrored(std::string_view path, const char* mirror)
{
    const std::string& folder = g_programFolder;
    // A plain prefix test also matches "/opt/apps/x" for folder "/opt/app"; the check below then
    // refuses it because the rest must start with a slash.
    if (folder.empty() || path.substr(0, folder.size()) != folder)
        return std::nullopt;
    const std::string_view rest = path.substr(folder.size());
    if ((!rest.empty() && rest.front() != '/') || !plainParts(rest))
        return std::nullopt;
    const std::string data = dataFolder();
    if (data.empty())
        return std::nullopt;
    // The folder's own absolute path is kept: folder "/opt/app" and path "/opt/app/cfg.ini" map to
    // the data folder plus "VirtualStore/opt/app/cfg.ini".
    return data + mirror + folder + std::string(rest);
}

// Makes every missing folder of the path, closed to other users.
bool makeFolders(const std::string& path) { return platform::makeFolders(path, 0700); }

// A path whose folder is missing: whether the program folder would refuse to make it,
// judged at the nearest folder that exists.
bool missingFolderRefused(const std::string& path)
{
    std::string folder = parentOf(path);
    // The walk goes up to the nearest existing folder; a missing folder at or above the program
    // folder itself is never redirected.
    while (folder.size() > 1 && !entryExists(folder)) {
        if (folder.size() <= g_programFolder.size())
            return false;
        folder = parentOf(folder);
    }
    // Only a permission refusal counts; a folder that is merely missing or unusable for another
    // reason returns false.
    return access(folder.c_str(), W_OK | X_OK) != 0 && refused(errno);
}

// errno must be read straight after the failing call, before anything else can change it.
int errorOf(bool ok) { return ok ? 0 : errno; }

}  // namespace

void setProgramFolder(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    // "/opt/app/" becomes "/opt/app"; "/" and relative paths leave mirroring off.
    g_programFolder = folder.size() > 1 && folder.front() == '/' ? std::move(folder) : std::string();
}

std::string programFolder() { return g_programFolder; }

// Denied access, a forbidden operation and a read-only file system are refusals; errors such as a
// full disk are passed back as they are.
bool refused(int error) { return error == EACCES || error == EPERM || error == EROFS; }

std::string storeRoot()
{
    const std::string data = dataFolder();
    return data.empty() ? data : data + "VirtualStore";
}

std::optional<std::string> storePath(std::string_view path) { return mirrored(path, "VirtualStore"); }

std::optional<std::string> deletedMarker(std::string_view path) { return mirrored(path, "VirtualStore-deleted"); }

std::optional<std::string> forReading(const std::string& path)
{
    const std::optional<std::string> store = storePath(path);
    if (!store)
        return path;
    if (entryExists(*store))
        return store;
    // deletedMarker is built under the same checks storePath just passed, so it holds a value
    // here.
    if (entryExists(*deletedMarker(path)))
        return std::nullopt;
    return path;
}

FileBytes read(const std::string& path, std::size_t maxBytes, Links links)
{
    const std::optional<std::string> from = forReading(path);
    return from ? readFile(*from, maxBytes, links) : FileBytes{ReadStatus::Missing, {}};
}

// attempt returns 0 or an errno value, and may run twice: on the real path, then on the mirror.
int write(const std::string& path, const std::function<int(const std::string&)>& attempt)
{
    const std::optional<std::string> store = storePath(path);
    if (!store)
        return attempt(path);
    const std::string marker = *deletedMarker(path);
    // Once a mirror copy or a marker exists the real file is not tried again, so the user keeps
    // seeing their own copy.
    if (!entryExists(*store) && !entryExists(marker)) {
        const int error = attempt(path);
        // Besides a refusal, a missing folder redirects when the mirror's folder already exists or
        // the real one could not be made.
        const bool redirect = refused(error) || (error == ENOENT && (entryExists(parentOf(*store)) ||
                                                                     missingFolderRefused(path)));
        if (!redirect)
            return error;
    }
    // makeFolders may fail without setting errno, so ENOTDIR then stands in for the error.
    if (!makeFolders(parentOf(*store)))
        return errno ? errno : ENOTDIR;
    const int error = attempt(*store);
    // Dropping the marker makes the new mirror copy visible rather than reading as deleted; an
    // absent marker is ignored.
    if (error == 0)
        ::unlink(marker.c_str());
    return error;
}

int makeFolder(const std::string& path)
{
    return write(path, [](const std::string& target) { return errorOf(mkdir(target.c_str(), 0777) == 0); });
}

int remove(const std::string& path)
{
    // Only files and links are removed; a directory gives EISDIR.
    const auto removeEntry = [](const std::string& entry) {
        struct stat st {};
        if (lstat(entry.c_str(), &st) != 0)
            return errno;
        if (S_ISDIR(st.st_mode))
            return EISDIR;
        return errorOf(::unlink(entry.c_str()) == 0);
    };
    const std::optional<std::string> store = storePath(path);
    if (!store)
        return removeEntry(path);
    bool removed = false;
    if (entryExists(*store)) {
        if (const int error = removeEntry(*store))
            return error;
        removed = true;
    }
    const std::string marker = *deletedMarker(path);
    // Nothing real left to hide: success if a mirror copy was just removed, otherwise ENOENT.
    if (entryExists(marker) || !entryExists(path))
        return removed ? 0 : ENOENT;
    const int error = removeEntry(path);
    // A real file deleted, or an error other than a refusal, ends here; only a refusal leads to a
    // marker.
    if (!refused(error))
        return error;
    if (!makeFolders(parentOf(marker)))
        return errno ? errno : ENOTDIR;
    // The marker is an empty file whose existence is all that matters; O_EXCL and O_NOFOLLOW make
    // the call fail rather than reuse an entry already at that path.
    const int fd = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

}  // namespace platform::virtualstore
