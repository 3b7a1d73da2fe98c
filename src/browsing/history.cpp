#include "browsing/history.h"

#include "common/files.h"
#include "common/paths.h"
#include "common/text.h"

#include <QComboBox>

namespace browsing::history {

QString filePath() { return paths::programFile(QStringLiteral("lj.txt")); }

void insertAtTop(QComboBox& addressBox, const QString& text)
{
    // Inserting must not change what the box shows.
    const QString shown = addressBox.currentText();
    addressBox.insertItem(0, text);
    if (addressBox.count() == kLimit + 1)
        addressBox.removeItem(kLimit);
    if (addressBox.currentText() != shown)
        addressBox.setEditText(shown);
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

void load(QComboBox& addressBox)
{
    const QStringList entries = parse(files::readAll(filePath()));
    const QString shown = addressBox.currentText();
    addressBox.insertItems(0, entries);
    addressBox.setEditText(shown);
}

void save(const QComboBox& addressBox)
{
    QStringList entries;
    entries.reserve(addressBox.count());
    for (int i = 0; i < addressBox.count(); ++i)
        entries.append(addressBox.itemText(i));
    files::writeAll(filePath(), serialize(entries));
}

}  // namespace browsing::history
