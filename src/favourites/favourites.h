#pragma once
// The favourites folder (program directory + "/收藏夹"), one Internet Shortcut file per
// favourite, and the panel's commands. The panel holds names only; the window keeps it and
// passes the chosen name in.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace browsing { class WebView; }

namespace favourites {

QString folderPath();

// Start-up: the names of the folder's favourites in the order the directory search returns
// them; a missing folder gives none and is not created.
QStringList load();
// What adding asks, in the boxes' own words.
inline constexpr char16_t kNamePrompt[] = u"输入名称！";
inline constexpr char16_t kNameTitle[] = u"添加到收藏夹：";
inline constexpr char16_t kTooLong[] = u"名称太长，请改短一些！";
inline constexpr char16_t kOverwrite[] = u"文件已经存在，确定要覆盖原文件！不后悔么？";
inline constexpr char16_t kWarningTitle[] = u"警告：";

// The page being added, read at the moment: the title when the name box opens, the address
// when the file is written.
struct Page {
    std::function<QString()> title;
    std::function<QString()> address;
};

// The questions adding asks; the window puts them in its dialogs.
struct Questions {
    // The name box offering a text: the confirmed field, none for Cancel.
    std::function<std::optional<QString>(const QString& offered)> name;
    std::function<void()> nameTooLong;  // a warning with OK only
    std::function<bool()> overwrite;    // true for OK
};

// "添加到收藏夹(&A)" and "添加(&A)": asks for a name (the page title offered), asks before
// overwriting, writes the current address. A name too long for a file name is refused
// with a message and offered again to be shortened; Cancel on overwriting asks for the name
// again. Gives the name to append to the panel: none when nothing was written or an
// existing file was overwritten.
std::optional<QString> add(const Page& page, const Questions& ask);
// Left double-click on the panel: opens the named favourite's address, if its file holds
// one; an empty name opens nothing.
void open(const QString& name, browsing::WebView& view);
// "删除(&D)": deletes the named favourite's file, without asking; an empty name deletes no file.
void remove(const QString& name);
// "打开收藏夹目录(&F)".
void openFolder();

}  // namespace favourites
