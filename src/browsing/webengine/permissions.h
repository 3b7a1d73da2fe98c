#pragma once
// What a page asks to use (camera, microphone, location, notifications, the screen, the
// mouse pointer, links of a kind, local files): the user is asked, and anything but a yes
// is a no. An answer holds for that site and that request until the program ends.

#include <QString>
#include <QUrl>
#include <QWebEnginePage>
#include <QtGlobal>
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QWebEnginePermission>
#endif

class QWebEngineFileSystemAccessRequest;
class QWebEngineRegisterProtocolHandlerRequest;
class QWidget;

namespace browsing::webengine::permissions {

// Qt 6.8 hands a request of its own in place of a page, an origin and a feature.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
using Feature = QWebEnginePermission::PermissionType;
void askFeature(const QWebEnginePermission& request, QWidget* parent);
#else
using Feature = QWebEnginePage::Feature;
void askFeature(QWebEnginePage* page, const QUrl& origin, Feature feature, QWidget* parent);
#endif
void askProtocolHandler(QWebEngineRegisterProtocolHandlerRequest request, QWidget* parent);
void askFileAccess(QWebEngineFileSystemAccessRequest request, QWidget* parent);

// What the page wants, completing "“site”想要…".
QString featureText(Feature feature);

}  // namespace browsing::webengine::permissions
