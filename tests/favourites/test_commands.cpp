/*
 * Exercises the favourites commands of app::apply against a real temporary folder: loading the
 * panel, opening, adding, removing and the context menu. A FakeWebView records navigations, and
 * ModalAnswers scripts the name box and the overwrite question. The fixture pins the program
 * location under a temporary root with paths::fix, so favourites::folderPath resolves inside it.
 * It offers helpers that write files by raw name bytes, read a favourite back by its shown name,
 * and list anything that ended up outside the folder. Each test builds its own QTreeWidget, from
 * whose selection the commands read and to which they append or remove top-level rows.
 */
#include "app/apply.h"
#include "favourites/favourites.h"
#include "favourites/names.h"
#include "favourites/shortcut.h"

#include "common/paths.h"
#include "support/fakewebview.h"
#include "support/modal.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "support/printing.h"

#include <functional>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace testing_support;

// Texts the add command's dialogs must show, matched against ModalAnswers::seen(); the last two
// are the button labels that clickButton looks for.
const QString kPrompt = QStringLiteral("输入名称！");
const QString kBoxTitle = QStringLiteral("添加到收藏夹：");
const QString kOverwrite = QStringLiteral("文件已经存在，确定要覆盖原文件！不后悔么？");
const QString kOk = QStringLiteral("确定");
const QString kCancel = QStringLiteral("取消");

