#include "favourites/shortcut.h"

#include "common/text.h"

#include <QUrl>

#include <algorithm>

namespace favourites {
namespace {
constexpr char kHeader[] = "[InternetShortcut]\r\nURL=";
constexpr char kKey[] = "URL=";

bool hasByteEscape(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return text::isByteEscape(c.unicode()); });
}

// Whether one character (a surrogate pair counts as one) comes back from the file as itself,
// wherever it stands. A byte escape does not: it is written as a lone byte.
bool survivesTheCodePage(QStringView character)
{
    if (character.size() == 1 && character.front().unicode() < 0x80)
        return true;
    if (character.size() == 1 && text::isByteEscape(character.front().unicode()))
        return false;
    const QString alone = character.toString();
    return text::decode(text::encode(alone)) == alone;
}

}  // namespace

QString addressForFile(const QString& address)
{
    // Nearly every address: the code page holds it whole.
    if (!hasByteEscape(address) && text::decode(text::encode(address)) == address)
        return address;
    QString stored;
    stored.reserve(address.size());
    for (qsizetype i = 0; i < address.size();) {
        const qsizetype length =
            address.at(i).isHighSurrogate() && i + 1 < address.size() && address.at(i + 1).isLowSurrogate() ? 2 : 1;
        const QStringView character = QStringView(address).sliced(i, length);
        if (survivesTheCodePage(character))
            stored += character;
        else
            stored += QString::fromLatin1(QUrl::toPercentEncoding(character.toString()));
        i += length;
    }
    return stored;
}

QByteArray shortcutBytes(const QString& address) { return QByteArray(kHeader) + text::encode(addressForFile(address)); }

QString addressFromFile(const QByteArray& bytes)
{
    const QByteArray content = text::cutAtZero(bytes);
    const qsizetype position = text::find(content, QByteArray(kKey));
    if (position < 0)
        return {};
    const qsizetype start = position - 1 + qsizetype(sizeof kKey - 1);
    // CR and LF are never part of a double-byte character, so a plain search is exact.
    qsizetype end = start;
    while (end < content.size() && content.at(end) != '\r' && content.at(end) != '\n')
        ++end;
    return text::decode(content.mid(start, end - start));
}

}  // namespace favourites
