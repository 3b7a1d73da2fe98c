/*
 * Builds the engine's dialogs in the program's language. Message boxes go through plainBox with
 * plain-text formatting, and a login dialog returns the credentials as entered. File dialogs are
 * forced to Qt's widget-based implementation so that labels, sidebar places and column titles
 * (through the FileColumns proxy) can be set. saveFileName calls prepare, then loops over exec
 * until a path is accepted or the user cancels, asking before it replaces an existing file. Every
 * dialog runs modally through exec.
 */
#include "browsing/page/dialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace browsing::page::dialogs {
namespace {

void plainBox(QMessageBox& box, const QString& caption, const QString& text, QMessageBox::Icon icon)
{
    box.setIcon(icon);
    box.setWindowTitle(caption);
    // Plain text, so markup in page- or server-supplied text is shown literally.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
}

// The file list's column titles in the program's language.
class FileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Only the four horizontal display titles are replaced; every other header query goes to the
    // source model.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const char* const kTitles[] = {"名称", "大小", "类型", "修改日期"};
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 4)
            return QString::fromUtf8(kTitles[section]);
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
};

}  // namespace

QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

void tell(QWidget* parent, const QString& caption, const QString& text, QMessageBox::Icon icon)
{
    QMessageBox box(parent);
    plainBox(box, caption, text, icon);
    box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    box.exec();
}

bool ask(QWidget* parent, const QString& caption, const QString& text, const QString& yes, const QString& no,
         QMessageBox::Icon icon, bool yesByDefault)
{
    QMessageBox box(parent);
    plainBox(box, caption, text, icon);
    QPushButton* yesButton = box.addButton(yes, QMessageBox::AcceptRole);
    QPushButton* noButton = box.addButton(no, QMessageBox::RejectRole);
    box.setDefaultButton(yesByDefault ? yesButton : noButton);
    // Esc gives no. The result is yes only when the yes button itself was clicked, so closing the
    // box any other way also counts as no.
    box.setEscapeButton(noButton);
    box.exec();
    return box.clickedButton() == yesButton;
}

std::optional<Credentials> logIn(QWidget* parent, const QString& server, const QString& realm, bool proxy)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(proxy ? QStringLiteral("代理服务器需要登录") : QStringLiteral("需要登录"));
    auto* layout = new QVBoxLayout(&dialog);
    const QString who = proxy ? QStringLiteral("代理服务器 %1 要求输入用户名和密码。")
                              : QStringLiteral("服务器 %1 要求输入用户名和密码。");
    layout->addWidget(plainLabel(who.arg(server), &dialog));
    // The realm line is shown only when the server gave one.
    if (!realm.isEmpty())
        layout->addWidget(plainLabel(QStringLiteral("服务器提示：%1").arg(realm), &dialog));

    auto* form = new QFormLayout;
    auto* user = new QLineEdit(&dialog);
    auto* password = new QLineEdit(&dialog);
    password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("用户名(&U)："), user);
    form->addRow(QStringLiteral("密码(&P)："), password);
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* ok = buttons->addButton(QStringLiteral("登录"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    // Enter triggers the log-in button.
    ok->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.setMinimumWidth(360);
    // Focus starts in the user field so typing goes there first.
    user->setFocus();

    // Any ending but accept, including Esc or the close box, gives nullopt; an accepted dialog
    // returns both fields as typed, even when empty.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return Credentials{user->text(), password->text()};
}

void prepare(QFileDialog& dialog, const QString& caption)
{
    // The widget-based dialog is required, because the label texts, sidebar URLs, proxy model and
    // splitter lookup below apply only to it.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("查找范围："));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("文件名(&N)："));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("文件类型(&T)："));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("取消"));
    // The accept label follows the mode already set, so a caller sets acceptMode before prepare,
    // as saveFileName does.
    dialog.setLabelText(QFileDialog::Accept, dialog.acceptMode() == QFileDialog::AcceptSave
                                                 ? QStringLiteral("保存(&S)")
                                                 : QStringLiteral("打开(&O)"));
    dialog.setNameFilter(QStringLiteral("所有文件 (*)"));
    // The proxy is owned by the dialog.
    dialog.setProxyModel(new FileColumns(&dialog));
    QList<QUrl> places;
    for (auto location : {QStandardPaths::HomeLocation, QStandardPaths::DesktopLocation,
                          QStandardPaths::DocumentsLocation, QStandardPaths::DownloadLocation}) {
        const QString path = QStandardPaths::writableLocation(location);
        const QUrl place = QUrl::fromLocalFile(path);
        // A location is listed only if it is an existing directory, and only once; when two
        // locations resolve to the same folder, the second is skipped.
        if (!path.isEmpty() && QFileInfo(path).isDir() && !places.contains(place))
            places.append(place);
    }
    dialog.setSidebarUrls(places);
    // Room for the places' names beside the files.
    if (auto* splitter = dialog.findChild<QSplitter*>())
        splitter->setSizes({150, 500});
    // Starts in the home folder; saveFileName then moves to the suggested file's folder.
    dialog.setDirectory(QDir::homePath());
}

QString saveFileName(QWidget* parent, const QString& caption, const QString& suggested, const QStringList& filters,
                     QString* chosenFilter)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Replacing is confirmed below, in the program's language.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    prepare(dialog, caption);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    // suggested is split into folder and name; a bare name resolves against the current working
    // directory.
    const QFileInfo start(suggested);
    dialog.setDirectory(start.absolutePath());
    dialog.selectFile(start.fileName());

    for (;;) {
        // Cancelling, or accepting with nothing selected, returns an empty string.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        const QString path = dialog.selectedFiles().constFirst();
        const QFileInfo chosen(path);
        // A folder chosen as the name reopens the dialog instead of being returned.
        if (chosen.isDir())
            continue;
        // isSymLink also catches a link whose target is missing, which exists() reports as absent;
        // declining the replace shows the dialog again.
        if (chosen.exists() || chosen.isSymLink()) {
            const QString question = QStringLiteral("“%1”已存在。\n要替换它吗？").arg(chosen.fileName());
            if (!ask(&dialog, QStringLiteral("确认另存为"), question, QStringLiteral("是(&Y)"), QStringLiteral("否(&N)"),
                     QMessageBox::Warning))
                continue;
        }
        // The filter is written only on success, so a cancel leaves *chosenFilter as it was.
        if (chosenFilter)
            *chosenFilter = dialog.selectedNameFilter();
        return path;
    }
}

}  // namespace browsing::page::dialogs
