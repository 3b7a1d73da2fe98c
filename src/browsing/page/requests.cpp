// What a page or a server asks of the user, with the program's own dialogs on either engine:
// script dialogs, log-in, certificate errors, permissions, files to upload, downloads. Every
// text a page or a server supplies is shown as plain text, never as markup.
#include "browsing/askonce.h"
#include "browsing/page/dialogs.h"
#include "browsing/page/downloads.h"
#include "browsing/page/page.h"
#include "browsing/page/texts.h"
#include "common/dialogs.h"
#include "common/files.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

namespace browsing::page {
namespace {

const QString kScriptCaption = QStringLiteral("来自网页的消息");

// The answers given during this run, and the requests waiting for a question already open.
// Never destroyed: a request still waiting when the program ends must not be answered after
// its engine has gone.
AskOnce& permissionAnswers()
{
    static auto* given = new AskOnce(AskOnce::Keep::Every);
    return *given;
}

// Going on past a certificate error holds for this run only, and only for the same key;
// going back is asked again next time. An engine that remembers going on itself reports no
// more such errors: one that still comes is asked about again, so that a page the engine
// keeps refusing is never loaded again and again without the user.
AskOnce& certificateAnswers(bool engineKeepsGoingOn)
{
    static auto* byProgram = new AskOnce(AskOnce::Keep::YesOnly);
    static auto* byEngine = new AskOnce(AskOnce::Keep::Nothing);
    return engineKeepsGoingOn ? *byEngine : *byProgram;
}

// The suffix a saved page takes in `format`.
QString suffixOf(SaveFormat format)
{
    return format == SaveFormat::Mhtml ? QStringLiteral(".mhtml") : QStringLiteral(".html");
}

QString filterOf(SaveFormat format)
{
    switch (format) {
    case SaveFormat::CompleteHtml: return QStringLiteral("网页，全部 (*.html *.htm)");
    case SaveFormat::SingleHtml: return QStringLiteral("网页，仅 HTML (*.html *.htm)");
    case SaveFormat::Mhtml: break;
    }
    return QStringLiteral("单个文件网页 (*.mhtml *.mht)");
}

QString downloadFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    QDir().mkpath(folder);
    return folder;
}

// "另存为": where, and in which of the engine's forms.
std::optional<DownloadTarget> askSavePage(const DownloadOffer& offer, QWidget* owner)
{
    if (offer.formats.isEmpty())
        return std::nullopt;
    QStringList filters;
    for (SaveFormat format : offer.formats)
        filters.append(filterOf(format));
    const QString name = QFileInfo(downloads::safeFileName(offer.suggestedName)).completeBaseName();
    QString chosenFilter;
    const QString path = dialogs::saveFileName(owner, QStringLiteral("另存为"),
                                               downloadFolder() + u'/' + name + suffixOf(offer.formats.constFirst()),
                                               filters, &chosenFilter);
    if (path.isEmpty())
        return std::nullopt;
    SaveFormat format = offer.formats.constFirst();
    for (SaveFormat f : offer.formats)
        if (chosenFilter == filterOf(f))
            format = f;
    // A name typed as a single-file page is one, whatever the list shows.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if ((suffix == u"mhtml" || suffix == u"mht") && offer.formats.contains(SaveFormat::Mhtml))
        format = SaveFormat::Mhtml;

    // A complete page is the page and a folder named after it; the engine builds both under
    // temporary names itself, so it gets the chosen name directly.
    const bool direct = format == SaveFormat::CompleteHtml;
    const QString partial = direct ? QString() : downloads::partialPath(path, files::exists);
    if (!direct && partial.isEmpty()) {
        dialogs::tell(owner, QStringLiteral("下载"), QStringLiteral("无法在所选的文件夹中保存文件。"), QMessageBox::Warning);
        return std::nullopt;
    }
    auto* window = new downloads::Window(path, partial, owner);
    window->show();
    return DownloadTarget{window, window->written(), format};
}

}  // namespace

void Page::alert(const QUrl& origin, const QString& message)
{
    dialogs::tell(dialogParent(), kScriptCaption, scriptDialogText(origin, message), QMessageBox::Information);
}

