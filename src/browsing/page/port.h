#pragma once
// Where the page core meets an engine. The engine is a port of primitives: it loads, stops,
// goes back and forward, zooms, finds, prints, saves, runs scripts and hands over the widget
// it draws in; and it reports what happens (loads, progress, titles, hovered links, a process
// that died) and passes on what the page or a server asks of the user. Everything the user
// sees of it, and every decision both engines would make, is the core's (page.h).

#include "browsing/page/contextmenu.h"
#include "browsing/page/dialogs.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class QPageLayout;
class QPageRanges;
class QPoint;
class QPrinter;
class QWidget;

namespace browsing::page {

namespace downloads {
class Window;
}

// The forms a page can be saved in.
enum class SaveFormat { CompleteHtml, SingleHtml, Mhtml };

// Why a certificate is not trusted, the gravest reason first where an engine gives several.
enum class CertificateProblem {
    UnknownAuthority, WrongName, NotValidNow, Revoked, WeakSignature, ContainsErrors,
    PinnedKeyMissing, NoRevocationMechanism, RevocationUnchecked, Invalid, NameNotUnique,
    WeakKey, NameConstraintViolated, ValidityTooLong, TransparencyMissing, LegacyAuthority,
    KnownInterception, ObsoleteProtocol,
    Unknown,  // the engine's own words say why
};

struct CertificateError {
    QString host;
    int port = -1;
    CertificateProblem problem = CertificateProblem::Unknown;
    QString engineWords;    // shown when the problem is Unknown
    QByteArray identity;    // what tells this error from another: the engine's error and the certificate's fingerprint
    bool overridable = true;
    // Whether the engine remembers that the user went on (and reports no more such errors),
    // or the core must answer later errors with that key itself.
    bool engineKeepsGoingOn = false;
};

// What a page asks to use.
enum class Permission {
    Location, Notifications, Microphone, Camera, CameraAndMicrophone, Screen, ScreenAndSound,
    PointerLock, ClipboardRead, Clipboard, DeviceList, ProtectedContent, CrossSiteCookies,
    LocalFonts, LinkHandler /* detail: the scheme */, FileRead /* detail: the path */,
    FileWrite /* detail: the path */, Other,
};

struct PermissionRequest {
    QUrl origin;
    Permission what = Permission::Other;
    QString detail;
};

// A file chooser a page opens.
struct FileChoice {
    enum Mode { One, Many, Folder, Save };
    Mode mode = One;
    QStringList accepted;  // suffixes and types the page names (".pdf", "image/*")
    QStringList current;   // the files chosen before, or the name to save under
};

// Why a download did not complete.
enum class DownloadFailure {
    AccessDenied, NoSpace, NameTooLong, TooLarge, CannotWrite, Blocked, Incomplete,
    NetworkFailed, NetworkTimeout, ServerUnreachable, NotOffered, Refused, CertificateProblem,
    ServerFailed, Cancelled, Unknown,
};

// A download the engine is about to start: a file, or the page itself ("另存为").
struct DownloadOffer {
    QString suggestedName;
    bool page = false;
    QList<SaveFormat> formats;  // for the page: the forms the engine can write, the usual first
};

// Where it goes: the engine writes `written` (a temporary name, or the chosen one itself) in
// `format` and reports into `window`, which owns what follows.
struct DownloadTarget {
    downloads::Window* window = nullptr;
    QString written;
    SaveFormat format = SaveFormat::Mhtml;
};

// Why a page could not be loaded.
enum class LoadFailure {
    HostNotFound, ConnectionRefused, TimedOut, NetworkDown, CertificateRefused, FileNotFound,
    Other,
};

// What the engine tells the core. Calls come on the user-interface thread, from the engine's
// own signals; requests that return an answer are asked at once (their dialogs are modal).
class Reports {
public:
    virtual ~Reports() = default;

    // Loads. navigationRequested comes for every frame's navigation; false cancels it.
    virtual bool navigationRequested(const QString& address) = 0;
    virtual void loadStarted() = 0;
    virtual void loadProgressed(int percent) = 0;
    virtual void loadCommitted() = 0;
    virtual void loadFinished() = 0;
    // The main frame's load of `address` (as the engine holds it) failed; true when the core
    // shows a page of its own for it.
    virtual bool loadFailed(const QString& address, LoadFailure why) = 0;
    virtual void titleChanged(const QString& title) = 0;
    virtual void linkHovered(const QString& link) = 0;
    virtual void historyChanged() = 0;
    // A message of one of the core's scripts (addScript below).
    virtual bool scriptMessage(const QString& message) = 0;
    // The process that showed the page ended without being asked to.
    virtual void pageProcessEnded() = 0;

