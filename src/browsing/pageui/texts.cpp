/*
 * Builds dialog texts both engines share: a certificate question whose closing sentence depends on
 * whether the error may be overridden, and a script message headed by its origin's host.
 */
#include "browsing/pageui/texts.h"

#include <QUrl>

namespace browsing::pageui {

QString certificateQuestion(const QString& host, const QString& why, bool overridable)
{
    QString text = QStringLiteral("无法确认“%1”的安全证书。\n\n原因：%2\n\n").arg(host, why);
    if (overridable)
        text += QStringLiteral("有人可能正在冒充这个网站，窃取你的信息。建议返回。");
    else
        text += QStringLiteral("这个错误不能忽略，网页不会打开。");
    return text;
}

QString scriptDialogText(const QUrl& origin, const QString& message)
{
    const QString host = origin.host();
    if (host.isEmpty())
        return message;
    return QStringLiteral("%1 上的网页显示：\n\n%2").arg(host, message);
}

}  // namespace browsing::pageui