class Favourites : public ::testing::Test {
protected:
    // SetUp must call paths::fix before any helper asks for folderPath, because every path in the
    // fixture is built from it.
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        // The program folder has a non-ASCII name, so every favourites path passes through a name
        // that is not plain ASCII.
        programDir = root.filePath(QStringLiteral("程序"));
        ASSERT_TRUE(QDir().mkdir(programDir));
        paths::fix(programDir + QStringLiteral("/sorvane"));
        // A filled pixmap gives a non-null icon, whose cacheKey the tests compare with each row's
        // icon.
        QPixmap picture(16, 15);
        picture.fill(Qt::blue);
        icon = QIcon(picture);
        // The add command reads the title and address from the view; several tests change them
        // while a dialog is open.
        view.currentTitleText = QStringLiteral("页面标题");
        view.currentUrl = QStringLiteral("http://127.0.0.1:8080/page");
    }

    QString folder() const { return favourites::folderPath(); }
    // The on-disk bytes of the folder name, used with the POSIX calls in writeFile and with
    // opendir.
    QByteArray folderBytes() const { return QFile::encodeName(folder()); }

    void makeFolder() const { ASSERT_TRUE(QDir().mkpath(folder())); }

    // A file in the favourites folder under an exact on-disk name.
    void writeFile(const QByteArray& fileName, const QByteArray& bytes) const
    {
        // By its bytes: a QString name would not keep bytes that are not UTF-8.
        const int fd = ::open(QByteArray(folderBytes() + '/' + fileName).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // An ASSERT here ends only this helper, not the calling test; a failed open then shows up
        // as failures in the later checks.
        ASSERT_GE(fd, 0);
        EXPECT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
        ::close(fd);
    }

    // The file is looked up under favourites::fileStem(name) plus a lowercase ".url", the stem the
    // program itself uses. A file that cannot be opened yields "<missing>", so a comparison fails
    // with a readable value instead of an empty one.
    QByteArray fileOf(const QString& name) const
    {
        QFile file(QFile::decodeName(folderBytes() + '/' + favourites::fileStem(name) + ".url"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Column 0 of every top-level row, in panel order.
    QStringList texts(const QTreeWidget& panel) const
    {
        QStringList out;
        for (int i = 0; i < panel.topLevelItemCount(); ++i)
            out.append(panel.topLevelItem(i)->text(0));
        return out;
    }

    // The selection is cleared first, so only rows with exactly this text end up selected; with no
    // match, nothing is selected.
    void select(QTreeWidget& panel, const QString& name) const
    {
        panel.clearSelection();
        for (int i = 0; i < panel.topLevelItemCount(); ++i)
            if (panel.topLevelItem(i)->text(0) == name)
                panel.topLevelItem(i)->setSelected(true);
    }

    // Hidden and system entries are included, so dot names and any leftovers are counted too.
    QStringList folderEntries() const
    {
        return QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    // Everything under the temporary root but the program folder, the favourites folder
    // and the favourites folder's own entries.
    QStringList strayEntries() const
    {
        // Walks the whole root recursively. Only the program folder, the favourites folder and the
        // favourites folder's direct children are excluded, so a file written one level deeper, or
        // beside the folder, is reported.
        QStringList stray;
        QDirIterator it(root.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path != programDir && path != folder() && QFileInfo(path).path() != folder())
                stray.append(path);
        }
        return stray;
    }

    // host is declared before view, so it is built before it is handed to view and is destroyed
    // after it.
    QTemporaryDir root;
    QString programDir;
    QIcon icon;
    QWidget host;
    FakeWebView view{&host};
};

// Input box answers.
ModalAnswers::Answer type(const QString& name) { return typeAndAccept(name); }

// --- listing ---------------------------------------------------------------------------

TEST_F(Favourites, LoadListsFilesOnlyInTheOrderOfTheDirectorySearch)
{
    // Besides the valid favourites, the folder holds several entries that must be skipped: a
    // directory named like a favourite, another extension, a name that is not UTF-8, and a link to
    // a directory.
    makeFolder();
    writeFile("a.url", favourites::shortcutBytes(QStringLiteral("http://a/")));
    writeFile("b.url", favourites::shortcutBytes(QStringLiteral("http://b/")));
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("c.url")));
    writeFile("D.URL", "");                   // letter case of the extension does not count
    writeFile("notes.txt", "");
    writeFile(".NET.url", "");                // a name beginning with '.' is listed like any other
    writeFile("\xFF\xFE.url", "");            // not UTF-8: could not be opened by its entry
    writeFile("%2Fetc.url", "");              // our escape: listed under the name it stands for
    ASSERT_TRUE(QFile::link(folder() + QStringLiteral("/c.url"), folder() + QStringLiteral("/e.url")));  // link to a folder

    QTreeWidget panel;
    // A row that is already there stays first: loading appends and does not clear.
    panel.addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("already there")}));
    app::apply::loadFavourites(panel, icon);

    // Appended in the order the directory search itself returns the entries, unsorted; a
    // listing through Qt would not do as the oracle, as its order differs between versions.
    const QHash<QByteArray, QString> listed = {{"a.url", QStringLiteral("a")},
                                               {"b.url", QStringLiteral("b")},
                                               {"D.URL", QStringLiteral("D")},
                                               {".NET.url", QStringLiteral(".NET")},
                                               {"%2Fetc.url", QStringLiteral("/etc")}};
    QStringList expected{QStringLiteral("already there")};
    // The expected order comes from readdir on the same folder, keeping only the names that should
    // be listed and mapping each to its shown name.
    DIR* dir = opendir(folderBytes().constData());
    ASSERT_NE(dir, nullptr);
    while (const dirent* entry = readdir(dir))
        if (listed.contains(entry->d_name))
            expected.append(listed.value(entry->d_name));
    closedir(dir);
    // Every listed name must really have been met by readdir; otherwise fewer rows could still
    // compare equal.
    ASSERT_EQ(expected.size(), 1 + listed.size());
    EXPECT_EQ(texts(panel), expected);
    // Rows from index 1 are the loaded ones, and each must carry the icon passed in.
    for (int i = 1; i < panel.topLevelItemCount(); ++i)
        EXPECT_EQ(panel.topLevelItem(i)->icon(0).cacheKey(), icon.cacheKey());
}

// With no folder, loading neither lists rows nor creates the folder.
TEST_F(Favourites, LoadWithoutAFolderListsNothingAndCreatesNothing)
{
    QTreeWidget panel;
    app::apply::loadFavourites(panel, icon);
    EXPECT_EQ(panel.topLevelItemCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(folder()));
}

// --- open ------------------------------------------------------------------------------

