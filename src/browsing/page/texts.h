#pragma once
// The words of the page's questions and messages that depend on what is asked.

#include "browsing/page/port.h"

#include <QString>
#include <QStringList>

class QUrl;

namespace browsing::page {

// Why a certificate is not trusted; the engine's own words for a problem it names alone.
QString certificateReason(CertificateProblem problem, const QString& engineWords);
// The question a certificate error asks about `host`, with `why` it is not trusted; one
// that cannot be overridden only says so.
QString certificateQuestion(const QString& host, const QString& why, bool overridable);

// What a script dialog says: the message, introduced by the host that shows it.
QString scriptDialogText(const QUrl& origin, const QString& message);

// The question a permission request asks: "“site”想要…".
QString permissionQuestion(const PermissionRequest& request);

// Why a download did not complete.
QString downloadFailureText(DownloadFailure failure);

// The name filters of a file chooser for what the page accepts (".pdf", "image/png",
// "image/*"): one filter of the accepted patterns and one for all files; none when nothing
// usable is named.
QStringList uploadFilters(const QStringList& accepted);

}  // namespace browsing::page
