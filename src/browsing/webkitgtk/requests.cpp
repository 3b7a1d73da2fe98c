#include "browsing/webkitgtk/requests.h"

#include "browsing/pageui/certificates.h"
#include "browsing/pageui/dialogs.h"
#include "browsing/pageui/permissions.h"
#include "browsing/pageui/texts.h"
#include "common/dialogs.h"

#include <QCryptographicHash>
#include <QFileDialog>
#include <QPointer>
#include <QUrl>

#include <memory>

#include <webkit2/webkit2.h>

namespace browsing::webkitgtk::requests {
namespace {

const QString kScriptCaption = QStringLiteral("来自网页的消息");

QString fromUtf8(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

QUrl pageAddress(WebKitWebView* view)
{
    return QUrl::fromEncoded(QByteArray(webkit_web_view_get_uri(view)));
}

QString site(const QUrl& address)
{
    const QString host = address.host();
    return host.isEmpty() ? address.toDisplayString() : host;
}

// Host, port, errors and the certificate's fingerprint: one exception the user allowed.
QString certificateKey(const QUrl& address, GTlsCertificate* certificate, unsigned errors)
{
    GByteArray* der = nullptr;
    g_object_get(certificate, "certificate", &der, nullptr);
    QByteArray print;
    if (der) {
        print = QCryptographicHash::hash(QByteArrayView(der->data, der->len), QCryptographicHash::Sha256);
        g_byte_array_unref(der);
    }
    return address.host() + u'|' + QString::number(address.port()) + u'|' + QString::number(errors) + u'|'
           + QString::fromLatin1(print.toHex());
}

}  // namespace

bool scriptDialog(WebKitScriptDialog* dialog, WebKitWebView* view, QWidget* parent)
{
    const QString message = fromUtf8(webkit_script_dialog_get_message(dialog));
    const QString text = pageui::scriptDialogText(pageAddress(view), message);
    switch (webkit_script_dialog_get_dialog_type(dialog)) {
    case WEBKIT_SCRIPT_DIALOG_ALERT:
        pageui::dialogs::tell(parent, kScriptCaption, text, QMessageBox::Information);
        break;
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
        webkit_script_dialog_confirm_set_confirmed(
            dialog, pageui::dialogs::ask(parent, kScriptCaption, text, QStringLiteral("确定"), QStringLiteral("取消"),
                                         QMessageBox::Question, true));
        break;
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
        webkit_script_dialog_confirm_set_confirmed(
            dialog, pageui::dialogs::ask(parent, QStringLiteral("离开此网页？"),
                                         QStringLiteral("要离开此网页吗？\n你所做的更改可能不会保存。"),
                                         QStringLiteral("离开(&L)"), QStringLiteral("留下(&S)"), QMessageBox::Question));
        break;
    case WEBKIT_SCRIPT_DIALOG_PROMPT: {
        QString value = fromUtf8(webkit_script_dialog_prompt_get_default_text(dialog));
        // A prompt left with Cancel answers null, which the engine gives for no text set.
        if (::dialogs::inputBox(text, kScriptCaption, value, parent))
            webkit_script_dialog_prompt_set_text(dialog, value.toUtf8().constData());
        break;
    }
    }
    return true;
}

bool logIn(WebKitAuthenticationRequest* request, QWidget* parent)
{
    const bool proxy = webkit_authentication_request_is_for_proxy(request);
    const QString host = fromUtf8(webkit_authentication_request_get_host(request));
    const QString realm = fromUtf8(webkit_authentication_request_get_realm(request));
    const auto credentials = pageui::dialogs::logIn(parent, host, realm, proxy);
    if (!credentials) {
        // Without credentials the engine shows what the server sent.
        webkit_authentication_request_authenticate(request, nullptr);
        return true;
    }
    WebKitCredential* credential =
        webkit_credential_new(credentials->user.toUtf8().constData(), credentials->password.toUtf8().constData(),
                              WEBKIT_CREDENTIAL_PERSISTENCE_FOR_SESSION);
    webkit_authentication_request_authenticate(request, credential);
    webkit_credential_free(credential);
    return true;
}

QString tlsReason(unsigned errors)
{
    if (errors & G_TLS_CERTIFICATE_UNKNOWN_CA)
        return QStringLiteral("证书不是由受信任的证书颁发机构颁发的。");
    if (errors & G_TLS_CERTIFICATE_BAD_IDENTITY)
        return QStringLiteral("证书上的名称与网站的地址不符。");
    if (errors & (G_TLS_CERTIFICATE_NOT_ACTIVATED | G_TLS_CERTIFICATE_EXPIRED))
        return QStringLiteral("证书已过期或尚未生效。");
    if (errors & G_TLS_CERTIFICATE_REVOKED)
        return QStringLiteral("证书已被吊销。");
    if (errors & G_TLS_CERTIFICATE_INSECURE)
        return QStringLiteral("证书使用了不安全的签名算法。");
    return QStringLiteral("证书含有错误。");
}

bool certificateError(WebKitWebView* view, const char* failingUri, GTlsCertificate* certificate, unsigned errors,
                      QWidget* parent)
{
    const QUrl address = QUrl::fromEncoded(QByteArray(failingUri));
    const QString host = address.host();
    if (host.isEmpty())
        return true;
    // Until the user goes on, the page that was shown stays. The view and the certificate
    // are held until the answer comes.
    g_object_ref(view);
    g_object_ref(certificate);
    const std::shared_ptr<void> held(nullptr, [view, certificate](void*) {
        g_object_unref(certificate);
        g_object_unref(view);
    });
    const QByteArray uri(failingUri);
    QPointer<QWidget> owner = parent;
    pageui::askCertificateOnce(
        certificateKey(address, certificate, errors), host, tlsReason(errors), true, parent,
        pageui::GoingOnKeptBy::Engine, [held, view, certificate, uri, host, owner](bool goOn) {
            if (!goOn || !owner)
                return;
            // For this run only: the engine keeps the exception in memory.
            webkit_web_context_allow_tls_certificate_for_host(webkit_web_view_get_context(view), certificate,
                                                              host.toUtf8().constData());
            webkit_web_view_load_uri(view, uri.constData());
        });
    return true;
}

QString permissionText(WebKitPermissionRequest* request)
{
    if (WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request))
        return QStringLiteral("获取你的位置");
    if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request))
        return QStringLiteral("显示通知");
    if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
        auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
        if (webkit_user_media_permission_is_for_display_device(media))
            return QStringLiteral("共享你的屏幕");
        const bool audio = webkit_user_media_permission_is_for_audio_device(media);
        const bool video = webkit_user_media_permission_is_for_video_device(media);
        if (audio && video)
            return QStringLiteral("使用你的摄像头和麦克风");
        return video ? QStringLiteral("使用你的摄像头") : QStringLiteral("使用你的麦克风");
    }
    if (WEBKIT_IS_POINTER_LOCK_PERMISSION_REQUEST(request))
        return QStringLiteral("隐藏并锁定鼠标指针");
    if (WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request))
        return QStringLiteral("读取剪贴板");
    if (WEBKIT_IS_DEVICE_INFO_PERMISSION_REQUEST(request))
        return QStringLiteral("列出你的摄像头和麦克风");
    if (WEBKIT_IS_MEDIA_KEY_SYSTEM_PERMISSION_REQUEST(request))
        return QStringLiteral("播放受保护的内容");
    if (WEBKIT_IS_WEBSITE_DATA_ACCESS_PERMISSION_REQUEST(request))
        return QStringLiteral("在其他网站上使用它的 Cookie");
    return QStringLiteral("使用一项功能");
}

