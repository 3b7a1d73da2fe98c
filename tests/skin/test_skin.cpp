// Installing the engine and applying the skin, in a fresh HOME and temporary folder per
// test, with the data this test carries just as the executable does.
#include "common/paths.h"
#include "skin/engine/skinfile.h"
#include "skin/skin.h"
#include "support/modal.h"
#include "testfiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace {

using testing_support::ModalAnswers;

// State of a path as lstat sees it: a write to a new file changes the inode, a write in place
// changes mtime or size, so equal snapshots mean the file was left alone. The defaults are what a
// path that cannot be examined gives.
struct Snapshot {
    ino_t inode = 0;
    time_t mtime = 0;
    off_t size = -1;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const QString& path)
{
    struct stat st {};
    // lstat rather than stat, so a symbolic link is described itself and not its target; any
    // failure yields the default snapshot.
    if (lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {st.st_ino, st.st_mtime, st.st_size};
}

// An old time, so that a rewrite within the same second still shows.
void backdate(const QString& path)
{
    const utimbuf old {1000000000, 1000000000};
    ASSERT_EQ(utime(QFile::encodeName(path).constData(), &old), 0);
}

class SkinSetup : public ::testing::Test {
protected:
    // Builds three folders under one temporary folder and points HOME, XDG_RUNTIME_DIR, the
    // program path and the current folder at them, so every path the skin code uses lands inside
    // this test's folder.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        home = m_dir.filePath(QStringLiteral("home"));
        runtime = m_dir.filePath(QStringLiteral("runtime"));
        program = m_dir.filePath(QStringLiteral("program"));
        for (const QString& d : {home, runtime, program})
            ASSERT_TRUE(QDir().mkpath(d));
        // The runtime folder gets mode 0700, the permission the XDG base directory rules require
        // of it.
        ASSERT_EQ(chmod(QFile::encodeName(runtime).constData(), 0700), 0);
        setenv("HOME", QFile::encodeName(home).constData(), 1);
        setenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime).constData(), 1);
        // Cleared so a value left by an earlier test cannot pass for a call made in this one.
        unsetenv("SKIN_TEST_ENGINE_FILE");
        unsetenv("SKIN_TEST_ENGINE_PASSWORD");
        paths::fix(program + QStringLiteral("/sorvane"));
        QDir::setCurrent(program);
        // Drops any engine an earlier test loaded, so this test's first apply has to load one.
        skin::release();
    }
    void TearDown() override
    {
        // Released before the temporary folder is removed, and the current folder moved out of it
        // so the process is not left inside a deleted folder.
        skin::release();
        QDir::setCurrent(QDir::rootPath());
    }

    // Where installLibrary puts the carried library when HOME allows it.
    QString systemLibrary() const { return home + QStringLiteral("/.local/lib/SkinH_EL.dll"); }
    QString ownCopy() const { return program + QStringLiteral("/SkinH_EL.dll"); }
    // Skin files are written to the runtime folder under the skin's name with the .she suffix.
    QString skinFile(const QString& name) const { return runtime + u'/' + name + QStringLiteral(".she"); }
    static QString engineCalledWith()
    {
        // The test engine leaves the path it was given in this variable; an empty result means no
        // call since the variable was last cleared.
        const char* file = std::getenv("SKIN_TEST_ENGINE_FILE");
        return file ? QString::fromUtf8(file) : QString();
    }
    void putTestEngine(const QString& path) const
    {
        // Removed first because QFile::copy does not overwrite an existing file.
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(QStringLiteral(SKIN_TEST_ENGINE), path));
    }

    QString home, runtime, program;

private:
    QTemporaryDir m_dir;
};

