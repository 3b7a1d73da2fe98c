#include "browsing/pageui/permissions.h"

#include "browsing/pageui/dialogs.h"

#include <QHash>
#include <QPointer>
#include <QTimer>

namespace browsing::pageui {
namespace {

// The answers given during this run, by site and request.
QHash<QString, bool>& answers()
{
    static QHash<QString, bool> given;
    return given;
}

}  // namespace

void askPermissionOnce(const QString& key, const QString& text, QWidget* parent, std::function<void(bool)> answer)
{
    if (const auto known = answers().constFind(key); known != answers().constEnd()) {
        answer(known.value());
        return;
    }
    // The dialog opens after the engine's call has returned; the request waits for it.
    QPointer<QWidget> owner = parent;
    QTimer::singleShot(0, [key, text, owner, answer = std::move(answer)] {
        if (const auto known = answers().constFind(key); known != answers().constEnd()) {
            answer(known.value());
            return;
        }
        const bool allow = dialogs::ask(owner, QStringLiteral("权限请求"), text, QStringLiteral("允许(&A)"),
                                        QStringLiteral("拒绝(&D)"), QMessageBox::Question);
        answers().insert(key, allow);
        answer(allow);
    });
}

}  // namespace browsing::pageui
