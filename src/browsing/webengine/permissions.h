#pragma once
// What a page asks to use (camera, microphone, location, notifications, the screen, the
// mouse pointer, links of a kind, local files), passed to the page core; anything but a yes
// is a no.

#include "browsing/page/port.h"

#include <QUrl>
#include <QWebEnginePage>
#include <QtGlobal>
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QWebEnginePermission>
#endif

class QWebEngineFileSystemAccessRequest;
class QWebEngineRegisterProtocolHandlerRequest;

namespace browsing::webengine::permissions {

// Qt 6.8 hands a request of its own in place of a page, an origin and a feature.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
using Feature = QWebEnginePermission::PermissionType;
void askFeature(const QWebEnginePermission& request, page::Reports& reports);
#else
using Feature = QWebEnginePage::Feature;
void askFeature(QWebEnginePage* page, const QUrl& origin, Feature feature, page::Reports& reports);
#endif
void askLinkHandler(QWebEngineRegisterProtocolHandlerRequest request, page::Reports& reports);
void askFileAccess(QWebEngineFileSystemAccessRequest request, page::Reports& reports);

// What the page wants, in the core's terms.
page::Permission permissionOf(Feature feature);

}  // namespace browsing::webengine::permissions
