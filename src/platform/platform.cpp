/*
 * Gives Linux versions of Windows system calls: the executable's path, a per-user library folder
 * and private temporary folder, library loading through dlopen and dlsym, opening files with the
 * desktop's default, starting detached processes, and per-window extended styles. Functions that
 * fill a caller's buffer mostly share copyOut's convention, so a null buffer works as a size
 * query. Extended styles live in one process-wide table keyed by widget: SetWindowLongA fills it
 * and SetLayeredWindowAttributes consults it, so the layered bit must be set before an alpha takes
 * effect. A widget's entry is dropped when the widget is destroyed.
 */
#include "platform/platform.h"

#include "platform/fileio.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QProcess>
#include <QThread>
#include <QUrl>
#include <QWidget>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// Copies text into a caller's buffer the way the "A" functions do: the length copied
// on success, the size needed (terminator included) when the buffer is too small.
uint32_t copyOut(const std::string& text, char* buffer, uint32_t size)
{
    // An empty text reports 0, which callers see the same as a failure.
    if (text.empty())
        return 0;
    // For example a 10-byte text needs 11 bytes; with size 10 the call returns 11 and leaves the
    // buffer untouched.
    if (!buffer || text.size() + 1 > size)
        return static_cast<uint32_t>(text.size() + 1);
    // The terminator is copied too, so the buffer always holds a C string.
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<uint32_t>(text.size());
}

std::string withSlash(std::string path)
{
    // An empty path stays empty instead of becoming "/".
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

// A folder we may keep private files in: a real folder (not a link), ours, closed to others.
bool isPrivateFolder(const std::string& path)
{
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0)
        return false;
    // The 077 mask covers the group and other permission bits, any of which would open the folder
    // to others; lstat makes a symbolic link fail S_ISDIR.
    return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

}  // namespace

uint32_t GetModuleFileNameA(HMODULE, char* buffer, uint32_t size)
{
    char path[4096];
    // readlink writes no terminator, so the length it returns is kept and used instead.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return 0;
    const std::string text(path, static_cast<size_t>(n));
    // Unlike copyOut, a buffer that is too small gets 0 here rather than the size needed.
    if (!buffer || text.size() + 1 > size)
        return 0;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<uint32_t>(text.size());
}

uint32_t GetSystemDirectoryA(char* buffer, uint32_t size)
{
    const char* home = std::getenv("HOME");
    if (!home || !*home)
        return 0;
    const std::string dir = withSlash(home) + ".local/lib";
    if (!makeFolders(dir, 0755))
        return 0;
    // The trailing slash lets callers append a bare file name, as LoadLibraryA does.
    return copyOut(dir + '/', buffer, size);
}

uint32_t GetTempPathA(uint32_t size, char* buffer)
{
    // A relative runtime folder is ignored.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/') {
        std::string dir(runtime);
        // For example "/run/user/1000//" becomes "/run/user/1000", so lstat checks the folder
        // itself.
        while (dir.size() > 1 && dir.back() == '/')
            dir.pop_back();
        if (isPrivateFolder(dir) && access(dir.c_str(), W_OK | X_OK) == 0)
            return copyOut(dir + '/', buffer, size);
    }
    const std::string dir = "/tmp/sorvane-" + std::to_string(getuid());
    // An existing entry is accepted here and judged by isPrivateFolder, which refuses a link or a
    // folder made by another user.
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return 0;
    if (!isPrivateFolder(dir))
        return 0;
    return copyOut(dir + '/', buffer, size);
}

