// A program folder the user may not write to: writes go to the user's store and reads look
// there first. The folder is made read-only for real: a read-only bind mount in a private
// mount namespace when the tests run as root (root ignores permission bits), permission
// bits otherwise.

#include "app/apply.h"
#include "common/files.h"
#include "common/paths.h"
#include "favourites/favourites.h"
#include "favourites/folder.h"
#include "favourites/shortcut.h"
#include "platform/platform.h"
#include "platform/virtualstore.h"
#include "support/fakewebview.h"
#include "support/modal.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QIcon>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <optional>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace store = platform::virtualstore;
using namespace testing_support;

// Names of files inside the program folder; tests join them to the folder directly or through
// paths::programFile, which after SetUp resolves against the same folder.
const QString kSettings = QStringLiteral("浏览器.ini");
const QString kHistory = QStringLiteral("lj.txt");

// Sets an environment variable for the life of the object and, on destruction, puts back the value
// it had before or removes it if it had none; set() may change it in between, which
// TwoUsersKeepTheirOwnStores uses to switch users.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QString& value) : m_name(name)
    {
        // m_had separates a variable that was unset from one set to an empty string, so the
        // destructor can restore either state exactly.
        if (const char* old = std::getenv(name))
            m_old = QByteArray(old), m_had = true;
        set(value);
    }
    ~ScopedEnv()
    {
        if (m_had)
            setenv(m_name, m_old.constData(), 1);
        else
            unsetenv(m_name);
    }
    void set(const QString& value) const
    {
        // A null QString removes the variable, while an empty but non-null one sets it to an empty
        // value; passing QString() is how a test drops XDG_DATA_HOME and falls back to HOME.
        if (value.isNull())
            unsetenv(m_name);
        else
            setenv(m_name, QFile::encodeName(value).constData(), 1);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; every caller here passes a
    // string literal.
    const char* m_name;
    QByteArray m_old;
    bool m_had = false;
};

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file yields the text "<missing>", so a comparison with expected
    // contents fails instead of matching an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // ASSERT_TRUE in a void helper returns only from writeFile; the calling test goes on, but the
    // failure is still recorded.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Every file and folder under a folder, relative to it, sorted.
QStringList tree(const QString& folder)
{
    QStringList all;
    // Hidden and System entries are listed too, so no kind of leftover escapes the comparison;
    // sorting makes two listings comparable whatever order the directory returns.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        all.append(QDir(folder).relativeFilePath(it.next()));
    all.sort();
    return all;
}

std::string setting(const char* key)
{
    char buffer[256];
    platform::GetPrivateProfileStringA("SZ", key, "<none>", buffer, sizeof buffer,
                                       QFile::encodeName(paths::programFile(kSettings)).constData());
    return buffer;
}

bool writeSetting(const char* key, const char* value)
{
    // Uses the same API and path as setting(), so a test sees redirection both when writing and
    // reading; returns whether the write was accepted.
    return platform::WritePrivateProfileStringA("SZ", key, value,
                                                QFile::encodeName(paths::programFile(kSettings)).constData());
}

