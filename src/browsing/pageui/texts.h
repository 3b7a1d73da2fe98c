#pragma once
// Texts both engines show in their dialogs.

#include <QString>

class QUrl;

namespace browsing::pageui {

// The question a certificate error asks about `host`, with `why` it is not trusted; one
// that cannot be overridden only says so.
QString certificateQuestion(const QString& host, const QString& why, bool overridable);

// What a script dialog says: the message, introduced by the host that shows it.
QString scriptDialogText(const QUrl& origin, const QString& message);

}  // namespace browsing::pageui