bool permission(WebKitWebView* view, WebKitPermissionRequest* request, QWidget* parent)
{
    const QUrl origin = pageAddress(view).adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
    const QString what = permissionText(request);
    const QString key = origin.toString() + QStringLiteral("|webkit|") + what;
    g_object_ref(request);
    pageui::askPermissionOnce(key, QStringLiteral("“%1”想要%2。").arg(site(origin), what), parent,
                              [request](bool allow) {
                                  if (allow)
                                      webkit_permission_request_allow(request);
                                  else
                                      webkit_permission_request_deny(request);
                                  g_object_unref(request);
                              });
    return true;
}

bool chooseFiles(WebKitFileChooserRequest* request, QWidget* parent)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(webkit_file_chooser_request_get_select_multiple(request) ? QFileDialog::ExistingFiles
                                                                                : QFileDialog::ExistingFile);
    pageui::dialogs::prepare(dialog, QStringLiteral("选择要上传的文件"));
    if (dialog.exec() != QDialog::Accepted) {
        webkit_file_chooser_request_cancel(request);
        return true;
    }
    QList<QByteArray> names;
    for (const QString& file : dialog.selectedFiles())
        names.append(QFile::encodeName(file));
    std::vector<const char*> list;
    for (const QByteArray& name : std::as_const(names))
        list.push_back(name.constData());
    list.push_back(nullptr);
    webkit_file_chooser_request_select_files(request, list.data());
    return true;
}

}  // namespace browsing::webkitgtk::requests
