#include "browsing/webengine/permissions.h"

#include "browsing/pageui/permissions.h"

#include <QDir>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineRegisterProtocolHandlerRequest>

namespace browsing::webengine::permissions {
namespace {

QString site(const QUrl& origin)
{
    const QString host = origin.host();
    return host.isEmpty() ? origin.toDisplayString() : host;
}

}  // namespace

namespace {
QString featureKey(const QUrl& origin, Feature feature)
{
    return origin.toString() + QStringLiteral("|feature|") + QString::number(static_cast<int>(feature));
}

QString featureQuestion(const QUrl& origin, Feature feature)
{
    return QStringLiteral("“%1”想要%2。").arg(site(origin), featureText(feature));
}
}  // namespace

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
void askFeature(const QWebEnginePermission& request, QWidget* parent)
{
    const QUrl origin = request.origin();
    const Feature feature = request.permissionType();
    // The request answers nothing once its page has gone.
    pageui::askPermissionOnce(featureKey(origin, feature), featureQuestion(origin, feature), parent, [request](bool allow) {
        if (allow)
            request.grant();
        else
            request.deny();
    });
}
#else
void askFeature(QWebEnginePage* page, const QUrl& origin, Feature feature, QWidget* parent)
{
    QPointer<QWebEnginePage> target = page;
    pageui::askPermissionOnce(featureKey(origin, feature), featureQuestion(origin, feature), parent,
                              [target, origin, feature](bool allow) {
        if (target)
            target->setFeaturePermission(origin, feature,
                                         allow ? QWebEnginePage::PermissionGrantedByUser
                                               : QWebEnginePage::PermissionDeniedByUser);
    });
}
#endif

void askProtocolHandler(QWebEngineRegisterProtocolHandlerRequest request, QWidget* parent)
{
    const QUrl origin = request.origin();
    const QString scheme = request.scheme();
    const QString key = origin.toString() + QStringLiteral("|scheme|") + scheme;
    const QString text = QStringLiteral("“%1”想要打开所有 %2 链接。").arg(site(origin), scheme);
    pageui::askPermissionOnce(key, text, parent, [request](bool allow) mutable {
        if (allow)
            request.accept();
        else
            request.reject();
    });
}

void askFileAccess(QWebEngineFileSystemAccessRequest request, QWidget* parent)
{
    const bool write = request.accessFlags().testFlag(QWebEngineFileSystemAccessRequest::Write);
    const QString path = QDir::toNativeSeparators(request.filePath().toLocalFile());
    const QString key = request.origin().toString() + QStringLiteral("|file|") + path + (write ? u'w' : u'r');
    const QString text = write ? QStringLiteral("“%1”想要修改“%2”。").arg(site(request.origin()), path)
                               : QStringLiteral("“%1”想要读取“%2”。").arg(site(request.origin()), path);
    pageui::askPermissionOnce(key, text, parent, [request](bool allow) mutable {
        if (allow)
            request.accept();
        else
            request.reject();
    });
}

QString featureText(Feature feature)
{
    switch (feature) {
    case Feature::Notifications: return QStringLiteral("显示通知");
    case Feature::Geolocation: return QStringLiteral("知道你的位置");
    case Feature::MediaAudioCapture: return QStringLiteral("使用你的麦克风");
    case Feature::MediaVideoCapture: return QStringLiteral("使用你的摄像头");
    case Feature::MediaAudioVideoCapture: return QStringLiteral("使用你的摄像头和麦克风");
    case Feature::MouseLock: return QStringLiteral("隐藏并锁定鼠标指针");
    case Feature::DesktopVideoCapture: return QStringLiteral("共享你的屏幕");
    case Feature::DesktopAudioVideoCapture: return QStringLiteral("共享你的屏幕和声音");
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    case Feature::ClipboardReadWrite: return QStringLiteral("读取和修改剪贴板");
    case Feature::LocalFontsAccess: return QStringLiteral("使用你电脑上的字体");
    default: break;  // later versions' kinds, and Unsupported
#endif
    }
    return QStringLiteral("使用一项功能");
}

}  // namespace browsing::webengine::permissions
