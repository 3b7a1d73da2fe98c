/*
 * Turns WebKitGTK's requests into calls on page::Reports and hands the answers back to the engine.
 * Script dialogs, log-in and file choosing wait for the answer within the handler. Certificate
 * errors and permissions pass a callback that may run later, so the engine objects they need are
 * given a reference until it runs. Every handler returns true, telling the engine the request was
 * handled.
 */
#include "browsing/webkitgtk/requests.h"

#include <QCryptographicHash>
#include <QFile>
#include <QPointer>
#include <QUrl>

#include <memory>
#include <vector>

#include <webkit2/webkit2.h>

namespace browsing::webkitgtk::requests {
namespace {

using page::CertificateProblem;
using page::Permission;

QString fromUtf8(const char* text)
{
    // A null C string becomes a null QString, not an empty one.
    return text ? QString::fromUtf8(text) : QString();
}

QUrl pageAddress(WebKitWebView* view)
{
    // An address the engine does not know yet gives an empty QByteArray, and so an empty QUrl.
    return QUrl::fromEncoded(QByteArray(webkit_web_view_get_uri(view)));
}

// The engine's error flags and the certificate's fingerprint: one exception the user allowed.
QByteArray identityOf(GTlsCertificate* certificate, unsigned errors)
{
    // The DER bytes come back as a new reference and are released once hashed. The result is the
    // decimal flags, '|', then 32 raw SHA-256 bytes; for flags 1 it starts with "1|", and without
    // a certificate it is just "1|".
    GByteArray* der = nullptr;
    g_object_get(certificate, "certificate", &der, nullptr);
    QByteArray print;
    if (der) {
        print = QCryptographicHash::hash(QByteArrayView(der->data, der->len), QCryptographicHash::Sha256);
        g_byte_array_unref(der);
    }
    return QByteArray::number(errors) + '|' + print;
}

}  // namespace

bool scriptDialog(WebKitScriptDialog* dialog, WebKitWebView* view, Reports& reports)
{
    const QString message = fromUtf8(webkit_script_dialog_get_message(dialog));
    const QUrl origin = pageAddress(view);
    switch (webkit_script_dialog_get_dialog_type(dialog)) {
    case WEBKIT_SCRIPT_DIALOG_ALERT: reports.alert(origin, message); break;
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
        // The user's answer goes back synchronously, while the page still waits on its confirm().
        webkit_script_dialog_confirm_set_confirmed(dialog, reports.confirm(origin, message));
        break;
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
        webkit_script_dialog_confirm_set_confirmed(dialog, reports.confirmLeaving());
        break;
    case WEBKIT_SCRIPT_DIALOG_PROMPT:
        // A prompt left with Cancel answers null, which the engine gives for no text set.
        if (const auto value = reports.prompt(origin, message, fromUtf8(webkit_script_dialog_prompt_get_default_text(dialog))))
            webkit_script_dialog_prompt_set_text(dialog, value->toUtf8().constData());
        break;
    }
    return true;
}

bool logIn(WebKitAuthenticationRequest* request, Reports& reports)
{
    const auto credentials = reports.logIn(fromUtf8(webkit_authentication_request_get_host(request)),
                                           fromUtf8(webkit_authentication_request_get_realm(request)),
                                           webkit_authentication_request_is_for_proxy(request));
    // An empty optional means the user gave no credentials.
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

// The first flag that matches wins: UNKNOWN_CA together with EXPIRED gives UnknownAuthority. Flags
// not listed here, or none at all, give ContainsErrors.
CertificateProblem certificateProblem(unsigned errors)
{
    if (errors & G_TLS_CERTIFICATE_UNKNOWN_CA)
        return CertificateProblem::UnknownAuthority;
    if (errors & G_TLS_CERTIFICATE_BAD_IDENTITY)
        return CertificateProblem::WrongName;
    if (errors & (G_TLS_CERTIFICATE_NOT_ACTIVATED | G_TLS_CERTIFICATE_EXPIRED))
        return CertificateProblem::NotValidNow;
    if (errors & G_TLS_CERTIFICATE_REVOKED)
        return CertificateProblem::Revoked;
    if (errors & G_TLS_CERTIFICATE_INSECURE)
        return CertificateProblem::WeakSignature;
    return CertificateProblem::ContainsErrors;
}

bool certificateError(WebKitWebView* view, const char* failingUri, GTlsCertificate* certificate, unsigned errors,
                      Reports& reports)
{
    const QUrl address = QUrl::fromEncoded(QByteArray(failingUri));
    const QString host = address.host();
    // With no host there is nothing to report or allow; true still stops the engine's own error
    // page.
    if (host.isEmpty())
        return true;
    page::CertificateError error;
    error.host = host;
    error.port = address.port();
    error.problem = certificateProblem(errors);
    // The flags are part of the identity, so the same certificate failing for another reason is a
    // separate exception.
    error.identity = identityOf(certificate, errors);
    error.engineKeepsGoingOn = true;
    // Until the user goes on, the page that was shown stays. The view and the certificate
    // are held until the answer comes.
    g_object_ref(view);
    g_object_ref(certificate);
    // A null pointer with a custom deleter: the deleter runs once the last copy of the callback is
    // destroyed, whether or not it was ever called, and drops both references taken above.
    const std::shared_ptr<void> held(nullptr, [view, certificate](void*) {
        g_object_unref(certificate);
        g_object_unref(view);
    });
    // The URI is copied into a QByteArray because failingUri is only lent for this call.
    reports.certificateError(error, [held, view, certificate, uri = QByteArray(failingUri), host](bool goOn) {
        if (!goOn)
            return;
        // For this run only: the engine keeps the exception in memory.
        webkit_web_context_allow_tls_certificate_for_host(webkit_web_view_get_context(view), certificate,
                                                          host.toUtf8().constData());
        // Loads the failing address again, now under the exception just allowed.
        webkit_web_view_load_uri(view, uri.constData());
    });
    return true;
}

Permission permissionOf(WebKitPermissionRequest* request)
{
    if (WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request))
        return Permission::Location;
    if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request))
        return Permission::Notifications;
    if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
        // Display capture is checked first, so screen sharing never reads as camera or microphone;
        // audio alone gives Microphone.
        auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
        if (webkit_user_media_permission_is_for_display_device(media))
            return Permission::Screen;
        const bool audio = webkit_user_media_permission_is_for_audio_device(media);
        const bool video = webkit_user_media_permission_is_for_video_device(media);
        if (audio && video)
            return Permission::CameraAndMicrophone;
        return video ? Permission::Camera : Permission::Microphone;
    }
    if (WEBKIT_IS_POINTER_LOCK_PERMISSION_REQUEST(request))
        return Permission::PointerLock;
    if (WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request))
        return Permission::ClipboardRead;
    if (WEBKIT_IS_DEVICE_INFO_PERMISSION_REQUEST(request))
        return Permission::DeviceList;
    if (WEBKIT_IS_MEDIA_KEY_SYSTEM_PERMISSION_REQUEST(request))
        return Permission::ProtectedContent;
    if (WEBKIT_IS_WEBSITE_DATA_ACCESS_PERMISSION_REQUEST(request))
        return Permission::CrossSiteCookies;
    return Permission::Other;
}

