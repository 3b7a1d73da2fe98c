#include "browsing/pageui/certificates.h"

#include "browsing/pageui/askonce.h"
#include "browsing/pageui/dialogs.h"
#include "browsing/pageui/texts.h"

#include <QPointer>

namespace browsing::pageui {
namespace {

// What the user allowed during this run, and the errors waiting for a dialog already open.
// Never destroyed: an error still waiting when the program ends must not be answered after
// the engine has gone.
AskOnce& decisions(GoingOnKeptBy keptBy)
{
    static auto* byProgram = new AskOnce(AskOnce::Keep::YesOnly);
    static auto* byEngine = new AskOnce(AskOnce::Keep::Nothing);
    return keptBy == GoingOnKeptBy::Program ? *byProgram : *byEngine;
}

}  // namespace

void askCertificateOnce(const QString& key, const QString& host, const QString& why, bool overridable,
                        QWidget* parent, GoingOnKeptBy keptBy, std::function<void(bool)> goOn)
{
    QPointer<QWidget> owner = parent;
    decisions(keptBy).ask(
        key,
        [host, why, overridable, owner] {
            const QString caption = QStringLiteral("安全警告");
            const QString text = certificateQuestion(host, why, overridable);
            if (!overridable) {
                dialogs::tell(owner, caption, text, QMessageBox::Critical);
                return false;
            }
            return dialogs::ask(owner, caption, text, QStringLiteral("仍然继续(&C)"), QStringLiteral("返回(&B)"),
                                QMessageBox::Warning);
        },
        std::move(goOn));
}

}  // namespace browsing::pageui
