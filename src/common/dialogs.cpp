/*
 * Builds the program's two modal dialogs on Qt. messageBox reads the button set from the low four
 * bits of the flags and the icon from the next four bits. It adds each button paired with its own
 * result number, runs the box, and maps the clicked button back to that number. inputBox
 * configures a QInputDialog and writes the entered text back only when the dialog is accepted.
 */
#include "common/dialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <utility>
#include <vector>

namespace dialogs {
namespace {

// A button's label, and the number messageBox returns when that button is clicked.
struct ButtonSpec {
    QString text;
    int result;
};

std::vector<ButtonSpec> buttonsFor(unsigned flags)
{
    // Only the low four bits choose the buttons; MB_OK and any value not listed give a single OK
    // button. For example, 0x23 gives Yes, No and Cancel.
    switch (flags & 0xF) {
    case MB_OKCANCEL: return {{QStringLiteral("确定"), Ok}, {QStringLiteral("取消"), Cancel}};
    case MB_ABORTRETRYIGNORE:
        return {{QStringLiteral("中止(&A)"), Abort}, {QStringLiteral("重试(&R)"), Retry}, {QStringLiteral("忽略(&I)"), Ignore}};
    case MB_YESNOCANCEL:
        return {{QStringLiteral("是(&Y)"), Yes}, {QStringLiteral("否(&N)"), No}, {QStringLiteral("取消"), Cancel}};
    case MB_YESNO: return {{QStringLiteral("是(&Y)"), Yes}, {QStringLiteral("否(&N)"), No}};
    case MB_RETRYCANCEL: return {{QStringLiteral("重试(&R)"), Retry}, {QStringLiteral("取消"), Cancel}};
    default: return {{QStringLiteral("确定"), Ok}};
    }
}

QMessageBox::Icon iconFor(unsigned flags)
{
    // Bits 4 to 7 choose the icon, so 0x23 gives Question; any other value gives no icon.
    switch (flags & 0xF0) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

}  // namespace

int messageBox(const QString& text, const QString& caption, unsigned flags)
{
    QMessageBox box(iconFor(flags), caption, text);
    box.setWindowModality(Qt::ApplicationModal);
    const std::vector<ButtonSpec> specs = buttonsFor(flags);
    std::vector<std::pair<QAbstractButton*, int>> buttons;
    // Every button gets the same role, so the result comes only from the pairs kept here, not from
    // Qt's standard button codes.
    for (const ButtonSpec& spec : specs)
        buttons.emplace_back(box.addButton(spec.text, QMessageBox::ActionRole), spec.result);
    // Esc and the close box give Cancel where there is one, else the last button.
    auto escape = buttons.back();
    for (const auto& entry : buttons)
        if (entry.second == Cancel)
            escape = entry;
    // The first button listed is the default one; for example, Yes in a Yes/No box.
    box.setDefaultButton(static_cast<QPushButton*>(buttons.front().first));
    box.setEscapeButton(escape.first);
    box.exec();
    for (const auto& [button, result] : buttons)
        if (button == box.clickedButton())
            return result;
    // When the clicked button matches no listed button, the escape button's result is returned:
    // Cancel where there is one, otherwise the last button (No for MB_YESNO).
    return escape.second;
}

bool inputBox(const QString& prompt, const QString& title, QString& text, QWidget* parent)
{
    QInputDialog dialog(parent);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    // The prompt label is forced to plain text so that markup in a prompt is shown literally; when
    // no label is found, this step is skipped.
    if (auto* label = dialog.findChild<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextValue(text);
    dialog.setOkButtonText(QStringLiteral("确定"));
    dialog.setCancelButtonText(QStringLiteral("取消"));
    // The whole starting text is selected, so typing replaces it.
    if (auto* field = dialog.findChild<QLineEdit*>())
        field->selectAll();
    // On rejection, text keeps the caller's value.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    text = dialog.textValue();
    return true;
}

}  // namespace dialogs
