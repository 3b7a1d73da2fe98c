#pragma once
// Where the ad and tracker lists come from, read whole and bounded: the distribution's
// EasyList and EasyPrivacy, and every list the user puts in a folder beside the program.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdio>
#include <vector>

namespace filters {

// One list as read: a name for messages ("easylist.txt", "过滤规则/我的.txt") and its bytes.
struct List {
    QString name;
    QByteArray bytes;
};

// A list that was found but not taken, and why (too large, binary, unreadable).
struct Refusal {
    QString path;
    QString reason;
};

struct Found {
    std::vector<List> lists;
    std::vector<Refusal> refused;
};

// The folder beside the executable that holds the user's own lists (any `*.txt`), named
// in Chinese like the program's other files; a user's exceptions (`@@…`) go in such a list.
inline QString folderName() { return QStringLiteral("过滤规则"); }

// Where to look. `distribution` holds one entry per list, each a set of alternative paths
// of which the first present is read (the same list as two packages ship it). Of lists of
// the same file name in several `folders`, the first folder's is read.
struct Places {
    std::vector<std::vector<QString>> distribution;
    std::vector<QString> folders;
};

struct Limits {
    // EasyList is 2 MB; a list fifteen times that is no list we want to hold in memory.
    std::size_t maxListBytes = 32u << 20;
    // A folder of thousands of files is a mistake, not a set of lists.
    int maxFolderLists = 64;
    // Where each refusal is reported as well; null: nowhere.
    std::FILE* errors = stderr;
};

// EasyList and EasyPrivacy as Debian's webext-ublock-origin-chromium and -firefox ship them
// (the same bytes in both), and the lists folder inside `programFolder`. For a program
// folder the user may not write to, `storeFolder` is its mirror in the user's own store
// (platform::virtualstore::storePath of the program folder): the user's lists live there,
// and one of the same name there wins over the program folder's, as the other files do.
Places defaultPlaces(const QString& programFolder, const QString& storeFolder = {});

// Reads every list of `places`: the distribution's first, then each folder's `*.txt` files in
// name order. A list over the limit, holding a zero byte (a binary file) or unreadable is
// refused, listed in `refused` and reported on the error stream, never read in part. Missing lists are simply absent.
Found findLists(const Places& places, const Limits& limits = {});
inline Found findLists(const QString& programFolder) { return findLists(defaultPlaces(programFolder)); }

// A stable name of what the lists compile to: the same lists give the same identifier, a
// changed byte, name or translator version gives another. Usable as a file or store name.
QString identifier(const std::vector<List>& lists);

}  // namespace filters
