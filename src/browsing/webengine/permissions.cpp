/*
 * Each permission a page asks for goes to the reports' permissionRequested in the core's
 * Permission terms, with a callback that gives the user's answer back to the engine. The Qt
 * version, checked at compile time, picks the form of askFeature: from 6.8 the request object
 * grants or denies itself; before that the page is told through setFeaturePermission. Link handler
 * and file access requests carry one more detail, the scheme or the local path.
 */
#include "browsing/webengine/permissions.h"

#include <QPointer>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineRegisterProtocolHandlerRequest>

namespace browsing::webengine::permissions {

using page::Permission;

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
void askFeature(const QWebEnginePermission& request, page::Reports& reports)
{
    // The request answers nothing once its page has gone.
    reports.permissionRequested({request.origin(), permissionOf(request.permissionType()), {}}, [request](bool allow) {
        if (allow)
            request.grant();
        else
            request.deny();
    });
}
#else
void askFeature(QWebEnginePage* page, const QUrl& origin, Feature feature, page::Reports& reports)
{
    // The answer may come after the page is deleted; the QPointer is then null, and the answer is
    // dropped rather than sent to a gone page.
    QPointer<QWebEnginePage> target = page;
    reports.permissionRequested({origin, permissionOf(feature), {}}, [target, origin, feature](bool allow) {
        if (target)
            target->setFeaturePermission(origin, feature,
                                         allow ? QWebEnginePage::PermissionGrantedByUser
                                               : QWebEnginePage::PermissionDeniedByUser);
    });
}
#endif

void askLinkHandler(QWebEngineRegisterProtocolHandlerRequest request, page::Reports& reports)
{
    reports.permissionRequested({request.origin(), Permission::LinkHandler, request.scheme()}, [request](bool allow) mutable {
        if (allow)
            request.accept();
        else
            request.reject();
    });
}

void askFileAccess(QWebEngineFileSystemAccessRequest request, page::Reports& reports)
{
    // A request with the Write flag is reported as FileWrite, even if it also reads; any other
    // request is reported as FileRead.
    const bool write = request.accessFlags().testFlag(QWebEngineFileSystemAccessRequest::Write);
    reports.permissionRequested(
        {request.origin(), write ? Permission::FileWrite : Permission::FileRead, request.filePath().toLocalFile()},
        [request](bool allow) mutable {
            if (allow)
                request.accept();
            else
                request.reject();
        });
}

Permission permissionOf(Feature feature)
{
    switch (feature) {
    case Feature::Notifications: return Permission::Notifications;
    case Feature::Geolocation: return Permission::Location;
    case Feature::MediaAudioCapture: return Permission::Microphone;
    case Feature::MediaVideoCapture: return Permission::Camera;
    case Feature::MediaAudioVideoCapture: return Permission::CameraAndMicrophone;
    case Feature::MouseLock: return Permission::PointerLock;
    case Feature::DesktopVideoCapture: return Permission::Screen;
    case Feature::DesktopAudioVideoCapture: return Permission::ScreenAndSound;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    case Feature::ClipboardReadWrite: return Permission::Clipboard;
    case Feature::LocalFontsAccess: return Permission::LocalFonts;
    default: break;  // later versions' kinds, and Unsupported
#endif
    }
    // Any feature not listed, and before 6.8 every feature outside the first eight cases, ends
    // here as Other.
    return Permission::Other;
}

}  // namespace browsing::webengine::permissions
