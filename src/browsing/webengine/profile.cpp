#include "browsing/webengine/profile.h"

#include "browsing/languages.h"
#include "browsing/page/notification.h"
#include "browsing/profile.h"

#include <QDir>
#include <QStandardPaths>
#include <QWebEngineNotification>
#include <QWebEngineProfile>
#include <QWebEngineSettings>


namespace browsing::webengine {
namespace {

// A notification the page was allowed to show, in the core's box.
void present(std::unique_ptr<QWebEngineNotification> shown)
{
    const std::shared_ptr<QWebEngineNotification> notification(std::move(shown));
    page::NotificationBox* box = page::NotificationBox::present(
        {notification->title(), notification->message(), notification->origin().host(),
         [notification] { notification->click(); }, [notification] { notification->close(); }});
    QObject::connect(notification.get(), &QWebEngineNotification::closed, box, &QWidget::close);
}

// The profile an earlier version kept in the folder both engines shared is ours when it
// holds the engine's own cookie store.
bool isOurs(const QString& data)
{
    return QFileInfo::exists(data + QStringLiteral("/Cookies")) && !QFileInfo::exists(data + QStringLiteral("/cookies.sqlite"));
}

void configure(QWebEngineProfile* profile)
{
    QWebEngineSettings* settings = profile->settings();
    settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
    settings->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, true);
    // The built-in PDF viewer is a plugin: without it PDF files can only be downloaded.
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, true);
    // A window asked for without a click or a key is not opened; the engine asks for the others.
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    // A page that cannot be loaded is ours to explain, in Chinese.
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    // The window shows no page's icon: asking for one is a request for nothing (and, for a
    // page of our own in place of a refused site, one more to refuse).
    settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    settings->setAttribute(QWebEngineSettings::TouchIconsEnabled, false);
    // Asked in Chinese first whatever the locale.
    profile->setHttpAcceptLanguage(QString::fromLatin1(acceptLanguage(pageLanguages(systemLanguages()))));
    profile->setDownloadPath(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
    profile->setNotificationPresenter(present);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // The user's answers to a page's requests hold until the program ends; Qt 6.8 would
    // otherwise keep them on disk, and never ask again.
    profile->setPersistentPermissionsPolicy(QWebEngineProfile::PersistentPermissionsPolicy::AskEveryTime);
#endif
}

QWebEngineProfile* makeProfile()
{
    const ProfileFolders folders = profileFolders(QStringLiteral("qtwebengine"));
    adoptSharedProfile(folders, isOurs);
    QWebEngineProfile* profile = nullptr;
    if (ownsPersistentProfile(folders)) {
        profile = new QWebEngineProfile(QStringLiteral("default"));
        profile->setPersistentStoragePath(folders.data);
        profile->setCachePath(folders.cache);
        profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
        profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
    } else {
        // Another instance has the user's profile: this one keeps everything in memory.
        profile = new QWebEngineProfile();
    }
    configure(profile);
    return profile;
}

}  // namespace

std::shared_ptr<QWebEngineProfile> sharedProfile()
{
    static std::weak_ptr<QWebEngineProfile> current;
    std::shared_ptr<QWebEngineProfile> profile = current.lock();
    if (!profile) {
        profile = std::shared_ptr<QWebEngineProfile>(makeProfile());
        current = profile;
    }
    return profile;
}

}  // namespace browsing::webengine
