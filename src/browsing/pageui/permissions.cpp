#include "browsing/pageui/permissions.h"

#include "browsing/pageui/askonce.h"
#include "browsing/pageui/dialogs.h"

#include <QPointer>

namespace browsing::pageui {
namespace {

// The answers given during this run, by site and request, and the requests waiting for a
// question already open. Never destroyed: a request still waiting when the program ends
// must not be answered after its engine has gone.
AskOnce& answers()
{
    static auto* given = new AskOnce(AskOnce::Keep::Every);
    return *given;
}

}  // namespace

void askPermissionOnce(const QString& key, const QString& text, QWidget* parent, std::function<void(bool)> answer)
{
    QPointer<QWidget> owner = parent;
    answers().ask(
        key,
        [text, owner] {
            return dialogs::ask(owner, QStringLiteral("权限请求"), text, QStringLiteral("允许(&A)"),
                                QStringLiteral("拒绝(&D)"), QMessageBox::Question);
        },
        std::move(answer));
}

}  // namespace browsing::pageui