TEST_F(Favourites, OpenTakesTheAddressFromTheFirstUrlLine)
{
    // Each case is written under the escaped stem of the same shown name. The cases cover these
    // rules: the first URL= line wins, a zero byte ends the text, the key is case-sensitive, an
    // empty value opens nothing, and a 'U' that is a trail byte starts no match.
    const struct {
        const char* what;
        std::optional<QByteArray> file;  // none: no file at all
        QStringList opened;
    } cases[] = {
        {"written by this program", favourites::shortcutBytes(QStringLiteral("http://a/中文?q=1")),
         {QStringLiteral("http://a/中文?q=1")}},
        {"further lines and sections",
         QByteArray("[InternetShortcut]\r\nURL=http://a/\r\nIDList=\r\nIconFile=C:\\x.ico\r\nIconIndex=1\r\n"
                    "HotKey=0\r\n[{000214A0-0000-0000-C000-000000000046}]\r\nProp3=19,2\r\n"),
         {QStringLiteral("http://a/")}},
        {"line feeds only", QByteArray("[InternetShortcut]\nURL=http://a/\nIconIndex=0\n"), {QStringLiteral("http://a/")}},
        {"URL= twice", QByteArray("[InternetShortcut]\r\nURL=http://first/?u=URL=x\r\nURL=http://second/"),
         {QStringLiteral("http://first/?u=URL=x")}},
        {"a zero byte ends the text", QByteArray("[InternetShortcut]\r\nURL=http://a/\0garbage\r\n", 42),
         {QStringLiteral("http://a/")}},
        {"a zero byte before URL=", QByteArray("[InternetShortcut]\0\r\nURL=http://a/", 33), {}},
        {"no URL=", QByteArray("[InternetShortcut]\r\nurl=http://a/\r\n"), {}},
        {"URL= with nothing after it", QByteArray("[InternetShortcut]\r\nURL=\r\nIconIndex=0"), {}},
        {"an empty file", QByteArray(), {}},
        {"no file", std::nullopt, {}},
        {"double-byte character whose second byte is U",
         QByteArray("[InternetShortcut]\r\nX=\x81URL=http://wrong/\r\nURL=http://right/"), {QStringLiteral("http://right/")}},
    };
    makeFolder();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removed before each case, so the "no file" case really finds none.
        QFile::remove(folder() + QStringLiteral("/站点.url"));
        if (c.file)
            writeFile(favourites::fileStem(QStringLiteral("站点")) + ".url", *c.file);
        QTreeWidget panel;
        panel.addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("站点")}));
        select(panel, QStringLiteral("站点"));
        // Cleared so that each case sees only its own navigations.
        view.navigations.clear();
        app::apply::openFavourite(panel, view);
        EXPECT_EQ(view.navigations, c.opened);
    }
}

// A file with an empty stem exists, so an open that treated "no selection" as an empty name would
// navigate; it must go nowhere.
TEST_F(Favourites, OpenWithNothingSelectedDoesNothing)
{
    makeFolder();
    writeFile(".url", favourites::shortcutBytes(QStringLiteral("http://a/")));
    QTreeWidget panel;
    panel.addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("a")}));
    app::apply::openFavourite(panel, view);
    EXPECT_TRUE(view.navigations.isEmpty());
}

// Load lists "Site" from Site.URL, and open must find that file despite the uppercase extension.
TEST_F(Favourites, OpenFindsAFileWhoseExtensionIsUpperCase)
{
    makeFolder();
    writeFile("Site.URL", favourites::shortcutBytes(QStringLiteral("http://a/")));
    QTreeWidget panel;
    app::apply::loadFavourites(panel, icon);
    select(panel, QStringLiteral("Site"));
    app::apply::openFavourite(panel, view);
    EXPECT_EQ(view.navigations, QStringList{QStringLiteral("http://a/")});
}

