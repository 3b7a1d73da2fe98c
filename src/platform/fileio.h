#pragma once
// The file system calls several parts of the program make, each made once: writing all of a
// buffer, making a folder with the folders above it.

#include <string>
#include <string_view>

#include <sys/types.h>

namespace platform {

// Writes all of `bytes` to `fd`, writing again after an interrupted or a short write.
// Returns 0, or the errno of the write that failed (EIO when one wrote nothing).
int writeFully(int fd, std::string_view bytes);

// Makes `path` and every folder above it that is missing, new ones with `mode` (less the
// umask). Whether `path` is a folder afterwards.
bool makeFolders(const std::string& path, mode_t mode);

}  // namespace platform
