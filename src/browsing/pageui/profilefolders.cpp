#include "browsing/pageui/profilefolders.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace browsing::pageui {
namespace {

// A folder only the user may enter: the engine keeps logins and cookies in it.
bool makePrivateFolder(const QString& path)
{
    if (path.isEmpty() || !QDir().mkpath(path))
        return false;
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

}  // namespace

bool ownsPersistentProfile(const ProfileFolders& folders)
{
    static const bool owns = makePrivateFolder(folders.data) && makePrivateFolder(folders.cache)
                             && lockProfileFolder(folders.data);
    return owns;
}

ProfileFolders profileFolders(const QString& engine)
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (data.isEmpty() || cache.isEmpty())
        return {};
    return {data + u'/' + engine, cache + u'/' + engine};
}

bool lockProfileFolder(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/lock"));
    // Not inherited by the engine's helpers or by instances this one starts.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    // Kept open on purpose: the lock lasts until the process ends.
    return true;
}

}  // namespace browsing::pageui