TEST_F(Favourites, LinksOutOfTheFolderAreNeverReadWrittenOrFollowedOnDelete)
{
    makeFolder();
    const QString outside = root.filePath(QStringLiteral("outside.url"));
    {
        QFile file(outside);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(favourites::shortcutBytes(QStringLiteral("http://secret/")));
    }
    // One link points to a file outside the folder and one to a directory; neither may be opened,
    // written through or followed on delete.
    ASSERT_TRUE(QFile::link(outside, folder() + QStringLiteral("/link.url")));
    ASSERT_TRUE(QFile::link(root.path(), folder() + QStringLiteral("/dir.url")));

    QTreeWidget panel;
    app::apply::loadFavourites(panel, icon);
    // Load lists the link to a file but not the link to a directory, so the directory row is added
    // by hand to reach open and delete on it.
    ASSERT_EQ(texts(panel), QStringList{QStringLiteral("link")});
    panel.addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("dir")}));
    for (const QString& name : {QStringLiteral("link"), QStringLiteral("dir")}) {
        select(panel, name);
        app::apply::openFavourite(panel, view);
        EXPECT_TRUE(view.navigations.isEmpty()) << name.toStdString();
    }
    {
        // Overwriting is asked, but never writes through the link.
        ModalAnswers answers({type(QStringLiteral("link")), clickButton(kOk)});
        // Adding under the linked name asks the overwrite question, which is answered OK. Still,
        // the outside file keeps its bytes (checked below), and no second row is added.
        app::apply::addFavourite(panel, view, icon);
        EXPECT_EQ(answers.answered(), 2);
        EXPECT_EQ(texts(panel), (QStringList{QStringLiteral("link"), QStringLiteral("dir")}));
    }
    for (const QString& name : {QStringLiteral("link"), QStringLiteral("dir")}) {
        select(panel, name);
        // Removing deletes the links themselves; the outside file and the linked directory stay.
        app::apply::removeFavourite(panel);
    }
    EXPECT_EQ(panel.topLevelItemCount(), 0);
    EXPECT_TRUE(folderEntries().isEmpty()) << "the links themselves are deleted";
    QFile target(outside);
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(target.readAll(), favourites::shortcutBytes(QStringLiteral("http://secret/")));
    EXPECT_TRUE(QFileInfo(root.path()).isDir());
}

// --- add -------------------------------------------------------------------------------

TEST_F(Favourites, AddWithAnEmptyNameOrCancelWritesNothingButMakesTheFolder)
{
    // Each way of closing the name box without a usable name: an empty name accepted, the Cancel
    // button, and Escape.
    const struct {
        const char* what;
        ModalAnswers::Answer answer;
    } cases[] = {{"empty name confirmed", type(QString())}, {"Cancel", clickButton(kCancel)}, {"Esc", pressEscape()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is removed each time, to show that add creates it even when nothing is
        // written.
        QDir(folder()).removeRecursively();
        QTreeWidget panel;
        ModalAnswers answers({c.answer});
        app::apply::addFavourite(panel, view, icon);
        // Only the name box appears; there is no overwrite or length question.
        EXPECT_EQ(answers.answered(), 1);
        EXPECT_EQ(panel.topLevelItemCount(), 0);
        EXPECT_TRUE(QFileInfo(folder()).isDir());
        EXPECT_TRUE(folderEntries().isEmpty());
    }
}

TEST_F(Favourites, AddOffersTheTitleAndStoresTheAddressOfTheMomentOfWriting)
{
    QTreeWidget panel;
    // The answer checks that the title is offered fully selected, then moves the page on before
    // accepting. The file must therefore hold the later address, read at writing time.
    ModalAnswers answers({[this](QWidget* dialog) {
        auto* field = dialog->findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->selectedText(), QStringLiteral("页面标题"));
        view.currentUrl = QStringLiteral("http://127.0.0.1:8080/later");  // the page moved on meanwhile
        typeAndAccept(QStringLiteral("我的站点"))(dialog);
    }});
    app::apply::addFavourite(panel, view, icon);
    // The first two texts seen are the box title, then the prompt.
    EXPECT_EQ(answers.seen().mid(0, 2), (QStringList{kBoxTitle, kPrompt}));
    EXPECT_EQ(texts(panel), QStringList{QStringLiteral("我的站点")});
    EXPECT_EQ(panel.topLevelItem(0)->icon(0).cacheKey(), icon.cacheKey());
    EXPECT_EQ(fileOf(QStringLiteral("我的站点")), favourites::shortcutBytes(QStringLiteral("http://127.0.0.1:8080/later")));
}

