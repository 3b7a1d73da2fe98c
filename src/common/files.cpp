/*
 * Wraps file access for the rest of the program: each QString path is converted to its encoded
 * local name and handed to platform::virtualstore, which chooses the real location to read, write
 * or create. The platform results are reduced to bytes or a bool.
 */
#include "common/files.h"

#include "platform/atomicfile.h"
#include "platform/virtualstore.h"

#include <QFile>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include <sys/stat.h>

namespace files {
namespace {

std::string encoded(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

QByteArray readAll(const QString& path, qint64 maxBytes)
{
    // A negative limit is treated as 0.
    const auto limit = static_cast<std::size_t>(std::max<qint64>(maxBytes, 0));
    return QByteArray::fromStdString(platform::virtualstore::read(encoded(path), limit).bytes);
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    const std::string_view content(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // The virtual store passes the chosen target to replaceFile; a result of 0 counts as success.
    return platform::virtualstore::write(encoded(path), [&](const std::string& target) {
        return platform::replaceFile(target, content);
    }) == 0;
}

bool exists(const QString& path)
{
    const std::optional<std::string> from = platform::virtualstore::forReading(encoded(path));
    struct stat st {};
    // lstat tests the entry itself, so a link counts as present even if its target is missing; if
    // no readable location is found, the result is false.
    return from && lstat(from->c_str(), &st) == 0;
}

bool makeFolder(const QString& path) { return platform::virtualstore::makeFolder(encoded(path)) == 0; }

}  // namespace files
