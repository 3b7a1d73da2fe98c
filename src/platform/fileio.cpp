#include "platform/fileio.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

int writeFully(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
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
    if (slash != std::string::npos && slash > 0 && !makeFolders(path.substr(0, slash), mode))
        return false;
    return (::mkdir(path.c_str(), mode) == 0 || errno == EEXIST) && ::stat(path.c_str(), &st) == 0 &&
           S_ISDIR(st.st_mode);
}

}  // namespace platform
