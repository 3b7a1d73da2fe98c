#include "browsing/webkitgtk/downloads.h"

#include "browsing/pageui/dialogs.h"
#include "browsing/pageui/downloads.h"
#include "common/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QUrl>

#include <webkit2/webkit2.h>

namespace browsing::webkitgtk::downloads {
namespace {

using pageui::downloads::Window;

QByteArray fileUri(const QString& path)
{
    return QUrl::fromLocalFile(path).toEncoded();
}

// The window follows the engine's download until either goes.
void follow(Window* window, WebKitDownload* download)
{
    g_object_ref(download);
    window->setCancel([download] { webkit_download_cancel(download); });
    QObject::connect(window, &QObject::destroyed, [download] {
        g_signal_handlers_disconnect_by_data(download, nullptr);
        g_object_unref(download);
    });
    // The handlers get the window through a guarded pointer the download keeps.
    auto* guard = new QPointer<Window>(window);
    g_object_set_data_full(G_OBJECT(download), "sorvane-window", guard,
                           [](gpointer data) { delete static_cast<QPointer<Window>*>(data); });
    auto progress = +[](WebKitDownload* d, guint64, gpointer) {
        auto* p = static_cast<QPointer<Window>*>(g_object_get_data(G_OBJECT(d), "sorvane-window"));
        if (p && *p) {
            WebKitURIResponse* response = webkit_download_get_response(d);
            const auto total = static_cast<qint64>(response ? webkit_uri_response_get_content_length(response) : 0);
            (*p)->showProgress(static_cast<qint64>(webkit_download_get_received_data_length(d)), total);
        }
    };
    g_signal_connect(download, "received-data", G_CALLBACK(progress), nullptr);
    g_signal_connect(download, "failed", G_CALLBACK(+[](WebKitDownload* d, GError* error, gpointer) {
                         auto* p = static_cast<QPointer<Window>*>(g_object_get_data(G_OBJECT(d), "sorvane-window"));
                         if (!p || !*p)
                             return;
                         if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER))
                             (*p)->end(QStringLiteral("已取消下载。"));
                         else
                             (*p)->end(QStringLiteral("下载失败：%1").arg(QString::fromUtf8(error->message)));
                     }),
                     nullptr);
    // Also after a failure, which has settled the window already.
    g_signal_connect(download, "finished", G_CALLBACK(+[](WebKitDownload* d, gpointer) {
                         auto* p = static_cast<QPointer<Window>*>(g_object_get_data(G_OBJECT(d), "sorvane-window"));
                         if (p && *p)
                             (*p)->complete();
                     }),
                     nullptr);
}

}  // namespace

void start(WebKitDownload* download, QWidget* owner)
{
    QPointer<QWidget> parent = owner;
    auto* holder = new QPointer<QWidget>(parent);
    g_signal_connect_data(
        download, "decide-destination",
        G_CALLBACK(+[](WebKitDownload* d, gchar* suggested, QPointer<QWidget>* parent) -> gboolean {
            Window* window = pageui::downloads::ask(QString::fromUtf8(suggested), parent->data());
            if (!window) {
                webkit_download_cancel(d);
                return TRUE;
            }
            webkit_download_set_allow_overwrite(d, TRUE);
            webkit_download_set_destination(d, fileUri(window->written()).constData());
            follow(window, d);
            return TRUE;
        }),
        holder, [](gpointer data, GClosure*) { delete static_cast<QPointer<QWidget>*>(data); }, GConnectFlags(0));
}

void savePage(WebKitWebView* view, QWidget* owner)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    QDir().mkpath(folder);
    const char* title = webkit_web_view_get_title(view);
    QString name = pageui::downloads::safeFileName(title && *title ? QString::fromUtf8(title) : QString());
    const QString path = pageui::dialogs::saveFileName(owner, QStringLiteral("另存为"),
                                                       folder + u'/' + name + QStringLiteral(".mhtml"),
                                                       {QStringLiteral("单个文件网页 (*.mhtml *.mht)")});
    if (path.isEmpty())
        return;
    const QString partial = pageui::downloads::partialPath(path, files::exists);
    if (partial.isEmpty()) {
        pageui::dialogs::tell(owner, QStringLiteral("下载"), QStringLiteral("无法在所选的文件夹中保存文件。"),
                              QMessageBox::Warning);
        return;
    }
    auto* window = new Window(path, partial, owner);
    window->show();
    GCancellable* cancellable = g_cancellable_new();
    window->setCancel([cancellable] { g_cancellable_cancel(cancellable); });
    auto* guard = new QPointer<Window>(window);
    GFile* file = g_file_new_for_path(QFile::encodeName(partial).constData());
    webkit_web_view_save_to_file(
        view, file, WEBKIT_SAVE_MODE_MHTML, cancellable,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* guard = static_cast<QPointer<Window>*>(data);
            GError* error = nullptr;
            const bool saved = webkit_web_view_save_to_file_finish(WEBKIT_WEB_VIEW(source), result, &error);
            if (*guard) {
                if (saved)
                    (*guard)->complete();
                else
                    (*guard)->end(QStringLiteral("保存失败：%1").arg(QString::fromUtf8(error ? error->message : "")));
            }
            if (error)
                g_error_free(error);
            delete guard;
        },
        guard);
    g_object_unref(file);
    QObject::connect(window, &QObject::destroyed, [cancellable] { g_object_unref(cancellable); });
}

}  // namespace browsing::webkitgtk::downloads