// A program folder with a settings file, a history and two favourites, and a user's data
// folder for the store.
class ProgramFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        program = root.filePath(QStringLiteral("程序"));
        ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("/收藏夹")));
        writeFile(program + u'/' + kSettings, "[SZ]\r\nzt=2\r\n");
        writeFile(program + u'/' + kHistory, "http://127.0.0.1/a\r\n");
        writeFile(favourite(QStringLiteral("甲")), favourites::shortcutBytes(QStringLiteral("http://127.0.0.1/1")));
        writeFile(favourite(QStringLiteral("乙")), favourites::shortcutBytes(QStringLiteral("http://127.0.0.1/2")));
        // paths::fix receives a path one level inside the program folder; from then on
        // paths::programFile(name) gives program/name, as AWritableFolderIsUsedAsItIs shows by
        // writing through one path and reading through the other.
        paths::fix(program + QStringLiteral("/sorvane"));
        // Snapshot of the untouched folder; the read-only tests compare against it to show that
        // nothing in the folder was created, removed or renamed.
        original = tree(program);
    }

    void TearDown() override
    {
        // MNT_DETACH unmounts even while something still uses the mount, so the temporary folder
        // beneath can be removed afterwards.
        if (mounted)
            umount2(QFile::encodeName(program).constData(), MNT_DETACH);
        // Gives the owner write access back on every entry, the appended empty entry standing for
        // the folder itself, since entries cannot be deleted from a folder without write
        // permission.
        if (chmodded)
            for (const QString& entry : tree(program) << QString())
                QFile::setPermissions(program + u'/' + entry, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                 QFileDevice::ExeOwner);
    }

    QString favourite(const QString& name) const { return program + QStringLiteral("/收藏夹/") + name + QStringLiteral(".url"); }
    QString favourites() const { return program + QStringLiteral("/收藏夹"); }
    QString data(const QString& user) const { return root.filePath(QStringLiteral("data-") + user); }
    // The store mirrors the program folder's absolute path: with program at /t/p the store is
    // data(user)/sorvane/VirtualStore/t/p, which relies on program beginning with a slash.
    QString storeOf(const QString& user) const { return data(user) + QStringLiteral("/sorvane/VirtualStore") + program; }

    // Makes the program folder refuse writes to this process for real.
    void makeReadOnly()
    {
        const QByteArray folder = QFile::encodeName(program);
        if (geteuid() != 0) {
            for (const QString& entry : tree(program) << QString())
                QFile::setPermissions(program + u'/' + entry, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            chmodded = true;
            return;
        }
        // A private mount namespace: nothing done here is seen outside this process.
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            GTEST_SKIP() << "no private mount namespace here: " << std::strerror(errno);
        // Binds the folder onto itself so it gets a mount of its own whose flags can be changed;
        // the mounts were made private just before, so this bind stays inside this process's
        // namespace.
        if (mount(folder.constData(), folder.constData(), nullptr, MS_BIND | MS_REC, nullptr) != 0)
            GTEST_SKIP() << "no bind mount here: " << std::strerror(errno);
        // Set before the remount so TearDown still unmounts if the remount assertion below fails.
        mounted = true;
        ASSERT_EQ(mount(nullptr, folder.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr), 0)
            << std::strerror(errno);
        // Confirms the kernel really refuses writes; because the open fails, no probe file appears
        // to disturb the snapshot.
        ASSERT_FALSE(QFile(program + QStringLiteral("/probe")).open(QIODevice::WriteOnly));
    }

    QTemporaryDir root;
    QString program;
    QStringList original;
    bool mounted = false;
    bool chmodded = false;
};

// Without makeReadOnly the folder is written in place, and the user's data folder is never
// created.
TEST_F(ProgramFolder, AWritableFolderIsUsedAsItIs)
{
    const ScopedEnv xdg("XDG_DATA_HOME", data(QStringLiteral("a")));
    EXPECT_TRUE(writeSetting("zy", "127.0.0.1"));
    EXPECT_TRUE(files::writeAll(paths::programFile(kHistory), "http://127.0.0.1/b\r\n"));
    EXPECT_TRUE(files::writeAll(favourite(QStringLiteral("丙")), "[InternetShortcut]\r\nURL=http://127.0.0.1/3\r\n"));
    EXPECT_TRUE(favourites::removeFile(favourite(QStringLiteral("甲"))));

    EXPECT_EQ(readFile(program + u'/' + kSettings), "[SZ]\r\nzt=2\r\nzy=127.0.0.1\r\n");
    EXPECT_EQ(readFile(program + u'/' + kHistory), "http://127.0.0.1/b\r\n");
    EXPECT_FALSE(QFile::exists(favourite(QStringLiteral("甲"))));
    EXPECT_EQ(favourites::listNames(favourites()).size(), 2);
    EXPECT_FALSE(QFile::exists(data(QStringLiteral("a"))));  // the store is never made
}