TEST_F(SkinSetup, FirstStartWritesBothFilesWithTheCarriedBytesAndSkinsTheProgram)
{
    // The test binary must carry library bytes, or comparing the written file to them would prove
    // nothing.
    ASSERT_FALSE(skin::carriedLibrary().isEmpty());
    skin::installLibrary();
    EXPECT_EQ(skintest::readFile(systemLibrary()), skin::carriedLibrary());

    skin::apply(8);
    // apply(8) writes the carried skin for number 8 under the name enjoy in the runtime folder.
    EXPECT_EQ(skintest::readFile(skinFile(QStringLiteral("enjoy"))), skin::carriedSkin(8));
    // The engine really came from the system directory and read the skin.
    EXPECT_EQ(qApp->styleSheet(), skinfile::parse(skin::carriedSkin(8)).skin.styleSheet);

    // Nothing else was left behind: no temporary names, no copy beside the program.
    EXPECT_EQ(QDir(home + QStringLiteral("/.local/lib")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("SkinH_EL.dll")});
    // The runtime folder holds only the one skin applied.
    EXPECT_EQ(QDir(runtime).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("enjoy.she")});
    // No copy beside the program is made while the system directory is usable.
    EXPECT_TRUE(QDir(program).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

TEST_F(SkinSetup, SecondStartWritesNothingAndUsesTheFilesAsTheyAre)
{
    skin::installLibrary();
    skin::apply(8);
    // Releasing stands in for the end of the process, so the install and apply below behave as a
    // second start.
    skin::release();

    // The next start finds a skin file that differs from the carried one: it is used unchanged.
    const QString enjoy = skinFile(QStringLiteral("enjoy"));
    // Replaced with another skin's bytes so that a rewrite with the carried skin for 8 would show
    // in the contents.
    ASSERT_TRUE(QFile::remove(enjoy));
    ASSERT_TRUE(skintest::writeFile(enjoy, skin::carriedSkin(1)));
    backdate(enjoy);
    backdate(systemLibrary());
    const Snapshot library = snapshot(systemLibrary());
    const Snapshot skinBefore = snapshot(enjoy);

    skin::installLibrary();
    skin::apply(8);

    // Same inode, time and size: installLibrary found the library in place and did not touch it.
    EXPECT_EQ(snapshot(systemLibrary()), library);
    EXPECT_EQ(snapshot(enjoy), skinBefore);
    EXPECT_EQ(skintest::readFile(enjoy), skin::carriedSkin(1));
    // The engine applied the file as it was found, not the carried skin 8.
    EXPECT_EQ(qApp->styleSheet(), skinfile::parse(skin::carriedSkin(1)).skin.styleSheet);
}

TEST_F(SkinSetup, ALibraryThatDiffersIsNeitherComparedNorReplaced)
{
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/.local/lib")));
    // A library differing from the carried one already sits in the system directory; here it is
    // the test engine, which records the path it is called with.
    putTestEngine(systemLibrary());
    backdate(systemLibrary());
    const Snapshot before = snapshot(systemLibrary());

    skin::installLibrary();
    skin::apply(8);

    EXPECT_EQ(snapshot(systemLibrary()), before);
    EXPECT_EQ(engineCalledWith(), skinFile(QStringLiteral("enjoy")));  // and it is the one loaded
    // QString::fromUtf8 of a null pointer is empty, so this holds whether the variable is unset or
    // empty.
    EXPECT_EQ(QString::fromUtf8(std::getenv("SKIN_TEST_ENGINE_PASSWORD")), QString());
}

TEST_F(SkinSetup, NothingIsWrittenOverAFolderOrALinkOfThatName)
{
    // A folder takes the library's name, and a link to a path that does not exist takes the skin
    // file's name.
    ASSERT_TRUE(QDir().mkpath(systemLibrary()));
    const QString target = runtime + QStringLiteral("/planted");
    ASSERT_TRUE(QFile::link(target, skinFile(QStringLiteral("enjoy"))));  // dangling
    // A test engine beside the program lets apply still load something when the system library
    // cannot be written.
    putTestEngine(ownCopy());

    skin::installLibrary();
    skin::apply(8);

    // The folder is still a folder and still empty: installLibrary neither wrote into it nor
    // replaced it.
    EXPECT_TRUE(QFileInfo(systemLibrary()).isDir());
    EXPECT_TRUE(QDir(systemLibrary()).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(target));  // not written through the link
    // The engine is still handed the link's path, though nothing was written through it.
    EXPECT_EQ(engineCalledWith(), skinFile(QStringLiteral("enjoy")));
}

TEST_F(SkinSetup, TheProgramsOwnCopyWinsOverTheSystemDirectory)
{
    skin::installLibrary();
    ASSERT_TRUE(QFileInfo(systemLibrary()).isFile());
    // Placed after install, so both a system library and a copy beside the program exist when
    // apply picks one.
    putTestEngine(ownCopy());
    const QString sheetBefore = qApp->styleSheet();

    skin::apply(8);

    EXPECT_EQ(engineCalledWith(), skinFile(QStringLiteral("enjoy")));
    EXPECT_EQ(qApp->styleSheet(), sheetBefore);  // the real engine was not called
}

// With no system directory (a HOME where the library folder cannot be made, or no HOME at
// all) the library's bare name is used on its own: it goes beside the program, the current
// directory, and the program is skinned instead of ending.
TEST_F(SkinSetup, WithoutASystemDirectoryTheLibraryGoesBesideTheProgram)
{
    // Runs once with HOME pointing at a folder where .local is a plain file, and once with HOME
    // unset.
    for (const bool homeSet : {true, false}) {
        SCOPED_TRACE(homeSet);
        // Each round starts with no engine loaded and no copy beside the program, so the second
        // round has to write the copy again.
        skin::release();
        QFile::remove(ownCopy());
        // A plain file named .local makes the .local/lib folder impossible to create.
        ASSERT_TRUE(skintest::writeFile(home + QStringLiteral("/.local"), "a file where the folder should be"));
        if (!homeSet)
            unsetenv("HOME");
        // libraryPath falls back to the bare file name, which resolves against the current folder,
        // the program folder set in SetUp.
        ASSERT_EQ(skin::libraryPath(), QStringLiteral("SkinH_EL.dll"));
        skin::installLibrary();
        EXPECT_EQ(skintest::readFile(ownCopy()), skin::carriedLibrary());
        skin::apply(8);  // a fatal error would end the test here
        EXPECT_TRUE(QFileInfo::exists(skinFile(QStringLiteral("enjoy"))));
        // HOME is restored before the next round.
        setenv("HOME", QFile::encodeName(home).constData(), 1);
    }
}

TEST_F(SkinSetup, TheEngineIsLoadedOnceAndKept)
{
    putTestEngine(ownCopy());
    skin::apply(8);
    ASSERT_TRUE(QFile::remove(ownCopy()));  // loaded: the file is no longer needed
    // Cleared so that a new value can only come from the engine loaded before its file was
    // removed.
    unsetenv("SKIN_TEST_ENGINE_FILE");
    skin::apply(3);
    // apply(3) still reached an engine and it recorded black's path, so the first load was kept
    // rather than repeated.
    EXPECT_EQ(engineCalledWith(), skinFile(QStringLiteral("black")));
}

TEST_F(SkinSetup, EveryNumberGivesItsRowAndOthersGiveAero)
{
    putTestEngine(ownCopy());
    struct Case {
        int number;
        const char* name;
    };
    // Numbers 2 to 23 map to their named skins; 1, 0, 24 and every negative or extreme number all
    // give aero.
    const Case cases[] = {
        {0, "aero"},        {24, "aero"},     {-1, "aero"},     {INT_MIN, "aero"}, {INT_MAX, "aero"},
        {1, "aero"},        {2, "asus"},      {3, "black"},     {4, "compact"},    {5, "darkroyale"},
        {6, "dogmax"},      {7, "elegance"},  {8, "enjoy"},     {9, "gem"},        {10, "hlong"},
        {11, "homestead"},  {12, "insomnia"}, {13, "itunes"},   {14, "longhorn"},  {15, "office2007"},
        {16, "ouframe"},    {17, "pixos"},    {18, "qq2008"},   {19, "royale"},    {20, "storm"},
        {21, "vista"},      {22, "wish"},     {23, "xmp"},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        // Removed first so the file is written fresh and the comparison checks this round's write.
        QFile::remove(skinFile(name));
        skin::apply(c.number);
        EXPECT_EQ(engineCalledWith(), skinFile(name)) << c.number;
        const QByteArray written = skintest::readFile(skinFile(name));
        EXPECT_EQ(written, skin::carriedSkin(c.number)) << c.number;
        EXPECT_EQ(skinfile::parse(written).skin.name, name) << c.number;  // the right skin under the name
    }
}

TEST_F(SkinSetup, ADamagedCopyBesideTheProgramIsPassedOver)
{
    skin::installLibrary();
    // The first 4096 bytes alone, a copy isWholeLibrary rejects, so apply must pass over it.
    ASSERT_TRUE(skintest::writeFile(ownCopy(), skin::carriedLibrary().left(4096)));  // cut short
    skin::apply(8);
    EXPECT_EQ(qApp->styleSheet(), skinfile::parse(skin::carriedSkin(8)).skin.styleSheet);  // the system one
}

TEST(SkinLibrary, OnlyACompleteLibraryIsHandedToTheLinker)
{
    QTemporaryDir dir;
    const QByteArray library = skin::carriedLibrary();
    struct Case {
        const char* what;
        QByteArray bytes;
        bool whole;
    };
    QByteArray noSegments = library;
    // Zeroing the two bytes at offset 56 leaves the file otherwise intact but declaring no program
    // headers, which must count as not whole.
    noSegments[56] = noSegments[57] = 0;  // e_phnum
    // Headers and segments must all be present: losing only the last byte passes, while cutting at
    // 4096 bytes or in half fails, as do a file starting with MZ and an empty file.
    const Case cases[] = {
        {"the carried engine", library, true},
        {"cut after its headers", library.left(4096), false},
        {"cut by one byte", library.left(library.size() - 1), true},  // only section headers lost
        {"cut in half", library.left(library.size() / 2), false},
        {"a Windows library", QByteArray("MZ") + QByteArray(1000, 0), false},
        {"no segments", noSegments, false},
        {"empty", QByteArray(), false},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.what));
        ASSERT_TRUE(skintest::writeFile(path, c.bytes));
        EXPECT_EQ(skin::isWholeLibrary(path), c.whole) << c.what;
    }
    // A folder and a path that does not exist are both reported as not whole.
    EXPECT_FALSE(skin::isWholeLibrary(dir.path()));
    EXPECT_FALSE(skin::isWholeLibrary(dir.filePath(QStringLiteral("missing"))));
}