    // What the page does. A window it asks for, at a user's click or key or by itself: true
    // lets it open outside the program.
    virtual bool newWindowRequested(bool userGesture) = 0;
    // True when the core takes (or gives back) the whole screen for the page.
    virtual bool fullScreenRequested(bool on) = 0;
    // The answer to a find: the active match (0 when the engine does not say) and the total.
    virtual void found(int active, int total) = 0;
    virtual void contextMenuRequested(const MenuTarget& target, const QPoint& global) = 0;

    // What the page or a server asks of the user.
    virtual void alert(const QUrl& origin, const QString& message) = 0;
    virtual bool confirm(const QUrl& origin, const QString& message) = 0;
    virtual bool confirmLeaving() = 0;
    virtual std::optional<QString> prompt(const QUrl& origin, const QString& message, const QString& value) = 0;
    virtual std::optional<dialogs::Credentials> logIn(const QString& server, const QString& realm, bool proxy) = 0;
    virtual void certificateError(const CertificateError& error, std::function<void(bool goOn)> answer) = 0;
    virtual void permissionRequested(const PermissionRequest& request, std::function<void(bool allow)> answer) = 0;
    virtual QStringList chooseFiles(const FileChoice& choice) = 0;
    virtual std::optional<DownloadTarget> downloadRequested(const DownloadOffer& offer) = 0;
    // The window the engine's own windows belong to (the whole screen's while the page is there).
    virtual QWidget* dialogParent() const = 0;
};

// What the core asks of the engine.
class Port {
public:
    virtual ~Port() = default;

    void attach(Reports* reports) { m_reports = reports; }

    // The widget the engine draws the page in; the core's box holds it.
    virtual QWidget* content() = 0;
    // Runs `ready` once the engine may load a first page (at once, or when what it needs for
    // every page, such as its content filters, is in place).
    virtual void whenReady(std::function<void()> ready) = 0;

    // An address as the user wrote it; the engine takes it in its own form.
    virtual void load(const QString& address) = 0;
    virtual void stop() = 0;
    virtual void reload() = 0;
    virtual void goBack() = 0;
    virtual void goForward() = 0;
    virtual bool canGoBack() const = 0;
    virtual bool canGoForward() const = 0;
    virtual void setZoom(double factor) = 0;
    virtual void setOffline(bool offline) = 0;
    // The current location as the address box shows it (escapes decoded), and exactly as the
    // engine holds it; and its title.
    virtual QString address() const = 0;
    virtual QString encodedAddress() const = 0;
    virtual QString title() const = 0;
    // The address a load that has not committed yet is for, as the engine holds it.
    virtual QString loadingAddress() const = 0;

    // Finds `text`; `again` steps from the active match. The answer comes through found().
    virtual void find(const QString& text, bool backward, bool again) = 0;
    virtual void endFind() = 0;

    // The page laid out on `layout`'s paper as a PDF; empty when that failed.
    virtual QByteArray printToPdf(const QPageLayout& layout, const QPageRanges& ranges) = 0;
    // The page painted onto `printer` (a printer, or a preview's pages); false when that failed.
    virtual bool printTo(QPrinter& printer) = 0;
    // Saves the page: the engine offers it through downloadRequested.
    virtual void savePage() = 0;

    // The script function a script of the core's hands its messages to (scriptMessage).
    virtual QString messenger() const = 0;
    // A script run in every frame's new document, in a world of its own out of the page's reach.
    virtual void addScript(const QString& source) = 0;
    // A script run once now in the main frame, in that world.
    virtual void runScript(const QString& source) = 0;
    // Shows `html` in place of a page that could not be loaded, keeping `address` as the page's.
    virtual void showPageOfOwn(const QString& html, const QString& address) = 0;

    // The widget that shows the page on the whole screen (the content itself, or a second
    // view of the page), given to the core's window; taken back when it leaves.
    virtual QWidget* enterFullScreen() = 0;
    virtual void leaveFullScreen() = 0;
    // Asks the page to leave the whole screen; it answers through fullScreenRequested(false).
    virtual void exitFullScreen() = 0;
    // Gives the page the keyboard.
    virtual void focusPage() = 0;

    // The context menu's items the engine can carry out, their state, and carrying one out
    // on what the last menu was asked for.
    virtual bool offers(MenuItem item) const = 0;
    virtual ItemState itemState(MenuItem) const { return {}; }
    virtual void runMenuItem(MenuItem item) = 0;

protected:
    Reports& reports() const { return *m_reports; }

private:
    Reports* m_reports = nullptr;
};

}  // namespace browsing::page