TEST_F(ProgramFolder, SettingsOfAReadOnlyFolderGoToTheStoreAndReadBackFromIt)
{
    const ScopedEnv xdg("XDG_DATA_HOME", data(QStringLiteral("a")));
    makeReadOnly();
    // GTEST_SKIP inside makeReadOnly returns only from that helper, so each read-only test has to
    // stop itself here.
    if (IsSkipped())
        return;
    EXPECT_EQ(setting("zt"), "2");  // the folder's own file, while the store has none

    // The first write starts a store copy from the folder's file and appends zy; the second
    // replaces the copied zt=2 line with zt=4, which is why the store file below lists zt before
    // zy.
    EXPECT_TRUE(writeSetting("zy", "127.0.0.1"));
    EXPECT_TRUE(writeSetting("zt", "4"));
    EXPECT_EQ(setting("zy"), "127.0.0.1");
    EXPECT_EQ(setting("zt"), "4");
    // The store's copy started from the folder's file; the folder is as it was, lock file
    // and temporaries included.
    EXPECT_EQ(readFile(storeOf(QStringLiteral("a")) + u'/' + kSettings), "[SZ]\r\nzt=4\r\nzy=127.0.0.1\r\n");
    EXPECT_EQ(readFile(program + u'/' + kSettings), "[SZ]\r\nzt=2\r\n");
    EXPECT_EQ(tree(program), original);
    // The lock file stays beside the store's copy after writing; no temporary or other entry may
    // remain there.
    EXPECT_EQ(tree(storeOf(QStringLiteral("a"))), (QStringList{kSettings, kSettings + QStringLiteral(".lock")}));

    // Closed to other users.
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(data(QStringLiteral("a")) + QStringLiteral("/sorvane/VirtualStore")).constData(), &st), 0);
    // Mode bits 077 cover group and others; none may be set on the store root.
    EXPECT_EQ(st.st_mode & 077, 0u);
}

TEST_F(ProgramFolder, WholeFilesOfAReadOnlyFolderGoToTheStore)
{
    const ScopedEnv xdg("XDG_DATA_HOME", data(QStringLiteral("a")));
    makeReadOnly();
    if (IsSkipped())
        return;
    const QString history = paths::programFile(kHistory);
    const QString fresh = paths::programFile(QStringLiteral("新.txt"));
    EXPECT_EQ(files::readAll(history), "http://127.0.0.1/a\r\n");
    // The new file exists neither in the folder nor in the store before it is written.
    EXPECT_FALSE(files::exists(fresh));

    EXPECT_TRUE(files::writeAll(history, "http://127.0.0.1/b\r\n"));
    // A file that never existed in the folder is created in the store and is afterwards visible
    // through the program-folder path.
    EXPECT_TRUE(files::writeAll(fresh, "x"));
    EXPECT_EQ(files::readAll(history), "http://127.0.0.1/b\r\n");
    EXPECT_TRUE(files::exists(fresh));
    EXPECT_EQ(files::readAll(fresh), "x");
    EXPECT_EQ(readFile(storeOf(QStringLiteral("a")) + u'/' + kHistory), "http://127.0.0.1/b\r\n");
    EXPECT_EQ(tree(program), original);

    // A link planted in the store is not written through either.
    const QString target = root.filePath(QStringLiteral("target"));
    writeFile(target, "untouched");
    // A symlink placed directly in the store under a name the program may write; the write must
    // fail instead of following it to target.
    ASSERT_TRUE(QFile::link(target, storeOf(QStringLiteral("a")) + QStringLiteral("/链接")));
    EXPECT_FALSE(files::writeAll(paths::programFile(QStringLiteral("链接")), "planted"));
    EXPECT_EQ(readFile(target), "untouched");
}