TEST(SkinWrite, PlacesTheFileOnlyUnderAFreeAbsoluteName)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.she"));
    // The first write to a free name succeeds; a second to the same name returns false and keeps
    // the first bytes.
    EXPECT_TRUE(skin::writeIfMissing(path, "first"));
    EXPECT_FALSE(skin::writeIfMissing(path, "second"));
    EXPECT_EQ(skintest::readFile(path), "first");
    EXPECT_FALSE(skin::writeIfMissing(dir.filePath(QStringLiteral("g.she")), QByteArray()));  // nothing carried
    // A parent folder that does not exist is not created, so the write fails.
    EXPECT_FALSE(skin::writeIfMissing(dir.filePath(QStringLiteral("no/such/folder/h.she")), "x"));
    // Failed writes leave no temporary or partial file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("f.she")});

    // A bare name (a folder the platform could not give) is the file in the current folder.
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.path());
    EXPECT_TRUE(skin::writeIfMissing(QStringLiteral("SkinH_EL.dll"), "x"));
    EXPECT_FALSE(skin::writeIfMissing(QStringLiteral("SkinH_EL.dll"), "y"));
    QDir::setCurrent(before);
    EXPECT_EQ(skintest::readFile(dir.filePath(QStringLiteral("SkinH_EL.dll"))), "x");
    QStringList entries = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    entries.sort();
    EXPECT_EQ(entries, (QStringList{QStringLiteral("SkinH_EL.dll"), QStringLiteral("f.she")}));
    struct stat st {};
    EXPECT_EQ(stat(QFile::encodeName(path).constData(), &st), 0);
    // Checked on f.she, the first file written: it gets exactly the permission bits 0644.
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

