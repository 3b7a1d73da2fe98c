/*
 * Runs one download from the choice of a file name to its end. ask() lets the user pick where to
 * save, reserves a free ".part" name beside that file and opens a Window. The engine then reports
 * progress, then exactly one result: complete() renames the partial file to the chosen name, while
 * cancelled(), failed() and interrupted() pass through end() and finish(), which delete what was
 * written. m_settled records that a result has arrived; later reports are ignored, and a window
 * destroyed before any result stops the engine and deletes its files. The free functions clean the
 * suggested name and format sizes and progress.
 */
#include "browsing/page/downloads.h"

#include "browsing/page/dialogs.h"
#include "browsing/page/texts.h"
#include "common/files.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace browsing::page::downloads {
namespace {

bool renameOver(const QString& from, const QString& to)
{
    // Returns true only when std::rename reports success (0). Both paths are converted with
    // QFile::encodeName so that non-ASCII names reach the C library in the file system's encoding.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

void removeIfThere(const QString& path)
{
    // An empty path means that file was never set: no partial name, or no leftover.
    if (!path.isEmpty() && files::exists(path))
        QFile::remove(path);
}

// The longest name a suggested one keeps, in bytes on disk: with the temporary ".<n>.part"
// after it, it still fits the file system's 255.
constexpr qsizetype kMaxNameBytes = 240;

// Marks that turn the direction text is read in, so that "txt.exe" could show as "exe.txt".
bool isDirectionMark(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

// `name` cut to at most `maxBytes` bytes of UTF-8, keeping its suffix and whole characters.
QString fitted(const QString& name, qsizetype maxBytes)
{
    // Names already within the limit come back unchanged. Only longer names are cut.
    if (name.toUtf8().size() <= maxBytes)
        return name;
    constexpr qsizetype kLongestSuffix = 16;
    const qsizetype dot = name.lastIndexOf(u'.');
    // The extension is kept only if its dot is not the first character and it is at most 16
    // characters long, dot included. Otherwise the whole name is treated as stem and may be cut.
    const QString suffix = dot > 0 && name.size() - dot <= kLongestSuffix ? name.mid(dot) : QString();
    const QStringView stem = QStringView(name).left(name.size() - suffix.size());
    const qsizetype room = maxBytes - suffix.toUtf8().size();
    qsizetype kept = 0;
    qsizetype bytes = 0;
    while (kept < stem.size()) {
        // A surrogate pair is measured as one step, so a 4-byte character is either kept whole or
        // dropped whole.
        const qsizetype step = stem.at(kept).isHighSurrogate() && kept + 1 < stem.size() ? 2 : 1;
        const qsizetype size = stem.mid(kept, step).toUtf8().size();
        // Example: a 300-byte ASCII name ending in ".pdf" leaves room = 240 - 4 = 236 bytes, so
        // 236 stem characters are kept and ".pdf" is appended.
        if (bytes + size > room)
            break;
        bytes += size;
        kept += step;
    }
    // The cut can leave trailing spaces, which trimmed() removes before the suffix is added back.
    return stem.left(kept).trimmed().toString() + suffix;
}

}  // namespace

Window::Window(QString finalPath, QString partial, QWidget* owner)
    : QWidget(owner, Qt::Dialog), m_finalPath(std::move(finalPath)), m_partial(std::move(partial))
{
    // Closing deletes the window, so the destructor runs on every close.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("下载"));
    const QFileInfo target(m_finalPath);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dialogs::plainLabel(QStringLiteral("文件：%1").arg(target.fileName()), this));
    layout->addWidget(dialogs::plainLabel(QStringLiteral("保存到：%1").arg(QDir::toNativeSeparators(target.absolutePath())), this));
    m_bar = new QProgressBar(this);
    // A range of 0..0 shows a busy bar until the first report with a known total.
    m_bar->setRange(0, 0);
    layout->addWidget(m_bar);
    m_status = dialogs::plainLabel(QStringLiteral("正在下载…"), this);
    layout->addWidget(m_status);
    auto* row = new QHBoxLayout;
    row->addStretch();
    m_button = new QPushButton(QStringLiteral("取消"), this);
    m_button->setDefault(true);
    row->addWidget(m_button);
    layout->addLayout(row);
    setMinimumWidth(420);
    QObject::connect(m_button, &QPushButton::clicked, this, [this] { cancelOrClose(); });
}

Window::~Window()
{
    // Leaving with the download still running (the program ends): stop it, keep nothing.
    if (m_settled)
        return;
    // m_settled is set first so that no later call can settle the window again while it is being
    // torn down.
    m_settled = true;
    if (m_cancel)
        m_cancel();
    discardPartial();
}

void Window::closeEvent(QCloseEvent* event)
{
    // If no result has arrived yet, this only asks the engine to stop. The destructor that follows
    // the close still deletes the partial file unless a result settled the window in the meantime.
    if (!m_settled && m_cancel)
        m_cancel();
    event->accept();
}

void Window::showProgress(qint64 received, qint64 total)
{
    if (m_settled)
        return;
    // With an unknown total (0 or less), the bar stays busy and only the text changes.
    if (total > 0) {
        m_bar->setRange(0, 1000);
        // The bar counts in tenths of a percent. Example: 512 of 2048 bytes gives 250. The clamp
        // holds the value in range when more arrives than the total announced.
        m_bar->setValue(static_cast<int>(std::clamp<qint64>(received * 1000 / total, 0, 1000)));
    }
    m_status->setText(progressText(received, total));
}

void Window::complete()
{
    if (m_settled)
        return;
    // An empty m_partial means the engine wrote the chosen file itself, so there is nothing to
    // rename. If the rename fails, m_completed stays false, so finish() deletes the partial file.
    if (!m_partial.isEmpty() && !renameOver(m_partial, m_finalPath)) {
        finish(QStringLiteral("下载失败：无法保存为“%1”。").arg(QFileInfo(m_finalPath).fileName()));
        return;
    }
    // m_completed must be set before finish(), or finish() would delete the file that was just
    // saved.
    m_completed = true;
    m_bar->setRange(0, 1000);
    m_bar->setValue(1000);
    finish(QStringLiteral("下载完成，共 %1。").arg(sizeText(QFileInfo(m_finalPath).size())));
}

void Window::cancelled()
{
    end(QStringLiteral("已取消下载。"));
}

void Window::failed(DownloadFailure why, const QString& engineWords)
{
    // The engine's own words are used only when the reason is Unknown and the engine gave some
    // text.
    const QString reason = why == DownloadFailure::Unknown && !engineWords.isEmpty() ? engineWords : downloadFailureText(why);
    end(QStringLiteral("下载失败：%1").arg(reason));
}

void Window::interrupted()
{
    end(QStringLiteral("下载已中断。"));
}

void Window::end(const QString& text)
{
    // Drops a second result, such as an interruption reported after a cancel.
    if (!m_settled)
        finish(text);
}

void Window::finish(const QString& text)
{
    m_settled = true;
    if (!m_completed)
        discardPartial();
    m_status->setText(text);
    m_button->setText(QStringLiteral("关闭"));
    // A maximum of 0 means the bar is still busy. Giving it a range stops the animation once the
    // download is over.
    if (m_bar->maximum() == 0)
        m_bar->setRange(0, 1000);
}

// Whatever a download that did not complete left behind; never the chosen file itself
// unless the engine was writing it directly.
void Window::discardPartial()
{
    removeIfThere(m_partial);
    removeIfThere(m_leftover);
}

void Window::cancelOrClose()
{
    // While the download runs, the button only asks the engine to stop, and the window stays open
    // until a result settles it. Once settled, or if no cancel was set, the same button (now 关闭)
    // closes the window.
    if (!m_settled && m_cancel)
        m_cancel();
    else
        close();
}

Window* ask(const QString& suggestedName, QWidget* owner)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // The download folder is created first so the save dialog can open inside it.
    QDir().mkpath(folder);
    const QString path = dialogs::saveFileName(owner, QStringLiteral("保存下载的文件"),
                                               folder + u'/' + safeFileName(suggestedName));
    if (path.isEmpty())
        return nullptr;
    // The partial name is reserved by checking which files exist at this moment.
    const QString partial = partialPath(path, files::exists);
    if (partial.isEmpty()) {
        dialogs::tell(owner, QStringLiteral("下载"), QStringLiteral("无法在所选的文件夹中保存文件。"), QMessageBox::Warning);
        return nullptr;
    }
    auto* window = new Window(path, partial, owner);
    window->show();
    return window;
}

