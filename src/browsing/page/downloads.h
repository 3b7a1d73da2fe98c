#pragma once
// A download's own small window, for both engines: its progress while it runs, its result,
// and a cancel button. The engine writes under a temporary name beside the chosen one,
// renamed when the download completes, so a cancelled or failed download never leaves a
// partial file under the chosen name.

#include "browsing/page/port.h"

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace browsing::page::downloads {

class Window : public QWidget {
public:
    // `partial` is where the engine writes; empty when it writes `finalPath` itself.
    Window(QString finalPath, QString partial, QWidget* owner);
    ~Window() override;

    QString finalPath() const { return m_finalPath; }
    QString written() const { return m_partial.isEmpty() ? m_finalPath : m_partial; }
    bool settled() const { return m_settled; }

    // How to stop the engine's download (cancel, or leaving while it runs).
    void setCancel(std::function<void()> cancel) { m_cancel = std::move(cancel); }
    // Another file the engine leaves beside a download that did not complete.
    void setLeftover(QString path) { m_leftover = std::move(path); }

    void showProgress(qint64 received, qint64 total);
    // The engine has written everything: the partial file takes the chosen name.
    void complete();
    // Cancelled, failed (the engine's own words say why when it names no reason of ours) or
    // cut off by the engine: nothing is kept.
    void cancelled();
    void failed(DownloadFailure why, const QString& engineWords = {});
    void interrupted();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void end(const QString& text);
    void finish(const QString& text);
    void discardPartial();
    void cancelOrClose();

    QString m_finalPath;
    QString m_partial;
    QString m_leftover;
    std::function<void()> m_cancel;
    QProgressBar* m_bar = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_button = nullptr;
    bool m_settled = false;
    bool m_completed = false;
};

// Asks where to save a download, starting in the user's download folder with the name
// the server suggests; opens the window if a name was chosen. Null when cancelled, or when
// no temporary name is free there (the user is told).
Window* ask(const QString& suggestedName, QWidget* owner);

// The temporary name for `finalPath`: "<finalPath>.part", or "<finalPath>.<n>.part" with
// the first n that is not `taken`; empty when none is free.
QString partialPath(const QString& finalPath, const std::function<bool(const QString&)>& taken);

// A file name the server suggests, reduced to a plain name in one folder: no folder, no
// control character or mark that turns the reading direction, no leading dot, and short
// enough for the temporary name beside it.
QString safeFileName(const QString& suggested);

// "512 字节", "1.5 KB", "12.0 MB", "2.3 GB".
QString sizeText(qint64 bytes);
// What has arrived so far, with the percentage when the size is known.
QString progressText(qint64 received, qint64 total);

}  // namespace browsing::page::downloads
