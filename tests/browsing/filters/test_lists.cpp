// Finding and reading the lists: the distribution's, the folder beside the program, and
// files that are no list (too large, binary, unreadable) refused and reported.

#include "browsing/filters/lists.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace filters;

// Creates the file's parent folders first; a failed open ends only this helper through
// ASSERT_TRUE, and QFile closes the file when it goes out of scope.
void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Files are named relative to the lists folder; read holds names as findLists reports them, folder
// name and slash included, and refusedReasons holds reasons in the order given.
struct FolderCase {
    const char* name;
    std::vector<std::pair<QString, QByteArray>> files;  // in the lists folder
    std::vector<QString> read;  // the lists' names, in order
    std::vector<QString> refusedReasons;
};

class Folder : public testing::TestWithParam<FolderCase> {};

TEST_P(Folder, ReadsListsAndRefusesTheRest)
{
    // The temporary folder plays the program's folder, and the lists folder is folderName() inside
    // it.
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    const QString folder = program.filePath(folderName());
    for (const auto& [name, bytes] : GetParam().files)
        write(folder + QLatin1Char('/') + name, bytes);
    Places places = defaultPlaces(program.path());
    places.distribution.clear();  // what the machine has installed is not this test's
    // Limits of 1024 bytes per list and 3 lists, with no error stream; the too_large and too_many
    // cases are measured against exactly these numbers.
    const Found found = findLists(places, {1024, 3, nullptr});
    std::vector<QString> read, reasons;
    for (const List& list : found.lists)
        read.push_back(list.name);
    for (const Refusal& refusal : found.refused)
        reasons.push_back(refusal.reason);
    EXPECT_EQ(read, GetParam().read);
    EXPECT_EQ(reasons, GetParam().refusedReasons);
}

// Lists read from the folder are named with this prefix, unlike a distribution list, which keeps
// only its file name.
const QString kFolder = folderName() + QLatin1Char('/');

