#include "browsing/webengine/downloads.h"

#include "browsing/pageui/dialogs.h"
#include "browsing/pageui/downloads.h"
#include "common/files.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPointer>

#include <array>

namespace browsing::webengine::downloads {
namespace {

using Request = QWebEngineDownloadRequest;
using pageui::downloads::Window;

struct PageFormat {
    const char* filter;
    Request::SavePageFormat format;
};

// "另存为" offers the page in the engine's three forms; the first is the usual choice.
constexpr std::array<PageFormat, 3> kPageFormats = {{
    {"网页，全部 (*.html *.htm)", Request::CompleteHtmlSaveFormat},
    {"网页，仅 HTML (*.html *.htm)", Request::SingleHtmlSaveFormat},
    {"单个文件网页 (*.mhtml *.mht)", Request::MimeHtmlSaveFormat},
}};

// The engine keeps the data of a failed download under a name of its own beside the
// target, to resume it later; we do not resume, so that goes too.
QString engineLeftover(const QString& written) { return written + QStringLiteral(".download"); }

// Downloads still running, by the engine's id: the engine starts a running download over
// by asking again for it, and it goes on in the same window under the same names.
struct Running {
    QPointer<Window> window;
    QPointer<Request> request;
};
QHash<quint32, Running>& running()
{
    static QHash<quint32, Running> downloads;
    return downloads;
}

void follow(Window* window, Request* download)
{
    const quint32 id = download->id();
    Running& entry = running()[id];
    if (entry.request)
        QObject::disconnect(entry.request, nullptr, window, nullptr);
    entry = {window, download};
    QObject::connect(window, &QObject::destroyed, [id] { running().remove(id); });

    const QFileInfo target(window->written());
    download->setDownloadDirectory(target.absolutePath());
    download->setDownloadFileName(target.fileName());
    window->setLeftover(engineLeftover(window->written()));
    QPointer<Request> request = download;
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
        case Request::DownloadCancelled: window->end(QStringLiteral("已取消下载。")); break;
        case Request::DownloadInterrupted:
            window->end(QStringLiteral("下载失败：%1").arg(failureText(request ? request->interruptReason() : Request::NoReason)));
            break;
        default: break;
        }
    });
    QObject::connect(download, &QObject::destroyed, window, [window] { window->end(QStringLiteral("下载已中断。")); });
    download->accept();
}

// "另存为": the page in one of the engine's three forms.
Window* askSavePage(Request* download, QWidget* owner)
{
    const QString folder = download->downloadDirectory();
    QDir().mkpath(folder);
    const QString name = pageui::downloads::safeFileName(
        download->suggestedFileName().isEmpty() ? download->downloadFileName() : download->suggestedFileName());
    QStringList filters;
    for (const PageFormat& f : kPageFormats)
        filters.append(QString::fromUtf8(f.filter));
    QString chosenFilter;
    const QString suggested = folder + u'/' + QFileInfo(name).completeBaseName() + QStringLiteral(".html");
    const QString path = pageui::dialogs::saveFileName(owner, QStringLiteral("另存为"), suggested, filters, &chosenFilter);
    if (path.isEmpty())
        return nullptr;
    Request::SavePageFormat format = kPageFormats.front().format;
    for (const PageFormat& f : kPageFormats)
        if (chosenFilter == QString::fromUtf8(f.filter))
            format = f.format;
    // A name typed as a single-file page is one, whatever the list shows.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"mhtml" || suffix == u"mht")
        format = Request::MimeHtmlSaveFormat;
    download->setSavePageFormat(format);

    // A complete page is written as the page and a folder named after it; the engine builds
    // both under temporary names itself, so it gets the chosen name directly.
    const bool direct = format == Request::CompleteHtmlSaveFormat;
    const QString partial = direct ? QString() : pageui::downloads::partialPath(path, files::exists);
    if (!direct && partial.isEmpty()) {
        pageui::dialogs::tell(owner, QStringLiteral("下载"), QStringLiteral("无法在所选的文件夹中保存文件。"), QMessageBox::Warning);
        return nullptr;
    }
    auto* window = new Window(path, partial, owner);
    window->show();
    return window;
}

}  // namespace

void start(Request* download, QWidget* owner)
{
    if (const Running found = running().value(download->id()); found.window && !found.window->settled()) {
        follow(found.window, download);
        return;
    }
    Window* window = download->isSavePageDownload()
                         ? askSavePage(download, owner)
                         : pageui::downloads::ask(download->suggestedFileName().isEmpty() ? download->downloadFileName()
                                                                                          : download->suggestedFileName(),
                                                  owner);
    if (!window) {
        download->cancel();
        return;
    }
    follow(window, download);
}

QString failureText(QWebEngineDownloadRequest::DownloadInterruptReason reason)
{
    switch (reason) {
    case Request::FileAccessDenied: return QStringLiteral("没有权限写入所选的文件夹。");
    case Request::FileNoSpace: return QStringLiteral("磁盘空间不足。");
    case Request::FileNameTooLong: return QStringLiteral("文件名太长。");
    case Request::FileTooLarge: return QStringLiteral("文件太大。");
    case Request::FileFailed:
    case Request::FileTransientError: return QStringLiteral("无法写入文件。");
    case Request::FileBlocked:
    case Request::FileSecurityCheckFailed:
    case Request::FileVirusInfected: return QStringLiteral("文件被拦截。");
    case Request::FileTooShort:
    case Request::FileHashMismatch: return QStringLiteral("收到的文件不完整。");
    case Request::NetworkFailed:
    case Request::NetworkDisconnected: return QStringLiteral("网络连接中断。");
    case Request::NetworkTimeout: return QStringLiteral("网络连接超时。");
    case Request::NetworkServerDown:
    case Request::ServerUnreachable: return QStringLiteral("无法连接服务器。");
    case Request::NetworkInvalidRequest:
    case Request::ServerBadContent: return QStringLiteral("服务器不提供这个文件。");
    case Request::ServerUnauthorized:
    case Request::ServerForbidden: return QStringLiteral("服务器拒绝了请求。");
    case Request::ServerCertProblem: return QStringLiteral("服务器的证书有问题。");
    case Request::ServerFailed: return QStringLiteral("服务器出错。");
    case Request::UserCanceled: return QStringLiteral("已取消。");
    case Request::NoReason: break;
    }
    return QStringLiteral("未知错误。");
}

}  // namespace browsing::webengine::downloads
