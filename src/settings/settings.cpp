/*
 * Reads and writes the browser's settings in one section of an INI file beside the program,
 * through the Windows-style private-profile calls of the platform layer, and applies some of them
 * to a web view. Nothing is cached: each read goes to the file and returns the stored text or the
 * given default, and text-size levels pass through parseLevel before applyTextSize checks them
 * against the five levels.
 */
#include "settings/settings.h"

#include "browsing/site.h"
#include "browsing/webview.h"
#include "common/dialogs.h"
#include "common/paths.h"
#include "common/text.h"
#include "platform/platform.h"

#include <QFile>

#include <climits>
#include <vector>

namespace settings {
namespace {

constexpr char kSection[] = "SZ";
// The keys of the section.
constexpr QLatin1String kTextSizeKey("zt");
constexpr QLatin1String kHomePageKey("zy");
constexpr QLatin1String kPanelKey("SCJ");       // "1" hidden, "2" shown
constexpr QLatin1String kShutdownKey("tzs");    // "1" once a window has closed
constexpr QLatin1String kBlockingKey("gg");     // "0": ads and trackers are not blocked
// read decodes only the count of bytes the call reports, not the whole buffer.
constexpr uint32_t kBufferSize = 10240;
// Text-size levels run 0..4; applyTextSize refuses any other.
constexpr int kLevels = 5;

// The path in the file system's local 8-bit encoding, as the A-form profile calls take it.
QByteArray fileName() { return QFile::encodeName(filePath()); }

// Full-width digits and signs and the ideographic blank read as their ASCII forms.
char16_t narrowed(QChar c)
{
    const char16_t u = c.unicode();
    // Example: '３' gives '0' + 3 = '3'.
    if (u >= u'０' && u <= u'９')
        return static_cast<char16_t>(u'0' + (u - u'０'));
    if (u == u'＋')
        return u'+';
    if (u == u'－')
        return u'-';
    if (u == u'\u3000')
        return u' ';
    return u;
}

// Space, tab, line feed, vertical tab, form feed and carriage return.
bool isBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

}  // namespace

QString filePath() { return paths::programFile(QStringLiteral("浏览器.ini")); }

QString read(const QString& key, const QString& defaultValue)
{
    std::vector<char> buffer(kBufferSize);
    const uint32_t n = platform::GetPrivateProfileStringA(kSection, text::encode(key).constData(),
                                                          text::encode(defaultValue).constData(), buffer.data(),
                                                          kBufferSize, fileName().constData());
    return text::decode(QByteArray(buffer.data(), static_cast<qsizetype>(n)));
}

void write(const QString& key, const QString& value)
{
    platform::WritePrivateProfileStringA(kSection, text::encode(key).constData(), text::encode(value).constData(),
                                         fileName().constData());
}

int parseLevel(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && isBlank(narrowed(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (narrowed(text[i]) == u'+' || narrowed(text[i]) == u'-'))
        negative = narrowed(text[i++]) == u'-';
    // Accumulated as a negative number, which reaches INT_MIN; a longer run saturates.
    int value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = narrowed(text[i]);
        if (c < u'0' || c > u'9')
            break;
        const int digit = c - u'0';
        // Example: after "214748364" value is -214748364; a further 8 gives INT_MIN exactly, while
        // a further 9 would pass it and saturates instead. (INT_MIN + digit) / 10 rounds toward
        // zero, which makes the test exact.
        value = value < (INT_MIN + digit) / 10 ? INT_MIN : value * 10 - digit;
    }
    if (negative)
        return value;
    // INT_MIN has no positive counterpart, so "+2147483648" and any longer run of digits give
    // INT_MAX.
    return value == INT_MIN ? INT_MAX : -value;
}

std::optional<int> applyTextSize(int level, browsing::WebView& view)
{
    if (level < 0 || level >= kLevels)
        return std::nullopt;
    // The view changes before the level is written; a refused level touches neither.
    view.setTextSize(level);
    write(kTextSizeKey, QString::number(level));
    return level;
}

std::optional<int> restoreTextSize(browsing::WebView& view)
{
    // A stored "２" or " 2" parses to 2 and applyTextSize writes it back as plain "2"; a stored "7"
    // leaves both the view and the file as they are.
    return applyTextSize(parseLevel(read(kTextSizeKey, QStringLiteral("2"))), view);
}

void openHomePage(browsing::WebView& view)
{
    // The stored text goes to navigate as it is, unchecked.
    view.navigate(read(kHomePageKey, browsing::defaultHomePage()));
}

// Cancel keeps the stored home page: only a confirmed field, even an empty one, is written.
void homePageCommand()
{
    QString address;
    if (dialogs::inputBox(QStringLiteral("请输入你的主页地址！"), QStringLiteral("主页设置："), address))
        write(kHomePageKey, address);
}

void markShutdown() { write(kShutdownKey, QStringLiteral("1")); }

// Trimmed, so " 0 " also turns blocking off; any other text, "no" included, leaves it on.
bool blockingAds() { return read(kBlockingKey, QStringLiteral("1")).trimmed() != u"0"; }

// Untrimmed, unlike blockingAds: " 1" counts as shown.
bool panelHidden() { return read(kPanelKey, QStringLiteral("2")) == u"1"; }

void setPanelHidden(bool hidden) { write(kPanelKey, hidden ? QStringLiteral("1") : QStringLiteral("2")); }

}  // namespace settings
