#pragma once
// The ways the user drives the web view beyond its commands: the Go action, the address box's
// list, the search button, drops on the address box, and new-window requests.

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

class QMimeData;
class QUrl;

namespace browsing {

class WebView;

// Where the view goes, and the address history afterwards when it changes.
struct Navigation {
    QString address;
    std::optional<QStringList> history;
    friend bool operator==(const Navigation&, const Navigation&) = default;
};

// The Go action on the address box's text: navigates to it, even empty, and inserts it at
// the top of the history, even twice.
Navigation goAction(const QString& addressText, const QStringList& history);
// A completed choice from the address box's list: navigates to it; the history is unchanged.
Navigation chooseFromList(const QString& chosen);

// The default site's search address for a text, the text encoded so that the site receives
// exactly what was typed.
QString searchAddress(const QString& text);
// The search button on the search box's text; the history is unchanged.
Navigation search(const QString& searchText);

// The texts a drop on the address box carries, in the order they are handled: plain text
// (only when the drop has no HTML fragment), then a link.
QStringList droppedTexts(const QMimeData& data);

// A new-window request: false keeps it in this view (navigating to a status text that is an
// http or https address, or dropping it), true lets the engine open its window.
bool newWindowRedirect(WebView& view);

// A window the engine opens on its own goes to the desktop's default browser. When that is
// this program, the desktop would only start another instance, through our desktop entry
// (perhaps another installed copy, with other files): this copy is started with the address
// instead, without asking the desktop again, and only a few times a second.
enum class WindowOpener { Desktop, OwnInstance };
// By the desktop entry that is the default application for the address.
WindowOpener windowOpener(const QString& defaultEntry);
// The type whose default application opens the address: its scheme's handler, or for a local
// file the file's own type.
QString handlerType(const QUrl& address);
void openInDefaultBrowser(const QUrl& address);

// How often this program starts instances of its own for windows: a few at once, then one a
// second, so that a page whose every click opens a window cannot start them without end.
class StartLimit {
public:
    static constexpr int kAtOnce = 3;
    static constexpr qint64 kEachMs = 1000;
    // Whether a start at `nowMs` (a monotonic clock) may go ahead; it counts if so.
    bool allow(qint64 nowMs);

private:
    int m_left = kAtOnce;
    qint64 m_since = 0;  // when the count was last refilled
};

}  // namespace browsing