// A name beginning with '.' is stored under that very name, and listed and opened again.
TEST_F(Favourites, ANameBeginningWithADotIsStoredAsItIs)
{
    {
        // Block scope destroys this panel and its answers before the panel below reloads from
        // disk.
        QTreeWidget panel;
        ModalAnswers answers({type(QStringLiteral(".NET"))});
        app::apply::addFavourite(panel, view, icon);
    }
    // The file is named exactly ".NET.url", with no escape for the leading dot.
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral(".NET.url")});
    QTreeWidget panel;
    app::apply::loadFavourites(panel, icon);
    ASSERT_EQ(texts(panel), QStringList{QStringLiteral(".NET")});
    select(panel, QStringLiteral(".NET"));
    app::apply::openFavourite(panel, view);
    EXPECT_EQ(view.navigations.last(), view.currentUrl);
}

// The existing file is loaded as a row first, so accepting the overwrite must not add a second
// row.
TEST_F(Favourites, AddOverAnExistingNameThenOkOverwritesAndKeepsOneEntry)
{
    makeFolder();
    writeFile("站点.url", favourites::shortcutBytes(QStringLiteral("http://old/")));
    QTreeWidget panel;
    app::apply::loadFavourites(panel, icon);
    ModalAnswers answers({type(QStringLiteral("站点")), clickButton(kOk)});
    app::apply::addFavourite(panel, view, icon);
    // Two dialogs: the name box, then the overwrite warning answered OK.
    EXPECT_EQ(answers.answered(), 2);
    EXPECT_TRUE(answers.seen().contains(kOverwrite));
    EXPECT_TRUE(answers.seen().contains(QStringLiteral("警告：")));
    EXPECT_EQ(texts(panel), QStringList{QStringLiteral("站点")});
    EXPECT_EQ(fileOf(QStringLiteral("站点")), favourites::shortcutBytes(view.currentUrl));
}

TEST_F(Favourites, AddOverAnExistingNameThenCancelAsksAgainWithThePageTitle)
{
    makeFolder();
    const QByteArray old = favourites::shortcutBytes(QStringLiteral("http://old/"));
    writeFile("站点.url", old);
    QTreeWidget panel;
    app::apply::loadFavourites(panel, icon);
    QString secondOffer;
    // The second answer changes the title and then cancels the overwrite. The box opens again, and
    // the third answer records what it offers, which must be the new title, read again on
    // reopening.
    ModalAnswers answers({type(QStringLiteral("站点")),
                          [this](QWidget* dialog) {
                              view.currentTitleText = QStringLiteral("新标题");  // taken when the box opens again
                              clickButton(kCancel)(dialog);
                          },
                          [&secondOffer](QWidget* dialog) {
                              secondOffer = dialog->findChild<QLineEdit*>()->text();
                              clickButton(kCancel)(dialog);
                          }});
    app::apply::addFavourite(panel, view, icon);
    EXPECT_EQ(answers.answered(), 3);
    EXPECT_EQ(secondOffer, QStringLiteral("新标题"));
    // After the cancel, the row and the file's bytes are both unchanged.
    EXPECT_EQ(texts(panel), QStringList{QStringLiteral("站点")});
    EXPECT_EQ(fileOf(QStringLiteral("站点")), old);
}

// Naming "Site" must overwrite Site.URL, not create a second file with a lowercase extension.
TEST_F(Favourites, AddOverAFileWithAnUpperCaseExtensionOverwritesThatFile)
{
    makeFolder();
    writeFile("Site.URL", favourites::shortcutBytes(QStringLiteral("http://old/")));
    QTreeWidget panel;
    app::apply::loadFavourites(panel, icon);
    ModalAnswers answers({type(QStringLiteral("Site")), clickButton(kOk)});
    app::apply::addFavourite(panel, view, icon);
    EXPECT_EQ(answers.answered(), 2);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("Site.URL")});
    EXPECT_EQ(texts(panel), QStringList{QStringLiteral("Site")});
}

// 252 characters are refused and 251 accepted. The second answer confirms the refusal message, and
// the third records the name offered again, which must be the refused one.
TEST_F(Favourites, AddRefusesANameTooLongForAFileAndOffersItAgain)
{
    const QString tooLong(252, u'a');
    const QString longest(251, u'a');
    QString offered;
    QTreeWidget panel;
    ModalAnswers answers({type(tooLong), clickButton(kOk),
                          [&](QWidget* dialog) {
                              offered = dialog->findChild<QLineEdit*>()->text();
                              typeAndAccept(longest)(dialog);
                          }});
    app::apply::addFavourite(panel, view, icon);
    EXPECT_EQ(answers.answered(), 3);
    EXPECT_EQ(offered, tooLong);
    EXPECT_EQ(texts(panel), QStringList{longest});
    // The accepted name is stored under its own characters plus ".url".
    EXPECT_EQ(folderEntries(), QStringList{longest + QStringLiteral(".url")});
}