// The fatal error: the box names the library and the entry point, and the process ends
// with -1 (255) without going on.
class SkinFatal : public SkinSetup {
protected:
    // Runs install and apply in a child process through EXPECT_EXIT: the queued answer prints the
    // box's texts to stderr and presses the button with the given label. The child must then exit
    // with code 255, and stderr must name the library and the entry point. Reaching _Exit(0) means
    // apply went on after the error, and its exit code fails the test.
    static void startAndExpectTheFatalError()
    {
        EXPECT_EXIT(
            {
                ModalAnswers answers({[](QWidget* box) {
                    std::fprintf(stderr, "box: %s\n", testing_support::dialogTexts(box).join(u'|').toUtf8().constData());
                    testing_support::clickButton(QStringLiteral("确定"))(box);
                }});
                skin::installLibrary();
                skin::apply(8);
                std::fprintf(stderr, "went on after the fatal error\n");
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(255), "box: .*SkinH_EL\\.dll.*SkinH_Attach_Ex");
    }
};

TEST_F(SkinFatal, AFolderInPlaceOfTheLibraryAndNoCopyAnywhere)
{
    // A folder where the system library should be, and no copy beside the program, leaves nothing
    // to load.
    ASSERT_TRUE(QDir().mkpath(systemLibrary()));
    startAndExpectTheFatalError();
}

TEST_F(SkinFatal, ALibraryWithoutTheEntryPoint)
{
    // A library without the entry point, placed beside the program.
    ASSERT_TRUE(QFile::copy(QStringLiteral(SKIN_TEST_NOENTRY), ownCopy()));
    startAndExpectTheFatalError();
}

TEST_F(SkinFatal, ADamagedLibrary)
{
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/.local/lib")));
    // Only the first 4096 bytes of the carried library in the system directory, with no copy
    // beside the program.
    ASSERT_TRUE(skintest::writeFile(systemLibrary(), skin::carriedLibrary().left(4096)));
    startAndExpectTheFatalError();
}

}  // namespace
