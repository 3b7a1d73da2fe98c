#include "browsing/history.h"

#include "common/files.h"
#include "common/paths.h"
#include "common/text.h"

namespace browsing::history {

QString filePath() { return paths::programFile(QStringLiteral("lj.txt")); }

QStringList insertAtTop(QStringList entries, const QString& text)
{
    entries.prepend(text);
    // Only exactly one too many: a longer file loaded whole stays whole.
    if (entries.size() == kLimit + 1)
        entries.removeLast();
    return entries;
}

QStringList parse(const QByteArray& bytes)
{
    QStringList entries;
    // Every byte of a piece survives decoding (a lone lead byte as its escape), so a
    // non-empty piece is a non-empty entry and is written back as the same bytes.
    for (const QByteArray& piece : text::splitCrLf(text::cutAtZero(bytes)))
        if (!piece.isEmpty())
            entries.append(text::decode(piece));
    return entries;
}

QByteArray serialize(const QStringList& entries)
{
    QByteArray bytes;
    for (const QString& entry : entries) {
        bytes += text::encode(entry);
        bytes += "\r\n";
    }
    return bytes;
}

QStringList load() { return parse(files::readAll(filePath())); }

void save(const QStringList& entries) { files::writeAll(filePath(), serialize(entries)); }

}  // namespace browsing::history
