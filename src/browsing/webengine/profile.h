#pragma once
// The engine profile: where pages keep cookies, local storage and the cache, and who may
// use that data. One process at a time holds the persistent profile; any other instance
// runs on an off-the-record profile of its own.

#include <QString>

#include <memory>

class QWebEngineProfile;

namespace browsing::webengine {

// The profile every view of this process shares. It lives as long as a view holds it, so
// the engine writes its data out when the last view goes, before the application ends.
std::shared_ptr<QWebEngineProfile> sharedProfile();

}  // namespace browsing::webengine
