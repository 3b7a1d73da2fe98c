/*
 * Writes a file by replacing it whole. The bytes go to a new temporary file beside the target, are
 * flushed to disk and are then renamed over the path, so the name holds either the old file or the
 * new one. A link or folder under the name is refused. The result is 0 or an errno value.
 */
#include "platform/atomicfile.h"

#include "platform/fileio.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    // With no slash this gives ".", and with only a leading slash it gives "", which means the
    // root. For example, "a/b.url" gives "a", "b.url" gives "." and "/b.url" gives "".
    return slash == std::string::npos ? "." : slash == 0 ? "" : path.substr(0, slash);
}

void syncFolderOf(const std::string& path)
{
    const std::string folder = folderOf(path);
    const int fd = ::open(folder.empty() ? "/" : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        ::close(fd);
    }
}

}  // namespace

int replaceFile(const std::string& path, std::string_view bytes)
{
    struct stat old {};
    const bool exists = lstat(path.c_str(), &old) == 0;
    if (exists && S_ISLNK(old.st_mode))
        return ELOOP;
    if (exists && S_ISDIR(old.st_mode))
        return EISDIR;

    static std::atomic<unsigned> counter{0};
    std::string temporary;
    int fd = -1;
    // The pid and a counter shared by every call make each name new. Only EEXIST tries again, up
    // to 100 times.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        // A short hidden name, so that a file name at the file system's length limit still
        // has room for its temporary, and no listing takes it for one of ours.
        temporary = folderOf(path) + "/.~" + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".tmp";
        // Over an existing file the temporary opens as 0600 and then takes the old file's
        // permission bits. A new file gets 0666 less the umask.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, exists ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST)
            return errno;
    }
    if (fd < 0)
        return EEXIST;
    int error = exists && fchmod(fd, old.st_mode & 07777) != 0 ? errno : 0;
    if (!error)
        error = writeFully(fd, bytes);
    if (!error && fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && !error)
        error = errno;
    if (!error && ::rename(temporary.c_str(), path.c_str()) != 0)
        error = errno;
    if (error) {
        ::unlink(temporary.c_str());
        return error;
    }
    // This makes the rename itself durable. A failure here is not reported.
    syncFolderOf(path);
    return 0;
}

}  // namespace platform