// notes.md is neither read nor refused, since only .txt files count; a.txt comes before the
// non-Latin name. too_large uses 1025 bytes, one over the limit. too_many has four files: the
// first three are read and one refusal covers the folder.
INSTANTIATE_TEST_SUITE_P(
    Filters, Folder,
    testing::Values(
        FolderCase{"none", {}, {}, {}},
        FolderCase{"text_lists_in_name_order",
                   {{QStringLiteral("我的例外.txt"), "@@||example.com^\n"}, {QStringLiteral("a.txt"), "||ads.example^\n"},
                    {QStringLiteral("notes.md"), "not a list"}},
                   {kFolder + QStringLiteral("a.txt"), kFolder + QStringLiteral("我的例外.txt")}, {}},
        FolderCase{"binary", {{QStringLiteral("x.txt"), QByteArray("\x7f" "ELF\0\0\x01", 7)}}, {}, {QStringLiteral("a binary file, not a text list")}},
        FolderCase{"too_large", {{QStringLiteral("big.txt"), QByteArray(1025, 'a')}}, {}, {QStringLiteral("larger than 1024 bytes")}},
        FolderCase{"too_many",
                   {{QStringLiteral("1.txt"), "a"}, {QStringLiteral("2.txt"), "b"}, {QStringLiteral("3.txt"), "c"}, {QStringLiteral("4.txt"), "d"}},
                   {kFolder + QStringLiteral("1.txt"), kFolder + QStringLiteral("2.txt"), kFolder + QStringLiteral("3.txt")},
                   {QStringLiteral("more than 3 lists in the folder")}}),
    [](const testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

// A distribution entry lists alternative paths for one list. At first only the second path exists,
// so its "||b^" is read; once the first path is written, that copy wins and "||a^" is read.
TEST(Lists, TheFirstPresentCopyOfADistributionListIsRead)
{
    QTemporaryDir dir;
    write(dir.filePath(QStringLiteral("firefox/easylist.txt")), "||b^");
    Places places;
    places.distribution = {{dir.filePath(QStringLiteral("chromium/easylist.txt")), dir.filePath(QStringLiteral("firefox/easylist.txt"))}};
    Found found = findLists(places);
    ASSERT_EQ(found.lists.size(), 1u);
    EXPECT_EQ(found.lists[0].name, QStringLiteral("easylist.txt"));
    EXPECT_EQ(found.lists[0].bytes, QByteArray("||b^"));
    write(dir.filePath(QStringLiteral("chromium/easylist.txt")), "||a^");
    found = findLists(places);
    ASSERT_EQ(found.lists.size(), 1u);
    EXPECT_EQ(found.lists[0].bytes, QByteArray("||a^"));
}

// An installed program's folder is read-only for its user: the user's lists live in the
// store's mirror of it, and the store's copy of a name wins, as for the other files.
TEST(Lists, TheStoresListsComeFirstAndWinByName)
{
    // Both folders hold mine.txt: the store's copy is read and "||old^" is dropped, and the
    // store's lists come before the program's, so the order is mine then shipped.
    QTemporaryDir program, store;
    write(program.filePath(folderName() + QStringLiteral("/shipped.txt")), "||shipped^");
    write(program.filePath(folderName() + QStringLiteral("/mine.txt")), "||old^");
    write(store.filePath(folderName() + QStringLiteral("/mine.txt")), "@@||mine^");
    Places places = defaultPlaces(program.path(), store.path());
    places.distribution.clear();
    const Found found = findLists(places);
    ASSERT_EQ(found.lists.size(), 2u);
    EXPECT_EQ(found.lists[0].bytes, QByteArray("@@||mine^"));
    EXPECT_EQ(found.lists[1].bytes, QByteArray("||shipped^"));
}

TEST(Lists, AFolderInPlaceOfAListIsRefusedNotReadAndReported)
{
    QTemporaryDir dir;
    // A folder is created where the list file is expected.
    QDir().mkpath(dir.filePath(QStringLiteral("easylist.txt")));
    Places places;
    places.distribution = {{dir.filePath(QStringLiteral("easylist.txt"))}};
    char* text = nullptr;
    std::size_t size = 0;
    // open_memstream fills text and size only once the stream is closed, so the output is read
    // after fclose.
    std::FILE* errors = open_memstream(&text, &size);
    const Found found = findLists(places, {1024, 3, errors});
    std::fclose(errors);
    const std::string output(text, size);
    std::free(text);
    EXPECT_TRUE(found.lists.empty());
    ASSERT_EQ(found.refused.size(), 1u);
    // The report has the form "filters: <path>: not read: <reason>" with one line per refusal.
    EXPECT_EQ(output, "filters: " + dir.filePath(QStringLiteral("easylist.txt")).toStdString() + ": not read: not a readable file\n");
}

TEST(Lists, DefaultPlacesAreBothPackagesAndTheFolderBesideTheProgram)
{
    // Each of the two distribution entries has at least two alternative paths, and the only folder
    // is folderName() beside the given program path.
    const Places places = defaultPlaces(QStringLiteral("/opt/sorvane"));
    ASSERT_EQ(places.distribution.size(), 2u);
    EXPECT_EQ(places.distribution[0][0],
              QStringLiteral("/usr/share/chromium/extensions/ublock-origin/assets/thirdparties/easylist/easylist.txt"));
    EXPECT_TRUE(places.distribution[1][1].endsWith(QStringLiteral("uBlock0@raymondhill.net/assets/thirdparties/easylist/easyprivacy.txt")));
    EXPECT_EQ(places.folders, std::vector<QString>{QStringLiteral("/opt/sorvane/过滤规则")});
}

struct IdentifierCase {
    const char* name;
    std::vector<List> other;
    bool same;
};

class Identifier : public testing::TestWithParam<IdentifierCase> {};

// The identifier must change with any name or byte. bytes_moved keeps the same bytes overall but
// splits them differently between lists, so joining all bytes alone would not be enough.
TEST_P(Identifier, ChangesWithTheLists)
{
    const std::vector<List> lists{{QStringLiteral("a.txt"), "||a^\n"}, {QStringLiteral("b.txt"), "||b^\n"}};
    EXPECT_EQ(identifier(lists) == identifier(GetParam().other), GetParam().same);
    EXPECT_TRUE(identifier(lists).startsWith(QStringLiteral("sorvane-filters-")));
}

INSTANTIATE_TEST_SUITE_P(
    Filters, Identifier,
    testing::Values(
        IdentifierCase{"same", {{QStringLiteral("a.txt"), "||a^\n"}, {QStringLiteral("b.txt"), "||b^\n"}}, true},
        IdentifierCase{"a_byte", {{QStringLiteral("a.txt"), "||a^\n"}, {QStringLiteral("b.txt"), "||c^\n"}}, false},
        IdentifierCase{"bytes_moved", {{QStringLiteral("a.txt"), "||a^\n||b^\n"}, {QStringLiteral("b.txt"), ""}}, false},
        IdentifierCase{"a_name", {{QStringLiteral("a.txt"), "||a^\n"}, {QStringLiteral("c.txt"), "||b^\n"}}, false},
        IdentifierCase{"one_less", {{QStringLiteral("a.txt"), "||a^\n"}}, false}),
    [](const testing::TestParamInfo<IdentifierCase>& info) { return std::string(info.param.name); });

}  // namespace