TEST_F(ProgramFolder, FavouritesOfAReadOnlyFolderMergeWithTheStore)
{
    const ScopedEnv xdg("XDG_DATA_HOME", data(QStringLiteral("a")));
    makeReadOnly();
    if (IsSkipped())
        return;
    using favourites::listNames;
    const QString folder = favourites();
    // Reads an entry's address through the program-folder path, so it shows whichever copy the
    // merged listing picks.
    const auto address = [&](const QString& name) {
        return favourites::addressFromFile(favourites::readShortcut(favourites::filePath(folder, name)));
    };
    // The two entries written in SetUp.
    ASSERT_EQ(listNames(folder).size(), 2);

    // New and overwritten entries live in the store; the folder's own entries keep their places.
    ASSERT_TRUE(files::writeAll(favourites::filePath(folder, QStringLiteral("丙")),
                                favourites::shortcutBytes(QStringLiteral("http://127.0.0.1/3"))));
    ASSERT_TRUE(files::writeAll(favourites::filePath(folder, QStringLiteral("甲")),
                                favourites::shortcutBytes(QStringLiteral("http://127.0.0.1/new"))));
    // Three names: the folder's two plus the new one, listed last; the overwritten entry appears
    // once although it now exists in both places.
    QStringList names = listNames(folder);
    EXPECT_EQ(names.size(), 3);
    EXPECT_EQ(names.last(), QStringLiteral("丙"));
    EXPECT_EQ(names.count(QStringLiteral("甲")), 1);
    EXPECT_EQ(address(QStringLiteral("甲")), QStringLiteral("http://127.0.0.1/new"));
    EXPECT_EQ(address(QStringLiteral("丙")), QStringLiteral("http://127.0.0.1/3"));

    // Deleting an entry only the folder has hides it; deleting one with a store copy hides
    // the folder's file behind it too. The folder keeps its files.
    EXPECT_TRUE(favourites::removeFile(favourites::filePath(folder, QStringLiteral("乙"))));
    EXPECT_TRUE(favourites::removeFile(favourites::filePath(folder, QStringLiteral("甲"))));
    EXPECT_EQ(listNames(folder), QStringList{QStringLiteral("丙")});
    EXPECT_FALSE(files::exists(favourites::filePath(folder, QStringLiteral("乙"))));
    // A hidden entry reads as an empty address.
    EXPECT_EQ(address(QStringLiteral("甲")), QString());
    EXPECT_FALSE(favourites::removeFile(favourites::filePath(folder, QStringLiteral("乙"))));  // already gone
    EXPECT_EQ(tree(program), original);

    // Added again, a deleted entry comes back with its new address.
    ASSERT_TRUE(files::writeAll(favourites::filePath(folder, QStringLiteral("乙")),
                                favourites::shortcutBytes(QStringLiteral("http://127.0.0.1/again"))));
    // Writing to the store under a hidden name lifts the hiding, so the name lists again with the
    // new address.
    EXPECT_TRUE(listNames(folder).contains(QStringLiteral("乙")));
    EXPECT_EQ(address(QStringLiteral("乙")), QStringLiteral("http://127.0.0.1/again"));
}

TEST_F(ProgramFolder, AddingAFavouriteWithoutAFavouritesFolderMakesItInTheStore)
{
    const ScopedEnv xdg("XDG_DATA_HOME", data(QStringLiteral("a")));
    // The favourites folder is removed and the snapshot retaken before locking, so adding a
    // favourite has to create the folder in the store.
    ASSERT_TRUE(QDir(favourites()).removeRecursively());
    original = tree(program);
    makeReadOnly();
    if (IsSkipped())
        return;
    QWidget host;
    FakeWebView view(&host);
    view.currentTitleText = QStringLiteral("页面");
    view.currentUrl = QStringLiteral("http://127.0.0.1/page");
    QPixmap picture(16, 15);
    picture.fill(Qt::blue);
    const QIcon icon(picture);

    QTreeWidget panel;
    {
        ModalAnswers answers({typeAndAccept(QStringLiteral("页面"))});
        app::apply::addFavourite(panel, view, icon);
        // The single scripted answer must be consumed exactly once by the dialog that addFavourite
        // opens.
        EXPECT_EQ(answers.answered(), 1);
    }
    ASSERT_EQ(panel.topLevelItemCount(), 1);
    // The panel shows the entry while the folder is unchanged, so the entry lives in the store
    // only.
    EXPECT_EQ(tree(program), original);

    // The next start lists it and opens its address.
    QTreeWidget next;
    // A fresh tree loaded from disk stands for the next start and must find the entry in the
    // store.
    app::apply::loadFavourites(next, icon);
    ASSERT_EQ(next.topLevelItemCount(), 1);
    next.topLevelItem(0)->setSelected(true);
    app::apply::openFavourite(next, view);
    // value(0) gives an empty string when nothing was navigated, so the check fails instead of
    // indexing out of range.
    EXPECT_EQ(view.navigations.value(0), QStringLiteral("http://127.0.0.1/page"));
    // Making a folder inside the read-only folder also succeeds, and exists() sees it afterwards.
    EXPECT_TRUE(files::makeFolder(program + QStringLiteral("/另一个")));
    EXPECT_TRUE(files::exists(program + QStringLiteral("/另一个")));
}