// Whatever the name, it lands in the folder, lists again after a restart, opens and deletes.
TEST_F(Favourites, HostileNamesStayInTheFolderAndKeepWorking)
{
    QString lone;
    lone += QChar(char16_t(0xD800));
    // Names with path separators, parent and self references, leading dashes and dots, control
    // characters, an escape-like "%2F", glob characters, long names, many multi-byte characters
    // and a lone surrogate.
    const QString names[] = {
        QStringLiteral("../../x"), QStringLiteral("a/b"), QStringLiteral(".."), QStringLiteral("."),
        QStringLiteral("-rf"), QStringLiteral(".bashrc"), QStringLiteral("/etc/passwd"), QStringLiteral("tab\there\x01\x7F"),
        QStringLiteral("100%2F"), QStringLiteral("*?[a]"), QString(251, u'x'), QString(83, u'中'),
        QStringLiteral("x") + lone + QStringLiteral("y"),
    };
    for (const QString& name : names) {
        // The trace prints the name percent-encoded, so control characters and the surrogate stay
        // readable.
        SCOPED_TRACE(name.toUtf8().toPercentEncoding().toStdString());
        QDir(folder()).removeRecursively();
        // Each name gets its own address from its hash, so the open below is checked against this
        // name's URL and not an earlier one.
        view.currentUrl = QStringLiteral("http://127.0.0.1/") + QString::number(qHash(name));
        {
            QTreeWidget panel;
            ModalAnswers answers({type(name)});
            app::apply::addFavourite(panel, view, icon);
            ASSERT_EQ(texts(panel), QStringList{name});
        }
        // Exactly one entry in the folder and nothing anywhere else under the root: the name did
        // not escape the folder.
        EXPECT_EQ(folderEntries().size(), 1);
        EXPECT_TRUE(strayEntries().isEmpty()) << strayEntries().join(u' ').toStdString();

        QTreeWidget panel;
        // A fresh panel loaded from disk must show the name as typed, so the on-disk form decodes
        // back to it.
        app::apply::loadFavourites(panel, icon);
        ASSERT_EQ(texts(panel), QStringList{name});
        select(panel, name);
        view.navigations.clear();
        app::apply::openFavourite(panel, view);
        EXPECT_EQ(view.navigations, QStringList{view.currentUrl});
        // Removing deletes the file and leaves no stray entries.
        app::apply::removeFavourite(panel);
        EXPECT_EQ(panel.topLevelItemCount(), 0);
        EXPECT_TRUE(folderEntries().isEmpty());
        EXPECT_TRUE(strayEntries().isEmpty());
    }
}

// --- delete ----------------------------------------------------------------------------

TEST_F(Favourites, DeleteRemovesTheSelectedFileAndEntry)
{
    makeFolder();
    for (const char* name : {"a.url", "b.url", "c.url"})
        writeFile(name, "");
    QTreeWidget panel;
    app::apply::loadFavourites(panel, icon);
    // The expected rest starts from the loaded order, because the directory's order is not fixed.
    QStringList rest = texts(panel);
    select(panel, QStringLiteral("b"));
    app::apply::removeFavourite(panel);
    rest.removeOne(QStringLiteral("b"));
    EXPECT_EQ(texts(panel), rest);
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("/b.url")));
    EXPECT_EQ(folderEntries().size(), 2);
}

// With no folder at all, removing a row whose file is missing still removes the row.
TEST_F(Favourites, DeleteOfAFileAlreadyGoneRemovesTheEntry)
{
    QTreeWidget panel;
    panel.addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("gone")}));
    panel.addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("kept")}));
    select(panel, QStringLiteral("gone"));
    app::apply::removeFavourite(panel);
    EXPECT_EQ(texts(panel), QStringList{QStringLiteral("kept")});
    // A second remove with no selection leaves the remaining row alone.
    app::apply::removeFavourite(panel);  // nothing selected any more
    EXPECT_EQ(texts(panel), QStringList{QStringLiteral("kept")});
}

