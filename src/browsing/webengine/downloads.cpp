/*
 * Hands the engine's download requests to the page core and binds each accepted one to a download
 * window. start first looks in a static table of running downloads kept by engine id. If the
 * request comes again for a download whose window has not settled, it goes on in that window under
 * the same file; otherwise start asks the core through Reports for a target and format, or
 * cancels. follow points the request at the chosen file, forwards progress and end states to the
 * window, and gives the window a cancel that reaches the request.
 */
#include "browsing/webengine/downloads.h"

#include "browsing/page/downloads.h"

#include <QFileInfo>
#include <QHash>
#include <QPointer>

namespace browsing::webengine::downloads {
namespace {

using Request = QWebEngineDownloadRequest;
using page::DownloadFailure;
using page::SaveFormat;
using page::downloads::Window;

// The engine's forms of a saved page, the usual choice first.
const QList<SaveFormat> kPageFormats = {SaveFormat::CompleteHtml, SaveFormat::SingleHtml, SaveFormat::Mhtml};

// Mhtml, and any value the switch does not name, yields MimeHtmlSaveFormat.
Request::SavePageFormat formatOf(SaveFormat format)
{
    switch (format) {
    case SaveFormat::CompleteHtml: return Request::CompleteHtmlSaveFormat;
    case SaveFormat::SingleHtml: return Request::SingleHtmlSaveFormat;
    case SaveFormat::Mhtml: break;
    }
    return Request::MimeHtmlSaveFormat;
}

// The engine keeps the data of a failed download under a name of its own beside the
// target, to resume it later; we do not resume, so that goes too.
QString engineLeftover(const QString& written) { return written + QStringLiteral(".download"); }

// Downloads still running, by the engine's id: the engine starts a running download over
// by asking again for it, and it goes on in the same window under the same names.
struct Running {
    QPointer<Window> window;
    QPointer<Request> request;
};
// The table is a function-local static, so it exists on first use; an entry lives until its window
// is destroyed.
QHash<quint32, Running>& running()
{
    static QHash<quint32, Running> downloads;
    return downloads;
}

void follow(Window* window, const QString& written, Request* download)
{
    const quint32 id = download->id();
    // operator[] makes an empty entry for a new id. For an id already followed, the earlier
    // request's connections to this window are cut first, so its progress and states stop reaching
    // the window.
    Running& entry = running()[id];
    if (entry.request)
        QObject::disconnect(entry.request, nullptr, window, nullptr);
    entry = {window, download};
    // Each call adds another destroyed connection; removing an id that is already gone does
    // nothing, so the extra removals are harmless.
    QObject::connect(window, &QObject::destroyed, [id] { running().remove(id); });

    const QFileInfo target(written);
    // For example, written "/home/u/a.pdf" gives the directory "/home/u" and the file name
    // "a.pdf".
    download->setDownloadDirectory(target.absolutePath());
    download->setDownloadFileName(target.fileName());
    window->setLeftover(engineLeftover(written));
    QPointer<Request> request = download;
    // The lambdas hold a QPointer, so once the request is deleted, cancel and progress do nothing.
    window->setCancel([request] {
        if (request)
            request->cancel();
    });
    auto progress = [window, request] {
        if (request)
            window->showProgress(request->receivedBytes(), request->totalBytes());
    };
    QObject::connect(download, &Request::receivedBytesChanged, window, progress);
    QObject::connect(download, &Request::totalBytesChanged, window, progress);
    QObject::connect(download, &Request::stateChanged, window, [window, request](Request::DownloadState state) {
        switch (state) {
        case Request::DownloadCompleted: window->complete(); break;
        case Request::DownloadCancelled: window->cancelled(); break;
        case Request::DownloadInterrupted:
            // With the request gone, NoReason is passed, which failureOf turns into Unknown.
            window->failed(failureOf(request ? request->interruptReason() : Request::NoReason));
            break;
        default: break;
        }
    });
    QObject::connect(download, &QObject::destroyed, window, [window] { window->interrupted(); });
    // Accepting comes last, after the target and every connection are in place, so the window
    // hears the download from its start.
    download->accept();
}

}  // namespace

void start(Request* download, page::Reports& reports)
{
    // A found entry counts only while its window still exists and has not settled; otherwise the
    // request is handled as a new one.
    if (const Running found = running().value(download->id()); found.window && !found.window->settled()) {
        follow(found.window, found.window->written(), download);
        return;
    }
    // The suggested name is preferred; when it is empty, the engine's current file name is used.
    const QString name =
        download->suggestedFileName().isEmpty() ? download->downloadFileName() : download->suggestedFileName();
    const bool page = download->isSavePageDownload();
    // Formats are offered only when the page itself is saved; a plain file gets an empty list. An
    // empty result means the core declined, so the request is cancelled.
    const auto target = reports.downloadRequested({name, page, page ? kPageFormats : QList<SaveFormat>()});
    if (!target) {
        download->cancel();
        return;
    }
    // The save format applies only to a page save, and it must be set before follow accepts the
    // request.
    if (page)
        download->setSavePageFormat(formatOf(target->format));
    follow(target->window, target->written, download);
}

DownloadFailure failureOf(Request::DownloadInterruptReason reason)
{
    switch (reason) {
    case Request::FileAccessDenied: return DownloadFailure::AccessDenied;
    case Request::FileNoSpace: return DownloadFailure::NoSpace;
    case Request::FileNameTooLong: return DownloadFailure::NameTooLong;
    case Request::FileTooLarge: return DownloadFailure::TooLarge;
    case Request::FileFailed:
    case Request::FileTransientError: return DownloadFailure::CannotWrite;
    case Request::FileBlocked:
    case Request::FileSecurityCheckFailed:
    case Request::FileVirusInfected: return DownloadFailure::Blocked;
    case Request::FileTooShort:
    case Request::FileHashMismatch: return DownloadFailure::Incomplete;
    case Request::NetworkFailed:
    case Request::NetworkDisconnected: return DownloadFailure::NetworkFailed;
    case Request::NetworkTimeout: return DownloadFailure::NetworkTimeout;
    case Request::NetworkServerDown:
    case Request::ServerUnreachable: return DownloadFailure::ServerUnreachable;
    case Request::NetworkInvalidRequest:
    case Request::ServerBadContent: return DownloadFailure::NotOffered;
    case Request::ServerUnauthorized:
    case Request::ServerForbidden: return DownloadFailure::Refused;
    case Request::ServerCertProblem: return DownloadFailure::CertificateProblem;
    case Request::ServerFailed: return DownloadFailure::ServerFailed;
    case Request::UserCanceled: return DownloadFailure::Cancelled;
    case Request::NoReason: break;
    }
    return DownloadFailure::Unknown;
}

}  // namespace browsing::webengine::downloads
