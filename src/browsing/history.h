#pragma once
// The address history: the address box's list, newest first, kept between runs in
// program directory + "/lj.txt" (each entry followed by CR LF, in the code page).

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace browsing::history {

inline constexpr int kLimit = 50;

QString filePath();

// The list with the text on top; an insertion that makes it exactly 51 long drops entry 51.
QStringList insertAtTop(QStringList entries, const QString& text);

// The entries a file's bytes hold, top first: up to the first zero byte, split at CR LF
// with double-byte characters kept whole, empty pieces left out.
QStringList parse(const QByteArray& bytes);
// Every entry followed by CR LF; an empty list gives no bytes.
QByteArray serialize(const QStringList& entries);

// The file's entries; no file gives none.
QStringList load();
// Replaces the file atomically; a failed write keeps the old file.
void save(const QStringList& entries);

}  // namespace browsing::history