HMODULE LoadLibraryA(const char* fileName)
{
    if (!fileName || !*fileName)
        return nullptr;
    // Only a name without a slash is tried in the library folder; any path goes straight to
    // dlopen.
    if (!std::strchr(fileName, '/')) {
        char dir[4096];
        if (GetSystemDirectoryA(dir, sizeof dir) > 0 && std::strlen(dir) < sizeof dir) {
            const std::string inSystem = std::string(dir) + fileName;
            // A file that exists there but fails to load falls through to the dynamic linker's own
            // search.
            if (access(inSystem.c_str(), F_OK) == 0)
                if (void* handle = dlopen(inSystem.c_str(), RTLD_NOW | RTLD_LOCAL))
                    return handle;
        }
    }
    // RTLD_NOW resolves every symbol now, so a missing one fails the load; RTLD_LOCAL keeps the
    // library's symbols out of later loads' resolution.
    return dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
}

FARPROC GetProcAddress(HMODULE module, const char* name)
{
    if (!module || !name)
        return nullptr;
    return reinterpret_cast<FARPROC>(dlsym(module, name));
}

bool FreeLibrary(HMODULE module)
{
    return module && dlclose(module) == 0;
}

intptr_t ShellExecuteA(HWND, const char*, const char* file, const char*, const char*, int)
{
    // Windows error codes are returned below 32, the range callers read as failure.
    if (!file || !*file)
        return 2;  // ERROR_FILE_NOT_FOUND
    const QString path = QString::fromUtf8(file);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path)) ? 33 : 31;  // 31: no association
}

int64_t CreateProcessA(const char* applicationName, const char* argument)
{
    if (!applicationName || !*applicationName)
        return 0;
    const QStringList arguments = argument ? QStringList{QString::fromUtf8(argument)} : QStringList();
    qint64 pid = 0;
    // The child keeps running after this process exits; pid receives its id.
    if (!QProcess::startDetached(QString::fromUtf8(applicationName), arguments, QString(), &pid))
        return 0;
    return pid;
}

int32_t WaitForInputIdle(int64_t process, uint32_t milliseconds)
{
    // Linux has no notice of "ready for input"; wait the bounded time, or less if the
    // process is already gone.
    if (process <= 0)
        return -1;
    // The wait rounds up to whole steps: 120 ms checks at 0, 50 and 100 and sleeps 150 ms in all;
    // 0 ms returns 258 without checking.
    constexpr uint32_t step = 50;
    for (uint32_t waited = 0; waited < milliseconds; waited += step) {
        // Signal 0 delivers nothing and only tests whether the process exists and may be
        // signalled.
        if (kill(static_cast<pid_t>(process), 0) != 0)
            return -1;
        QThread::msleep(step);
    }
    // A process that lived through the whole wait counts as a timeout; 0 is never returned.
    return 258;
}

namespace {
QHash<QWidget*, int32_t>& extendedStyles()
{
    static QHash<QWidget*, int32_t> styles;
    return styles;
}
}  // namespace

int32_t GetWindowLongA(HWND window, int index)
{
    // Only GWL_EXSTYLE is kept; other indices read as 0.
    if (!window || index != GWL_EXSTYLE)
        return 0;
    return extendedStyles().value(window, 0);
}

int32_t SetWindowLongA(HWND window, int index, int32_t value)
{
    if (!window || index != GWL_EXSTYLE)
        return 0;
    auto& styles = extendedStyles();
    const int32_t previous = styles.value(window, 0);
    // The destroyed connection is made once per window, and it removes the entry so a later widget
    // at the same address starts with no styles.
    if (!styles.contains(window))
        QObject::connect(window, &QObject::destroyed, [window] { extendedStyles().remove(window); });
    styles.insert(window, value);
    return previous;
}

bool SetLayeredWindowAttributes(HWND window, uint32_t, uint8_t alpha, uint32_t flags)
{
    if (!window || !(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_LAYERED))
        return false;
    // Alpha 0 to 255 maps to opacity 0.0 to 1.0, for example 128 to about 0.502; the color key is
    // not used, and without LWA_ALPHA the call still returns true.
    if (flags & LWA_ALPHA)
        window->setWindowOpacity(alpha / 255.0);
    return true;
}

}  // namespace platform
