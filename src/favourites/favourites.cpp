#include "favourites/favourites.h"

#include "browsing/webview.h"
#include "common/files.h"
#include "common/paths.h"
#include "common/shell.h"
#include "favourites/folder.h"
#include "favourites/names.h"
#include "favourites/shortcut.h"

#include <QDir>

#include <utility>

namespace favourites {
namespace {

void createFolderIfMissing(const QString& folder)
{
    if (!files::exists(folder))
        files::makeFolder(folder);
}

// The file of a favourite; empty for no name.
QString fileOf(const QString& name) { return name.isEmpty() ? QString() : filePath(folderPath(), name); }

// The address is taken now, after the name box has closed.
void writeShortcut(const QString& path, const Page& page)
{
    files::writeAll(path, shortcutBytes(page.address()));
}

}  // namespace

QString folderPath() { return paths::programFile(QStringLiteral("收藏夹")); }

QStringList load() { return listNames(folderPath()); }

std::optional<QString> add(const Page& page, const Questions& ask)
{
    const QString folder = folderPath();
    QString tooLong;  // a name refused for its length is offered again, to be shortened
    for (;;) {
        createFolderIfMissing(folder);
        const std::optional<QString> name = ask.name(tooLong.isEmpty() ? page.title() : std::exchange(tooLong, QString()));
        if (!name || name->isEmpty())
            return std::nullopt;
        if (!fitsFileName(*name)) {
            ask.nameTooLong();
            tooLong = *name;
            continue;
        }
        const QString path = filePath(folder, *name);
        if (files::exists(path)) {
            if (!ask.overwrite())
                continue;
            writeShortcut(path, page);  // already listed (or added from outside): no second entry
            return std::nullopt;
        }
        writeShortcut(path, page);
        return name;
    }
}

void open(const QString& name, browsing::WebView& view)
{
    const QString path = fileOf(name);
    if (path.isEmpty())
        return;
    // A file without an address (missing, empty, no "URL=") opens nothing.
    const QString address = addressFromFile(readShortcut(path));
    if (!address.isEmpty())
        view.setAddress(address);
}

void remove(const QString& name)
{
    if (const QString path = fileOf(name); !path.isEmpty())
        removeFile(path);
}

void openFolder() { shell::open(folderPath()); }

}  // namespace favourites