bool Page::confirm(const QUrl& origin, const QString& message)
{
    return dialogs::ask(dialogParent(), kScriptCaption, scriptDialogText(origin, message), QStringLiteral("确定"),
                        QStringLiteral("取消"), QMessageBox::Question, true);
}

bool Page::confirmLeaving()
{
    return dialogs::ask(dialogParent(), QStringLiteral("离开此网页？"),
                        QStringLiteral("要离开此网页吗？\n你所做的更改可能不会保存。"), QStringLiteral("离开(&L)"),
                        QStringLiteral("留下(&S)"), QMessageBox::Question);
}

std::optional<QString> Page::prompt(const QUrl& origin, const QString& message, const QString& value)
{
    QString answer = value;
    if (!::dialogs::inputBox(scriptDialogText(origin, message), kScriptCaption, answer, dialogParent()))
        return std::nullopt;
    return answer;
}

std::optional<dialogs::Credentials> Page::logIn(const QString& server, const QString& realm, bool proxy)
{
    return dialogs::logIn(dialogParent(), server, realm, proxy);
}

void Page::certificateError(const CertificateError& error, std::function<void(bool)> answer)
{
    // Whether it can be allowed at all is part of the key, so an error that cannot is never
    // let through by a yes given to one that can.
    const QString key = error.host + u'|' + QString::number(error.port) + u'|' + QString::fromLatin1(error.identity.toHex())
                        + (error.overridable ? u'o' : u'x');
    QPointer<QWidget> owner = dialogParent();
    const QString why = certificateReason(error.problem, error.engineWords);
    certificateAnswers(error.engineKeepsGoingOn)
        .ask(
            key,
            [host = error.host, why, overridable = error.overridable, owner] {
                const QString caption = QStringLiteral("安全警告");
                const QString text = certificateQuestion(host, why, overridable);
                if (!overridable) {
                    dialogs::tell(owner, caption, text, QMessageBox::Critical);
                    return false;
                }
                return dialogs::ask(owner, caption, text, QStringLiteral("仍然继续(&C)"), QStringLiteral("返回(&B)"),
                                    QMessageBox::Warning);
            },
            std::move(answer));
}

void Page::permissionRequested(const PermissionRequest& request, std::function<void(bool)> answer)
{
    const QUrl origin = request.origin.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
    const QString key = origin.toString() + u'|' + QString::number(static_cast<int>(request.what)) + u'|' + request.detail;
    QPointer<QWidget> owner = dialogParent();
    permissionAnswers().ask(
        key,
        [text = permissionQuestion(request), owner] {
            return dialogs::ask(owner, QStringLiteral("权限请求"), text, QStringLiteral("允许(&A)"),
                                QStringLiteral("拒绝(&D)"), QMessageBox::Question);
        },
        std::move(answer));
}

QStringList Page::chooseFiles(const FileChoice& choice)
{
    QWidget* owner = dialogParent();
    const QStringList filters = uploadFilters(choice.accepted);
    if (choice.mode == FileChoice::Save) {
        const QString name = choice.current.isEmpty() ? QString() : QFileInfo(choice.current.constFirst()).fileName();
        const QString path = dialogs::saveFileName(owner, QStringLiteral("保存文件"), downloadFolder() + u'/' + name, filters);
        return path.isEmpty() ? QStringList() : QStringList{path};
    }
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    QString caption = QStringLiteral("选择要上传的文件");
    switch (choice.mode) {
    case FileChoice::Many: dialog.setFileMode(QFileDialog::ExistingFiles); break;
    case FileChoice::Folder:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
        caption = QStringLiteral("选择要上传的文件夹");
        break;
    default: dialog.setFileMode(QFileDialog::ExistingFile); break;
    }
    dialogs::prepare(dialog, caption);
    if (!filters.isEmpty() && choice.mode != FileChoice::Folder)
        dialog.setNameFilters(filters);
    if (!choice.current.isEmpty())
        dialog.selectFile(choice.current.constFirst());
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

std::optional<DownloadTarget> Page::downloadRequested(const DownloadOffer& offer)
{
    QWidget* owner = dialogParent();
    if (offer.page)
        return askSavePage(offer, owner);
    downloads::Window* window = downloads::ask(offer.suggestedName, owner);
    if (!window)
        return std::nullopt;
    return DownloadTarget{window, window->written(), SaveFormat::Mhtml};
}

}  // namespace browsing::page
