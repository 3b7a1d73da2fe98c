/*
 * Builds the texts that the page's dialogs show for what a page or a server asks: why a
 * certificate is refused and the question about it, a script dialog's text, a permission question,
 * why a download failed, and the file filters of an upload dialog. Each function is pure and works
 * on its arguments alone. The only state is the compiled pattern that uploadFilters keeps between
 * calls. requests.cpp puts these texts into its dialogs.
 */
#include "browsing/page/texts.h"

#include <QDir>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QUrl>

namespace browsing::page {
namespace {

// An origin without a host, such as a file address, is named by its whole displayed address
// instead.
QString site(const QUrl& origin)
{
    const QString host = origin.host();
    return host.isEmpty() ? origin.toDisplayString() : host;
}

// What the page wants, completing "“site”想要…".
QString wanted(const PermissionRequest& request)
{
    // Three cases put the request's detail into the phrase: a link handler's scheme, or a file's
    // path written with the platform's separators.
    switch (request.what) {
    case Permission::Location: return QStringLiteral("知道你的位置");
    case Permission::Notifications: return QStringLiteral("显示通知");
    case Permission::Microphone: return QStringLiteral("使用你的麦克风");
    case Permission::Camera: return QStringLiteral("使用你的摄像头");
    case Permission::CameraAndMicrophone: return QStringLiteral("使用你的摄像头和麦克风");
    case Permission::Screen: return QStringLiteral("共享你的屏幕");
    case Permission::ScreenAndSound: return QStringLiteral("共享你的屏幕和声音");
    case Permission::PointerLock: return QStringLiteral("隐藏并锁定鼠标指针");
    case Permission::ClipboardRead: return QStringLiteral("读取剪贴板");
    case Permission::Clipboard: return QStringLiteral("读取和修改剪贴板");
    case Permission::DeviceList: return QStringLiteral("列出你的摄像头和麦克风");
    case Permission::ProtectedContent: return QStringLiteral("播放受保护的内容");
    case Permission::CrossSiteCookies: return QStringLiteral("在其他网站上使用它的 Cookie");
    case Permission::LocalFonts: return QStringLiteral("使用你电脑上的字体");
    case Permission::LinkHandler: return QStringLiteral("打开所有 %1 链接").arg(request.detail);
    case Permission::FileRead: return QStringLiteral("读取“%1”").arg(QDir::toNativeSeparators(request.detail));
    case Permission::FileWrite: return QStringLiteral("修改“%1”").arg(QDir::toNativeSeparators(request.detail));
    case Permission::Other: break;
    }
    // Permission::Other, and any value not listed above, ends with the general phrase.
    return QStringLiteral("使用一项功能");
}

}  // namespace

QString certificateReason(CertificateProblem problem, const QString& engineWords)
{
    using enum CertificateProblem;
    switch (problem) {
    case UnknownAuthority: return QStringLiteral("证书不是由受信任的证书颁发机构颁发的。");
    case WrongName: return QStringLiteral("证书上的名称与网站的地址不符。");
    case NotValidNow: return QStringLiteral("证书已过期或尚未生效。");
    case Revoked: return QStringLiteral("证书已被吊销。");
    case WeakSignature: return QStringLiteral("证书使用了不安全的签名算法。");
    case ContainsErrors: return QStringLiteral("证书含有错误。");
    case PinnedKeyMissing: return QStringLiteral("证书与此网站固定使用的公钥不符。");
    case NoRevocationMechanism: return QStringLiteral("证书没有吊销检查机制。");
    case RevocationUnchecked: return QStringLiteral("无法检查证书是否已被吊销。");
    case Invalid: return QStringLiteral("证书无效。");
    case NameNotUnique: return QStringLiteral("证书上的名称不是唯一的。");
    case WeakKey: return QStringLiteral("证书的密钥太弱。");
    case NameConstraintViolated: return QStringLiteral("证书违反了颁发机构的名称限制。");
    case ValidityTooLong: return QStringLiteral("证书的有效期太长。");
    case TransparencyMissing: return QStringLiteral("证书没有按要求公开记录。");
    case LegacyAuthority: return QStringLiteral("证书由已不再受信任的旧证书颁发机构颁发。");
    case KnownInterception: return QStringLiteral("证书属于已知会拦截网络通信的软件。");
    case ObsoleteProtocol: return QStringLiteral("网站使用的安全协议版本已过时。");
    case Unknown: break;
    }
    // An Unknown problem shows the engine's own words; without any, it falls back to the same text
    // ContainsErrors uses.
    return engineWords.isEmpty() ? QStringLiteral("证书含有错误。") : engineWords;
}

QString certificateQuestion(const QString& host, const QString& why, bool overridable)
{
    // arg with two arguments fills %1 and %2 in a single pass, so a % sign inside the host or the
    // reason is not substituted again.
    QString text = QStringLiteral("无法确认“%1”的安全证书。\n\n原因：%2\n\n").arg(host, why);
    // An error that cannot be overridden gets a closing line saying the page will not open,
    // matching the message box that certificateError shows instead of asking.
    if (overridable)
        text += QStringLiteral("有人可能正在冒充这个网站，窃取你的信息。建议返回。");
    else
        text += QStringLiteral("这个错误不能忽略，网页不会打开。");
    return text;
}

QString scriptDialogText(const QUrl& origin, const QString& message)
{
    const QString host = origin.host();
    // Without a host, the page's message is shown alone, with no line saying where it came from.
    if (host.isEmpty())
        return message;
    // The single-pass arg keeps a "%1" written inside a page's message as literal text.
    return QStringLiteral("%1 上的网页显示：\n\n%2").arg(host, message);
}

QString permissionQuestion(const PermissionRequest& request)
{
    return QStringLiteral("“%1”想要%2。").arg(site(request.origin), wanted(request));
}

QString downloadFailureText(DownloadFailure failure)
{
    using enum DownloadFailure;
    switch (failure) {
    case AccessDenied: return QStringLiteral("没有权限写入所选的文件夹。");
    case NoSpace: return QStringLiteral("磁盘空间不足。");
    case NameTooLong: return QStringLiteral("文件名太长。");
    case TooLarge: return QStringLiteral("文件太大。");
    case CannotWrite: return QStringLiteral("无法写入文件。");
    case Blocked: return QStringLiteral("文件被拦截。");
    case Incomplete: return QStringLiteral("收到的文件不完整。");
    case NetworkFailed: return QStringLiteral("网络连接中断。");
    case NetworkTimeout: return QStringLiteral("网络连接超时。");
    case ServerUnreachable: return QStringLiteral("无法连接服务器。");
    case NotOffered: return QStringLiteral("服务器不提供这个文件。");
    case Refused: return QStringLiteral("服务器拒绝了请求。");
    case CertificateProblem: return QStringLiteral("服务器的证书有问题。");
    case ServerFailed: return QStringLiteral("服务器出错。");
    case Cancelled: return QStringLiteral("已取消。");
    case Unknown: break;
    }
    return QStringLiteral("未知错误。");
}

QStringList uploadFilters(const QStringList& accepted)
{
    // Only simple globs are kept: "*.pdf" passes, while "*.tar.gz" and patterns longer than
    // sixteen characters after the dot are dropped.
    static const QRegularExpression usable(QStringLiteral("^\\*\\.[A-Za-z0-9_+~-]{1,16}$"));
    const QMimeDatabase mimes;
    QStringList patterns;
    for (const QString& entry : accepted) {
        const QString name = entry.trimmed().toLower();
        // An entry such as " .PDF " is trimmed and lowered, becoming "*.pdf".
        if (name.startsWith(u'.')) {
            patterns.append(u'*' + name);
        } else if (name.endsWith(QLatin1String("/*"))) {
            const QString family = name.chopped(1);
            for (const QMimeType& type : mimes.allMimeTypes())
                if (type.name().startsWith(family))
                    patterns.append(type.globPatterns());
        } else if (const QMimeType type = mimes.mimeTypeForName(name); type.isValid()) {
            patterns.append(type.globPatterns());
        }
    }
    QStringList kept;
    // Duplicates are dropped, and the first appearance decides the order.
    for (const QString& pattern : std::as_const(patterns))
        if (usable.match(pattern).hasMatch() && !kept.contains(pattern))
            kept.append(pattern);
    // When nothing usable is left, no filters are returned, and chooseFiles then sets none on its
    // dialog.
    if (kept.isEmpty())
        return {};
    // The accepted patterns come first, as the dialog's default, with "all files" as the second
    // filter.
    return {QStringLiteral("网页接受的文件 (%1)").arg(kept.join(u' ')), QStringLiteral("所有文件 (*)")};
}

}  // namespace browsing::page
