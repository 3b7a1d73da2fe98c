#include "favourites/favourites.h"

#include "browsing/webview.h"
#include "common/dialogs.h"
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
void writeShortcut(const QString& path, const browsing::WebView& view)
{
    files::writeAll(path, shortcutBytes(view.address()));
}

}  // namespace

QString folderPath() { return paths::programFile(QStringLiteral("收藏夹")); }

QStringList load() { return listNames(folderPath()); }

std::optional<QString> add(browsing::WebView& view)
{
    const QString folder = folderPath();
    QString tooLong;  // a name refused for its length is offered again, to be shortened
    for (;;) {
        createFolderIfMissing(folder);
        QString name = tooLong.isEmpty() ? view.title() : std::exchange(tooLong, QString());
        // Cancel keeps the initial text, which is not the user's answer.
        if (!dialogs::inputBox(QStringLiteral("输入名称！"), QStringLiteral("添加到收藏夹："), name) || name.isEmpty())
            return std::nullopt;
        if (!fitsFileName(name)) {
            dialogs::messageBox(QStringLiteral("名称太长，请改短一些！"), QStringLiteral("警告："),
                                dialogs::MB_OK | dialogs::MB_ICONEXCLAMATION);
            tooLong = name;
            continue;
        }
        const QString path = filePath(folder, name);
        if (files::exists(path)) {
            if (dialogs::messageBox(QStringLiteral("文件已经存在，确定要覆盖原文件！不后悔么？"), QStringLiteral("警告："),
                                    dialogs::MB_OKCANCEL | dialogs::MB_ICONEXCLAMATION) != dialogs::Ok)
                continue;
            writeShortcut(path, view);  // already listed (or added from outside): no second entry
            return std::nullopt;
        }
        writeShortcut(path, view);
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
