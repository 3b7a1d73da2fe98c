/*
 * Finds and reads the filter list files: fixed distribution paths first, then the *.txt files of
 * the store and program lists folders. Each file is read whole through platform::readFile with a
 * size bound. A file that is present but not taken becomes a Refusal with a reason, which
 * findLists also prints when Limits names a stream. identifier hashes the translator version and
 * every list's name and bytes into a stable name for what they compile to.
 */
#include "browsing/filters/lists.h"

#include "platform/fileio.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSet>

namespace filters {

namespace {

// Bumped whenever a change to the parser or a translation changes what the same lists
// compile to, so that an engine's stored compilation is made again.
constexpr int kTranslatorVersion = 1;

// The two package layouts, tried in this order for each list name.
const char* const kPackageFolders[] = {
    "/usr/share/chromium/extensions/ublock-origin/assets/thirdparties/easylist/",
    "/usr/share/mozilla/extensions/{ec8030f7-c20a-464f-9b0e-13a3a9e97384}/uBlock0@raymondhill.net/"
    "assets/thirdparties/easylist/",
};

void readOne(const QString& path, const QString& name, const Limits& limits, Found& found)
{
    // Missing files pass silently. Files that are too large or unreadable are refused with the
    // limit or reason, and nothing of them is appended to found.lists.
    const platform::FileBytes file = platform::readFile(QFile::encodeName(path).toStdString(), limits.maxListBytes);
    switch (file.status) {
    case platform::ReadStatus::Read:
        break;
    case platform::ReadStatus::Missing:
        return;
    case platform::ReadStatus::TooLarge:
        found.refused.push_back({path, QStringLiteral("larger than %1 bytes").arg(limits.maxListBytes)});
        return;
    case platform::ReadStatus::Unreadable:
        found.refused.push_back({path, QStringLiteral("not a readable file")});
        return;
    }
    // A text list never holds a zero byte; a file that does is something else misnamed.
    if (file.bytes.find('\0') != std::string::npos) {
        found.refused.push_back({path, QStringLiteral("a binary file, not a text list")});
        return;
    }
    found.lists.push_back({name, QByteArray(file.bytes.data(), qsizetype(file.bytes.size()))});
}

}  // namespace

Places defaultPlaces(const QString& programFolder, const QString& storeFolder)
{
    Places places;
    // Each list name gives one distribution entry whose alternatives are the package folders in
    // order: easylist.txt under the first folder, then under the second.
    for (const char* list : {"easylist.txt", "easyprivacy.txt"}) {
        std::vector<QString> alternatives;
        for (const char* folder : kPackageFolders)
            alternatives.push_back(QString::fromUtf8(folder) + QString::fromLatin1(list));
        places.distribution.push_back(std::move(alternatives));
    }
    // The store folder goes first so its lists shadow same-named ones in the program folder; an
    // empty store folder adds no entry.
    if (!storeFolder.isEmpty())
        places.folders.push_back(QDir(storeFolder).filePath(folderName()));
    places.folders.push_back(QDir(programFolder).filePath(folderName()));
    return places;
}

// Every list of `places`, and every refusal.
static Found gather(const Places& places, const Limits& limits)
{
    Found found;
    for (const std::vector<QString>& alternatives : places.distribution) {
        for (const QString& path : alternatives) {
            // Only the first alternative that exists is read, even if readOne then refuses it; the
            // later ones are not tried.
            if (!QFileInfo::exists(path))
                continue;
            readOne(path, QFileInfo(path).fileName(), limits, found);
            break;
        }
    }
    // seen spans all folders, so a name taken or refused in an earlier folder is skipped in every
    // later one.
    QSet<QString> seen;
    for (const QString& folder : places.folders) {
        QDir dir(folder);
        const QStringList names = dir.entryList({QStringLiteral("*.txt")}, QDir::Files | QDir::Readable,
                                                QDir::Name);
        int taken = 0;
        for (const QString& name : names) {
            if (seen.contains(name))
                continue;
            seen.insert(name);
            // taken counts every file handed to readOne, including ones it refuses. With
            // maxFolderLists 64, the 65th and later names are still marked seen and reported as
            // refused, not read.
            if (taken == limits.maxFolderLists) {
                found.refused.push_back({dir.filePath(name), QStringLiteral("more than %1 lists in the folder")
                                                                 .arg(limits.maxFolderLists)});
                continue;
            }
            ++taken;
            // The message name is the folder's own last component, a slash, then the file name.
            readOne(dir.filePath(name), dir.dirName() + QLatin1Char('/') + name, limits, found);
        }
    }
    return found;
}

Found findLists(const Places& places, const Limits& limits)
{
    Found found = gather(places, limits);
    if (limits.errors)
        for (const Refusal& refusal : found.refused)
            std::fprintf(limits.errors, "filters: %s: not read: %s\n", QFile::encodeName(refusal.path).constData(),
                         refusal.reason.toUtf8().constData());
    return found;
}

QString identifier(const std::vector<List>& lists)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Hashed first so that bumping kTranslatorVersion changes every identifier, even for unchanged
    // lists.
    hash.addData(QByteArray::number(kTranslatorVersion));
    for (const List& list : lists) {
        const QByteArray name = list.name.toUtf8();
        // Lengths first, so that moving bytes from one list's end to the next's start or
        // into a name changes the hash too.
        const QByteArray head = QByteArray::number(name.size()) + ':' + name + ':' + QByteArray::number(list.bytes.size()) + ':';
        hash.addData(head);
        hash.addData(list.bytes);
    }
    // Keeps the first 32 hex digits (128 bits) of the SHA-256 after a fixed prefix, so the result
    // holds only ASCII letters, digits and dashes.
    return QStringLiteral("sorvane-filters-") + QString::fromLatin1(hash.result().toHex().left(32));
}

}  // namespace filters
