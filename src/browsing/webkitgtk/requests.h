#pragma once
// What a page or a server asks of the user, passed to the page core in its terms: script
// dialogs, log-in, certificate errors, permissions, files to upload. Each answers the
// engine's request and returns true (handled: the engine shows nothing of its own).

#include "browsing/page/port.h"

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitScriptDialog WebKitScriptDialog;
typedef struct _WebKitAuthenticationRequest WebKitAuthenticationRequest;
typedef struct _WebKitPermissionRequest WebKitPermissionRequest;
typedef struct _WebKitFileChooserRequest WebKitFileChooserRequest;
typedef struct _GTlsCertificate GTlsCertificate;

namespace browsing::webkitgtk::requests {

using page::Reports;

bool scriptDialog(WebKitScriptDialog* dialog, WebKitWebView* view, Reports& reports);
bool logIn(WebKitAuthenticationRequest* request, Reports& reports);
// Going back is the default; the engine keeps going on for this run, for that host and certificate.
bool certificateError(WebKitWebView* view, const char* failingUri, GTlsCertificate* certificate, unsigned errors,
                      Reports& reports);
bool permission(WebKitWebView* view, WebKitPermissionRequest* request, Reports& reports);
bool chooseFiles(WebKitFileChooserRequest* request, Reports& reports);

// Why a certificate is not trusted, from the engine's error flags: the gravest first.
page::CertificateProblem certificateProblem(unsigned errors);
// What a permission request wants.
page::Permission permissionOf(WebKitPermissionRequest* request);

}  // namespace browsing::webkitgtk::requests