// The panel as the window has it: one row at a time, the selection made by the view.
TEST_F(Favourites, AfterADeleteNothingIsSelectedAndASecondDeleteTakesNothing)
{
    makeFolder();
    for (const char* name : {"a.url", "b.url", "c.url"})
        writeFile(name, "");
    QTreeWidget panel;
    // SingleSelection, showing the panel and setCurrentItem make the selection the way a click in
    // the window would.
    panel.setSelectionMode(QAbstractItemView::SingleSelection);
    app::apply::loadFavourites(panel, icon);
    panel.show();
    const QStringList all = texts(panel);
    for (int chosen = 0; chosen < all.size(); ++chosen) {
        SCOPED_TRACE(chosen);
        QStringList rest = all;
        // The panel is rebuilt from disk each round, because the previous round deleted and
        // recreated a file.
        panel.clear();
        app::apply::loadFavourites(panel, icon);
        panel.setCurrentItem(panel.topLevelItem(chosen));  // as a click does
        // favouriteSelection reports the chosen row's index before the delete and -1 after it.
        ASSERT_EQ(app::apply::favouriteSelection(panel), chosen);
        app::apply::removeFavourite(panel);
        rest.removeAt(chosen);
        // Both sides are sorted, because recreating a file may change the directory order.
        rest.sort();
        // The list keeps the directory's own order, which a file made again may change.
        const auto sortedTexts = [this, &panel] {
            QStringList shown = texts(panel);
            shown.sort();
            return shown;
        };
        EXPECT_EQ(sortedTexts(), rest);
        EXPECT_EQ(app::apply::favouriteSelection(panel), -1);
        EXPECT_TRUE(panel.selectedItems().isEmpty());
        // A second remove must take nothing, since the delete left no selection.
        app::apply::removeFavourite(panel);
        EXPECT_EQ(sortedTexts(), rest);
        EXPECT_EQ(folderEntries().size(), rest.size());
        // The deleted file is written again, so the next round starts with all three.
        writeFile(QFile::encodeName(all.at(chosen)) + ".url", "");
    }
}

// --- context menu ----------------------------------------------------------------------

TEST_F(Favourites, ContextMenuEnablesDeleteOnlyWithASelectionAndOpensBesideThePointer)
{
    QTreeWidget panel;
    panel.addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("a")}));
    QMenu menu;
    menu.addAction(QStringLiteral("添加(&A)"));
    QAction* deleteItem = menu.addAction(QStringLiteral("删除(&D)"));
    menu.addAction(QStringLiteral("打开收藏夹目录(&F)"));
    // The selection is toggled off, on, off.
    for (const bool selected : {false, true, false}) {
        panel.topLevelItem(0)->setSelected(selected);
        // Delete is first set to the opposite state, so only showFavouritesMenu setting it can
        // make the check pass.
        deleteItem->setEnabled(!selected);
        std::optional<QPoint> shownAt;
        std::optional<bool> enabledWhileShown;
        // The menu is modal: look at it and close it from inside its own loop.
        std::function<void()> closeWhenShown;
        // Polls every 10 ms until the popup is active, records its position and Delete's state
        // while shown, then closes it so the menu's own loop returns.
        closeWhenShown = [&] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                shownAt = popup->pos();
                enabledWhileShown = deleteItem->isEnabled();
                popup->close();
            } else {
                QTimer::singleShot(10, closeWhenShown);
            }
        };
        // Scheduled before the blocking call, so it runs from inside the menu's event loop.
        QTimer::singleShot(0, closeWhenShown);
        app::apply::showFavouritesMenu(panel, menu, deleteItem, QPoint(100, 120));
        EXPECT_EQ(enabledWhileShown, std::optional<bool>(selected));
        // The menu opens 3 pixels right of and below the pointer: (100, 120) gives (103, 123).
        EXPECT_EQ(shownAt, std::optional<QPoint>(QPoint(103, 123)));
    }
}

}  // namespace