bool permission(WebKitWebView* view, WebKitPermissionRequest* request, Reports& reports)
{
    // Kept alive until the callback answers; the unref inside it balances this.
    g_object_ref(request);
    // The third field is left empty.
    reports.permissionRequested({pageAddress(view), permissionOf(request), {}}, [request](bool allow) {
        if (allow)
            webkit_permission_request_allow(request);
        else
            webkit_permission_request_deny(request);
        g_object_unref(request);
    });
    return true;
}

bool chooseFiles(WebKitFileChooserRequest* request, Reports& reports)
{
    page::FileChoice choice;
    choice.mode = webkit_file_chooser_request_get_select_multiple(request) ? page::FileChoice::Many : page::FileChoice::One;
    if (const gchar* const* types = webkit_file_chooser_request_get_mime_types(request))
        for (; *types; ++types)
            choice.accepted.append(QString::fromUtf8(*types));
    if (const gchar* const* chosen = webkit_file_chooser_request_get_selected_files(request))
        for (; *chosen; ++chosen)
            choice.current.append(QFile::decodeName(*chosen));
    const QStringList files = reports.chooseFiles(choice);
    if (files.isEmpty()) {
        // An empty choice cancels, so the page's input keeps no files.
        webkit_file_chooser_request_cancel(request);
        return true;
    }
    // The encoded names are kept in names so every constData pointer in list stays valid until
    // select_files; the array ends in the null the engine expects.
    QList<QByteArray> names;
    for (const QString& file : files)
        names.append(QFile::encodeName(file));
    std::vector<const char*> list;
    for (const QByteArray& name : std::as_const(names))
        list.push_back(name.constData());
    list.push_back(nullptr);
    webkit_file_chooser_request_select_files(request, list.data());
    return true;
}

}  // namespace browsing::webkitgtk::requests
