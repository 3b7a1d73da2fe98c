#include "browsing/profile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace browsing {
namespace {

// A folder only the user may enter: the engine keeps logins and cookies in it.
bool makePrivateFolder(const QString& path)
{
    if (path.isEmpty() || !QDir().mkpath(path))
        return false;
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The lock of the profile in `folder`, taken while this lives; a process that holds it
// keeps the profile from moving.
class HeldLock {
public:
    explicit HeldLock(const QString& folder)
    {
        const QByteArray path = QFile::encodeName(folder + QStringLiteral("/lock"));
        m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~HeldLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

bool renamed(const QString& from, const QString& to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

}  // namespace

bool adoptSharedProfile(const ProfileFolders& own, const std::function<bool(const QString& data)>& isOurs)
{
    const ProfileFolders shared = profileFolders(QStringLiteral("engine"));
    if (own.data.isEmpty() || shared.data.isEmpty() || QFileInfo::exists(own.data))
        return false;
    const QFileInfo data(shared.data);
    if (!data.isDir() || data.isSymLink() || !isOurs(shared.data))
        return false;
    const HeldLock lock(shared.data);
    if (!lock.held() || !renamed(shared.data, own.data))
        return false;
    // The cache is only a cache: where it cannot follow, the engine makes a new one.
    const QFileInfo cache(shared.cache);
    if (cache.isDir() && !cache.isSymLink() && !QFileInfo::exists(own.cache))
        renamed(shared.cache, own.cache);
    return true;
}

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

}  // namespace browsing
