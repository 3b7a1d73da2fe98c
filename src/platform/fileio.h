#pragma once
// The file system calls several parts of the program make, each made once: writing all of a
// buffer, making a folder with the folders above it, reading a whole file of bounded size.

#include <cstddef>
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

// What reading a whole file came to.
enum class ReadStatus {
    Read,        // all of it is in `bytes`
    Missing,     // no entry of that name
    TooLarge,    // over the limit, or grew over it while being read
    Unreadable,  // not a regular file, a link where none is wanted, or a failed open or read
};

struct FileBytes {
    ReadStatus status = ReadStatus::Unreadable;
    std::string bytes;  // empty unless Read
    bool read() const { return status == ReadStatus::Read; }
};

enum class Links { Follow, Refuse };

// All bytes of the regular file at `path` when there are at most `maxBytes` of them. Never
// waits on a FIFO or a device planted under the name; reads to the end rather than to the
// size seen at the start, so a file that grows meanwhile is caught by the limit.
FileBytes readFile(const std::string& path, std::size_t maxBytes, Links links = Links::Follow);

}  // namespace platform
