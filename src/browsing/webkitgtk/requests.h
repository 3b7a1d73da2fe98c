#pragma once
// What a page or a server asks of the user, with the program's own dialogs: script
// dialogs, log-in, certificate errors, permissions, files to upload. Each answers the
// engine's request and returns true (handled: the engine shows nothing of its own).

#include <QString>

class QWidget;
typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitScriptDialog WebKitScriptDialog;
typedef struct _WebKitAuthenticationRequest WebKitAuthenticationRequest;
typedef struct _WebKitPermissionRequest WebKitPermissionRequest;
typedef struct _WebKitFileChooserRequest WebKitFileChooserRequest;
typedef struct _GTlsCertificate GTlsCertificate;

namespace browsing::webkitgtk::requests {

bool scriptDialog(WebKitScriptDialog* dialog, WebKitWebView* view, QWidget* parent);
bool logIn(WebKitAuthenticationRequest* request, QWidget* parent);
// Go back by default; going on holds for this run only, for that host and certificate.
bool certificateError(WebKitWebView* view, const char* failingUri, GTlsCertificate* certificate, unsigned errors,
                      QWidget* parent);
bool permission(WebKitWebView* view, WebKitPermissionRequest* request, QWidget* parent);
bool chooseFiles(WebKitFileChooserRequest* request, QWidget* parent);

// Why a certificate is not trusted, from the engine's error flags (the gravest first).
QString tlsReason(unsigned errors);
// What a permission request wants, completing "“site”想要…".
QString permissionText(WebKitPermissionRequest* request);

}  // namespace browsing::webkitgtk::requests