TEST_F(ProgramFolder, TwoUsersKeepTheirOwnStores)
{
    // One user by XDG_DATA_HOME, the other by HOME alone.
    ScopedEnv xdg("XDG_DATA_HOME", data(QStringLiteral("a")));
    // Once asUserB unsets XDG_DATA_HOME, this HOME decides the second user's store, under
    // .local/share, as the last check shows.
    ScopedEnv home("HOME", root.filePath(QStringLiteral("home-b")));
    makeReadOnly();
    if (IsSkipped())
        return;
    // Switching XDG_DATA_HOME between data-a and unset moves the store root between the two users
    // within one process.
    const auto asUserA = [&] { xdg.set(data(QStringLiteral("a"))); };
    const auto asUserB = [&] { xdg.set(QString()); };

    asUserA();
    EXPECT_TRUE(writeSetting("zy", "a.example"));
    EXPECT_TRUE(files::writeAll(paths::programFile(kHistory), "A\r\n"));
    asUserB();
    // User B sees none of A's writes: the key is missing and the history is the folder's own.
    EXPECT_EQ(setting("zy"), "<none>");
    EXPECT_EQ(files::readAll(paths::programFile(kHistory)), "http://127.0.0.1/a\r\n");
    EXPECT_TRUE(writeSetting("zy", "b.example"));
    asUserA();
    EXPECT_EQ(setting("zy"), "a.example");
    EXPECT_EQ(files::readAll(paths::programFile(kHistory)), "A\r\n");
    asUserB();
    EXPECT_EQ(setting("zy"), "b.example");
    EXPECT_TRUE(QFile::exists(root.filePath(QStringLiteral("home-b/.local/share/sorvane/VirtualStore")) + program +
                              u'/' + kSettings));
}

// --- which paths the store mirrors ------------------------------------------------------

struct Mapping {
    const char* programFolder;
    const char* path;
    const char* mirrored;  // below the store root; nullptr: not mirrored
};

class StorePaths : public ::testing::TestWithParam<Mapping> {};

TEST_P(StorePaths, OnlyPlainPathsInsideTheProgramFolderAreMirrored)
{
    const Mapping& m = GetParam();
    // With the store root fixed at /data/u, a mirrored path is expected at that root plus
    // /sorvane/VirtualStore plus the mirrored part of the row.
    const ScopedEnv xdg("XDG_DATA_HOME", QStringLiteral("/data/u"));
    store::setProgramFolder(m.programFolder);
    const std::optional<std::string> got = store::storePath(m.path);
    if (m.mirrored)
        EXPECT_EQ(got.value_or("<none>"), std::string("/data/u/sorvane/VirtualStore") + m.mirrored);
    else
        EXPECT_FALSE(got) << *got;
    // Clears the program folder so the next row or test does not inherit it.
    store::setProgramFolder({});
}

// Rows: a trailing slash on the folder is accepted and the folder maps to itself; a sibling
// sharing the prefix, paths outside, and paths holding .., . or a doubled slash are refused even
// where they would resolve inside; a relative, empty or root folder mirrors nothing.
INSTANTIATE_TEST_SUITE_P(Table, StorePaths, ::testing::Values(
    Mapping{"/opt/sorvane", "/opt/sorvane/浏览器.ini", "/opt/sorvane/浏览器.ini"},
    Mapping{"/opt/sorvane/", "/opt/sorvane/收藏夹/a.url", "/opt/sorvane/收藏夹/a.url"},
    Mapping{"/opt/sorvane", "/opt/sorvane", "/opt/sorvane"},
    Mapping{"/opt/sorvane", "/opt/sorvanex/a", nullptr},
    Mapping{"/opt/sorvane", "/opt/sorvane/../etc/passwd", nullptr},
    Mapping{"/opt/sorvane", "/opt/sorvane/收藏夹/..", nullptr},
    Mapping{"/opt/sorvane", "/opt/sorvane/./a", nullptr},
    Mapping{"/opt/sorvane", "/opt/sorvane//a", nullptr},
    Mapping{"/opt/sorvane", "/etc/passwd", nullptr},
    Mapping{"opt/sorvane", "opt/sorvane/a", nullptr},
    Mapping{"", "/a", nullptr},
    Mapping{"/", "/a", nullptr}));

}  // namespace
