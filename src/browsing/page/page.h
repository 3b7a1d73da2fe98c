#pragma once
// The page core: what the page does for the user, on either engine. It is the web view the
// window holds (the page's box with its find bar), and it owns full screen, printing and
// its dialogs, the prompt after a page's process died, the commands and their guards, the
// load bookkeeping that turns the engine's reports into the view's ten events, the context
// menu and the dialogs of everything a page or a server asks. The engine behind it is a
// port of primitives (port.h).

#include "browsing/page/port.h"
#include "browsing/webview.h"

#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class QAction;
class QPrinter;

namespace browsing::page {

class FindBar;
class FullScreenWindow;

class Page final : public WebView, public Reports {
public:
    // Makes the engine's port, its widgets inside the page's box.
    using PortMaker = std::function<std::unique_ptr<Port>(QWidget* box)>;
    Page(const PortMaker& makePort, QWidget* parent);
    ~Page() override;

    QWidget* widget() override { return m_box; }
    void navigate(const QString& address) override;
    void command(Command command) override;
    QString encodedAddress() const override;

protected:
    void applyTextSize(int level) override;
    void applyOffline(bool offline) override { m_port->setOffline(offline); }
    QString currentAddress() const override;
    QString currentTitle() const override { return m_port->title(); }

private:
    // Reports of the engine.
    bool navigationRequested(const QString& address) override;
    void loadStarted() override;
    void loadProgressed(int percent) override;
    void loadCommitted() override;
    void loadFinished() override;
    bool loadFailed(const QString& address, LoadFailure why) override;
    void titleChanged(const QString& title) override { raiseTitleChanged(title); }
    void linkHovered(const QString& link) override;
    void historyChanged() override;
    bool scriptMessage(const QString& message) override;
    void pageProcessEnded() override;
    bool newWindowRequested(bool userGesture) override;
    bool fullScreenRequested(bool on) override;
    void found(int active, int total) override;
    void contextMenuRequested(const MenuTarget& target, const QPoint& global) override;

    // Requests, answered with the program's dialogs (requests.cpp).
    void alert(const QUrl& origin, const QString& message) override;
    bool confirm(const QUrl& origin, const QString& message) override;
    bool confirmLeaving() override;
    std::optional<QString> prompt(const QUrl& origin, const QString& message, const QString& value) override;
    std::optional<dialogs::Credentials> logIn(const QString& server, const QString& realm, bool proxy) override;
    void certificateError(const CertificateError& error, std::function<void(bool)> answer) override;
    void permissionRequested(const PermissionRequest& request, std::function<void(bool)> answer) override;
    QStringList chooseFiles(const FileChoice& choice) override;
    std::optional<DownloadTarget> downloadRequested(const DownloadOffer& offer) override;
    QWidget* dialogParent() const override;

    bool hasDocument() const;
    // Not while the page is away on the whole screen.
    bool printable() const;
    void find(const QString& text, bool backward);
    // A load that has had no answer from its server for too long is given up.
    void waitedTooLong();
    void leaveFullScreen();
    void offerReload();
    void runMenuItem(MenuItem item);

    // Printing (printing.cpp).
    QPrinter& printer();
    void print();
    void printPreview();
    void pageSetup();

    std::unique_ptr<Port> m_port;
    QWidget* m_box;
    FindBar* m_findBar = nullptr;
    QAction* m_find = nullptr;
    QPointer<FullScreenWindow> m_fullScreen;
    // Made at the first print, preview or page setup: a printer asks the print system for its
    // printers, which start-up has no use for.
    std::unique_ptr<QPrinter> m_printer;

    // The load bookkeeping.
    const QString m_framePrefix;
    bool m_stopped = false;
    int m_lastPercent = -1;
    bool m_canGoBack = false;
    bool m_canGoForward = false;
    QString m_hoveredLink;
    // The last address the page committed to: the engine may forget it with a process that died.
    QString m_committedAddress;
    // Runs from a load's start until its server answers.
    QTimer m_waiting;
    // The address whose load failed while the page of our own says so; 刷新 loads it again.
    QString m_failedAddress;
    // Until the engine is ready for a first page, the last address asked for waits.
    bool m_ready = false;
    QString m_waitingAddress;

    // The search in the find bar: its text and the active match of how many.
    QString m_findText;
    int m_findActive = 0;
    int m_findTotal = 0;
};

}  // namespace browsing::page
