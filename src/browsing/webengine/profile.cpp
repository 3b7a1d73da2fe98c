#include "browsing/webengine/profile.h"

#include "browsing/pageui/profilefolders.h"
#include "browsing/webengine/notifications.h"

#include <QStandardPaths>
#include <QWebEngineProfile>
#include <QWebEngineSettings>


namespace browsing::webengine {
namespace {

void configure(QWebEngineProfile* profile)
{
    QWebEngineSettings* settings = profile->settings();
    settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
    settings->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, true);
    // The built-in PDF viewer is a plugin: without it PDF files can only be downloaded.
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, true);
    profile->setDownloadPath(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
    profile->setNotificationPresenter(presentNotification);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // The user's answers to a page's requests hold until the program ends; Qt 6.8 would
    // otherwise keep them on disk, and never ask again.
    profile->setPersistentPermissionsPolicy(QWebEngineProfile::PersistentPermissionsPolicy::AskEveryTime);
#endif
}

QWebEngineProfile* makeProfile()
{
    const pageui::ProfileFolders folders = pageui::profileFolders(QStringLiteral("engine"));
    QWebEngineProfile* profile = nullptr;
    if (pageui::ownsPersistentProfile(folders)) {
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
