#pragma once
// The favourites folder (program directory + "/收藏夹"), one Internet Shortcut file per
// favourite, and the panel's commands. The panel holds names only; the window keeps it and
// passes the chosen name in.

#include <QString>
#include <QStringList>

#include <optional>

namespace browsing { class WebView; }

namespace favourites {

QString folderPath();

// Start-up: the names of the folder's favourites in the order the directory search returns
// them; a missing folder gives none and is not created.
QStringList load();
// "添加到收藏夹(&A)" and "添加(&A)": asks for a name (the page title offered), asks before
// overwriting, writes the current address. A name too long for a file name is refused
// with a message and offered again to be shortened. Gives the name to append to the panel:
// none when nothing was written or an existing file was overwritten.
std::optional<QString> add(browsing::WebView& view);
// Left double-click on the panel: opens the named favourite's address, if its file holds
// one; an empty name opens nothing.
void open(const QString& name, browsing::WebView& view);
// "删除(&D)": deletes the named favourite's file, without asking; an empty name deletes no file.
void remove(const QString& name);
// "打开收藏夹目录(&F)".
void openFolder();

}  // namespace favourites
