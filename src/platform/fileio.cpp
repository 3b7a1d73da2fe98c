/*
 * Helpers over POSIX calls that report errno values or statuses instead of throwing. They cover a
 * write loop, recursive folder creation, and a bounded whole-file read that grows its buffer as
 * data arrives.
 */
#include "platform/fileio.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>

namespace platform {

int writeFully(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes would repeat forever, so it ends the call as EIO.
        if (n <= 0)
            return n < 0 ? errno : EIO;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

bool makeFolders(const std::string& path, mode_t mode)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    const std::size_t slash = path.rfind('/');
    // The parent is made first. A path whose only slash is at the start goes straight to mkdir.
    if (slash != std::string::npos && slash > 0 && !makeFolders(path.substr(0, slash), mode))
        return false;
    // EEXIST covers another process making the folder meanwhile. The final stat still checks that
    // a folder is there.
    return (::mkdir(path.c_str(), mode) == 0 || errno == EEXIST) && ::stat(path.c_str(), &st) == 0 &&
           S_ISDIR(st.st_mode);
}

FileBytes readFile(const std::string& path, std::size_t maxBytes, Links links)
{
    // O_NONBLOCK: opening a FIFO must not wait for a writer (regular files ignore it).
    const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (links == Links::Refuse ? O_NOFOLLOW : 0);
    const int fd = ::open(path.c_str(), flags);
    // Only ENOENT counts as Missing. A refused link or a permission error counts as Unreadable.
    if (fd < 0)
        return {errno == ENOENT ? ReadStatus::Missing : ReadStatus::Unreadable, {}};
    FileBytes result;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        result.status = ReadStatus::Unreadable;
    } else if (static_cast<std::make_unsigned_t<off_t>>(st.st_size) > maxBytes) {
        result.status = ReadStatus::TooLarge;
    } else {
        // Room for the size seen and one byte more, to notice at once a file that grew.
        std::string& bytes = result.bytes;
        bytes.resize(static_cast<std::size_t>(st.st_size) + 1);
        std::size_t got = 0;
        result.status = ReadStatus::Read;
        for (;;) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                result.status = ReadStatus::Unreadable;
                break;
            }
            if (n == 0)
                break;
            got += static_cast<std::size_t>(n);
            if (got > maxBytes) {
                result.status = ReadStatus::TooLarge;
                break;
            }
            // The buffer doubles but never grows past maxBytes + 1, which is enough to see one
            // byte over the limit. The std::max keeps that cap when maxBytes + 1 wraps to zero.
            // For example, with size 10 and limit 100 the buffer goes 11, 22, 44, 88, 101.
            if (got == bytes.size())
                bytes.resize(std::min(bytes.size() * 2, std::max(maxBytes + 1, maxBytes)));
        }
        bytes.resize(result.status == ReadStatus::Read ? got : 0);
    }
    ::close(fd);
    return result;
}

}  // namespace platform
