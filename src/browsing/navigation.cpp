/*
 * Turns user actions into Navigation values, with a new history list only for Go. It also reads
 * drops and keeps new-window requests in the view. Windows the engine opens go either to the
 * desktop's handler or, when the handler's desktop entry is this program's, to a new process of
 * this copy. openInDefaultBrowser runs handlerType, defaultEntry and windowOpener in that order,
 * and consults StartLimit only on the own-instance path.
 */
#include "browsing/navigation.h"

#include "browsing/history.h"
#include "browsing/site.h"
#include "browsing/webview.h"
#include "common/paths.h"
#include "platform/platform.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QMimeData>
#include <QMimeDatabase>
#include <QProcess>
#include <QUrl>

#include <algorithm>

namespace browsing {

Navigation goAction(const QString& addressText, const QStringList& history)
{
    return {addressText, history::insertAtTop(history, addressText)};
}

Navigation chooseFromList(const QString& chosen) { return {chosen, std::nullopt}; }

QString searchAddress(const QString& text)
{
    // The whole text is percent-encoded, so "a b&c" becomes "a%20b%26c" and cannot add query
    // fields of its own.
    return initialAddress() + QStringLiteral("/s?wd=") + QString::fromLatin1(QUrl::toPercentEncoding(text));
}

Navigation search(const QString& searchText) { return {searchAddress(searchText), std::nullopt}; }

QStringList droppedTexts(const QMimeData& data)
{
    QStringList texts;
    // Qt reports a URL list as text too; only real plain text counts here.
    if (data.hasFormat(QStringLiteral("text/plain")) && !data.hasHtml())
        texts.append(data.text());
    if (data.hasFormat(QStringLiteral("text/x-moz-url"))) {
        // UTF-16: the address, a line break, the link's title.
        const QByteArray raw = data.data(QStringLiteral("text/x-moz-url"));
        // Two bytes per UTF-16 unit; an odd trailing byte is dropped by the division, and only the
        // part before the first line break is kept as the address.
        const QString link = QString::fromUtf16(reinterpret_cast<const char16_t*>(raw.constData()), raw.size() / 2);
        texts.append(link.section(u'\n', 0, 0));
    } else if (data.hasUrls() && !data.urls().isEmpty()) {
        const QUrl url = data.urls().constFirst();
        if (!url.isLocalFile())
            texts.append(url.toString());
    }
    return texts;
}

bool newWindowRedirect(WebView& view)
{
    const QString status = view.statusText();
    // No status text means no link address to redirect to, so the engine is let open its window.
    if (status.isEmpty())
        return true;
    // Secure links are kept in this view like plain ones; any other text is dropped.
    if (status.startsWith(QLatin1String("http://")) || status.startsWith(QLatin1String("https://")))
        view.navigate(status);
    return false;
}

WindowOpener windowOpener(const QString& defaultEntry)
{
    // trimmed drops the line end the query's output carries; an empty entry, as from a failed
    // query, gives Desktop.
    return defaultEntry.trimmed() == QLatin1String("sorvane.desktop") ? WindowOpener::OwnInstance
                                                                        : WindowOpener::Desktop;
}

QString handlerType(const QUrl& address)
{
    if (address.isLocalFile())
        return QMimeDatabase().mimeTypeForFile(address.toLocalFile(), QMimeDatabase::MatchExtension).name();
    return QStringLiteral("x-scheme-handler/") + address.scheme().toLower();
}

namespace {

// The desktop entry xdg-open would start for the type; empty when it cannot be asked.
QString defaultEntry(const QString& type)
{
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), type});
    // Waits at most two seconds; on timeout the process is killed and the empty result sends the
    // address to the desktop.
    if (!query.waitForFinished(2000)) {
        query.kill();
        query.waitForFinished(500);
        return {};
    }
    return QString::fromUtf8(query.readAllStandardOutput());
}

}  // namespace

bool StartLimit::allow(qint64 nowMs)
{
    if (nowMs < m_since)
        m_since = nowMs;  // a clock that went back: count from now
    // One start comes back per full second since m_since. With 0 left and 2500 ms elapsed, refills
    // is 2, m_left becomes 2, and m_since moves by 2000 so the leftover 500 ms still counts toward
    // the next refill.
    const qint64 refills = (nowMs - m_since) / kEachMs;
    if (refills > 0) {
        m_left = static_cast<int>(std::min<qint64>(kAtOnce, m_left + refills));
        m_since += refills * kEachMs;
    }
    if (m_left == 0)
        return false;
    // With a full count, the refill clock restarts at this start, so the first refill comes a full
    // second later rather than after a leftover fraction.
    if (m_left == kAtOnce)
        m_since = nowMs;
    --m_left;
    return true;
}

void openInDefaultBrowser(const QUrl& address)
{
    if (windowOpener(defaultEntry(handlerType(address))) == WindowOpener::Desktop) {
        QDesktopServices::openUrl(address);
        return;
    }
    static StartLimit limit;
    // Started once on first use; elapsed() is monotonic, as allow requires.
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    if (!limit.allow(clock.elapsed()))
        return;
    const QByteArray executable = (paths::programDirectory() + u'/' + paths::executableName()).toUtf8();
    const QByteArray argument = address.toEncoded();
    // The encoded address is the new process's only argument.
    platform::CreateProcessA(executable.constData(), argument.constData());
}

}  // namespace browsing
