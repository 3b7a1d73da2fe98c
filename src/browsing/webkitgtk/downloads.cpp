/*
 * Connects WebKit downloads to the page core's download windows. start waits for the engine to ask
 * for a destination and asks the core through the live reports. It then either cancels, or sets
 * the file and hands the download to follow, which keeps a reference and relays progress, failure
 * and completion to the window. savePage asks the core for an MHTML destination and writes the
 * page with a cancellable save, whose result settles the window. A guarded pointer to the window
 * lets the engine's callbacks skip a window that has gone.
 */
#include "browsing/webkitgtk/downloads.h"

#include "browsing/page/downloads.h"
#include "browsing/page/port.h"

#include <QFile>
#include <QPointer>
#include <QUrl>

#include <webkit2/webkit2.h>

namespace browsing::webkitgtk::downloads {
namespace {

using page::downloads::Window;

// Why the engine's download failed, in the core's terms; the engine's own words for the rest.
void failed(Window* window, const GError* error)
{
    // A cancellation by the user is reported as cancelled, not as a failure. Only the errors not
    // listed here carry the engine's message, and a null error gives an empty one.
    if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER))
        window->cancelled();
    else if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_DESTINATION))
        window->failed(page::DownloadFailure::CannotWrite);
    else if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_NETWORK))
        window->failed(page::DownloadFailure::NetworkFailed);
    else
        window->failed(page::DownloadFailure::Unknown, QString::fromUtf8(error ? error->message : ""));
}

QByteArray fileUri(const QString& path)
{
    // The engine takes a URI for the destination, so the path is turned into a percent-encoded
    // file URL.
    return QUrl::fromLocalFile(path).toEncoded();
}

// The window follows the engine's download until either goes.
void follow(Window* window, WebKitDownload* download)
{
    // Keeps the download alive until the window is destroyed, whatever the engine does with it
    // meanwhile.
    g_object_ref(download);
    window->setCancel([download] { webkit_download_cancel(download); });
    QObject::connect(window, &QObject::destroyed, [download] {
        // All three handlers below are connected with null data, so this call removes them before
        // the reference is dropped.
        g_signal_handlers_disconnect_by_data(download, nullptr);
        g_object_unref(download);
    });
    // The handlers get the window through a guarded pointer the download keeps.
    auto* guard = new QPointer<Window>(window);
    // Freed along with the download's data, so it lives as long as any handler can read it.
    g_object_set_data_full(G_OBJECT(download), "sorvane-window", guard,
                           [](gpointer data) { delete static_cast<QPointer<Window>*>(data); });
    auto progress = +[](WebKitDownload* d, guint64, gpointer) {
        auto* p = static_cast<QPointer<Window>*>(g_object_get_data(G_OBJECT(d), "sorvane-window"));
        if (p && *p) {
            WebKitURIResponse* response = webkit_download_get_response(d);
            // The total is zero when there is no response yet; the window gets the bytes received
            // and this total, for example 512000 of 2048000.
            const auto total = static_cast<qint64>(response ? webkit_uri_response_get_content_length(response) : 0);
            (*p)->showProgress(static_cast<qint64>(webkit_download_get_received_data_length(d)), total);
        }
    };
    g_signal_connect(download, "received-data", G_CALLBACK(progress), nullptr);
    g_signal_connect(download, "failed", G_CALLBACK(+[](WebKitDownload* d, GError* error, gpointer) {
                         auto* p = static_cast<QPointer<Window>*>(g_object_get_data(G_OBJECT(d), "sorvane-window"));
                         if (p && *p)
                             failed(*p, error);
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

void start(WebKitDownload* download, const LiveReports& reports)
{
    // The closure owns a copy of the shared reports handle and deletes it along with the closure,
    // so the check below sees null once the view has dropped it.
    g_signal_connect_data(
        download, "decide-destination",
        G_CALLBACK(+[](WebKitDownload* d, gchar* suggested, LiveReports* reports) -> gboolean {
            // No reports (the view has gone) is treated the same as the core declining.
            const auto target =
                **reports ? (**reports)->downloadRequested({QString::fromUtf8(suggested), false, {}}) : std::nullopt;
            if (!target) {
                // Returning TRUE stops any other handler from choosing a destination.
                webkit_download_cancel(d);
                return TRUE;
            }
            // Overwriting is allowed, so a file already at the path the core chose does not make
            // the download fail.
            webkit_download_set_allow_overwrite(d, TRUE);
            webkit_download_set_destination(d, fileUri(target->written).constData());
            follow(target->window, d);
            return TRUE;
        }),
        new LiveReports(reports), [](gpointer data, GClosure*) { delete static_cast<LiveReports*>(data); },
        GConnectFlags(0));
}

void savePage(WebKitWebView* view, page::Reports& reports)
{
    const char* title = webkit_web_view_get_title(view);
    // An untitled page gives just '.mhtml'; a page titled 'News' gives 'News.mhtml'.
    const QString name = (title && *title ? QString::fromUtf8(title) : QString()) + QStringLiteral(".mhtml");
    const auto target = reports.downloadRequested({name, true, {page::SaveFormat::Mhtml}});
    if (!target)
        return;
    Window* window = target->window;
    GCancellable* cancellable = g_cancellable_new();
    // Cancelling from the window cancels the save through this cancellable.
    window->setCancel([cancellable] { g_cancellable_cancel(cancellable); });
    auto* guard = new QPointer<Window>(window);
    GFile* file = g_file_new_for_path(QFile::encodeName(target->written).constData());
    webkit_web_view_save_to_file(
        view, file, WEBKIT_SAVE_MODE_MHTML, cancellable,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* guard = static_cast<QPointer<Window>*>(data);
            GError* error = nullptr;
            const bool saved = webkit_web_view_save_to_file_finish(WEBKIT_WEB_VIEW(source), result, &error);
            // The guard is read and then freed on every outcome; a window that has been destroyed
            // gets nothing.
            if (*guard) {
                if (saved)
                    (*guard)->complete();
                else
                    failed(*guard, error);
            }
            if (error)
                g_error_free(error);
            delete guard;
        },
        guard);
    g_object_unref(file);
    // The cancellable lives as long as the window, since the window's cancel may still use it.
    QObject::connect(window, &QObject::destroyed, [cancellable] { g_object_unref(cancellable); });
}

}  // namespace browsing::webkitgtk::downloads