QString partialPath(const QString& finalPath, const std::function<bool(const QString&)>& taken)
{
    constexpr int kTries = 100;
    // Tries "<path>.part", then ".1.part" up to ".99.part": 100 names in all. Example: if ".part"
    // and ".1.part" exist, the result is "<path>.2.part". The longest suffix, ".99.part", adds 8
    // bytes to a name of at most 240 bytes.
    QString candidate = finalPath + QStringLiteral(".part");
    for (int n = 1; n <= kTries; ++n) {
        if (!taken(candidate))
            return candidate;
        candidate = finalPath + u'.' + QString::number(n) + QStringLiteral(".part");
    }
    return {};
}

QString safeFileName(const QString& suggested)
{
    // Keeps only what follows the last '/' or '\\'. Example: "../a\\b.txt" becomes "b.txt".
    QString name = suggested.section(u'/', -1).section(u'\\', -1);
    name.removeIf([](QChar c) { return c.category() == QChar::Other_Control || isDirectionMark(c); });
    name = name.trimmed();
    // Every leading dot is removed, so "..." becomes empty and falls back to "下载".
    while (name.startsWith(u'.'))
        name.remove(0, 1);
    name = fitted(name, kMaxNameBytes);
    return name.isEmpty() ? QStringLiteral("下载") : name;
}

QString sizeText(qint64 bytes)
{
    constexpr double kUnit = 1024.0;
    // Anything under 1024 bytes, including a negative count, is shown in whole bytes.
    if (bytes < 1024)
        return QStringLiteral("%1 字节").arg(bytes);
    double value = static_cast<double>(bytes) / kUnit;
    for (const char* unit : {"KB", "MB", "GB"}) {
        // Shown with one decimal: a value that would round up to 1024.0 is the next unit's 1.0.
        if (std::round(value * 10) < kUnit * 10 || unit[0] == 'G')
            return QStringLiteral("%1 %2").arg(value, 0, 'f', 1).arg(QLatin1String(unit));
        value /= kUnit;
    }
    return {};
}

QString progressText(qint64 received, qint64 total)
{
    if (total <= 0)
        return QStringLiteral("已下载 %1").arg(sizeText(received));
    // Integer division rounds down, so 999 of 1000 bytes shows as 99%.
    const qint64 percent = std::clamp<qint64>(received * 100 / total, 0, 100);
    return QStringLiteral("已下载 %1，共 %2（%3%）").arg(sizeText(received), sizeText(total), QString::number(percent));
}

}  // namespace browsing::page::downloads
