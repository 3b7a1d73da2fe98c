/*
 * Sorts the engine's load errors into the page core's LoadFailure kinds, or into none. Certificate
 * errors always become CertificateRefused, and no error or an HTTP status gives none. Other
 * domains go by the network error code, and a code not listed falls back by its domain.
 */
#include "browsing/webengine/failures.h"

namespace browsing::webengine {
namespace {

// The engine's network error codes.
enum NetError {
    Aborted = -3,
    FileNotFound = -6,
    TimedOut = -7,
    BlockedByClient = -20,
    NetworkChanged = -21,
    ConnectionRefused = -102,
    NameNotResolved = -105,
    InternetDisconnected = -106,
    AddressUnreachable = -109,
    ConnectionTimedOut = -118,
    NameResolutionFailed = -137,
};

}  // namespace

std::optional<page::LoadFailure> failureOf(QWebEngineLoadingInfo::ErrorDomain domain, int code)
{
    using page::LoadFailure;
    if (domain == QWebEngineLoadingInfo::NoErrorDomain || domain == QWebEngineLoadingInfo::HttpStatusCodeDomain)
        return std::nullopt;
    if (domain == QWebEngineLoadingInfo::CertificateErrorDomain)
        return LoadFailure::CertificateRefused;
    // The code is matched whatever its domain, so NameNotResolved gives HostNotFound in any domain
    // that reaches here.
    switch (code) {
    case Aborted:
    case BlockedByClient: return std::nullopt;
    case NameNotResolved:
    case NameResolutionFailed: return LoadFailure::HostNotFound;
    case ConnectionRefused: return LoadFailure::ConnectionRefused;
    case TimedOut:
    case ConnectionTimedOut: return LoadFailure::TimedOut;
    case InternetDisconnected:
    case AddressUnreachable:
    case NetworkChanged: return LoadFailure::NetworkDown;
    case FileNotFound: return LoadFailure::FileNotFound;
    default: break;
    }
    // An unlisted code in the DNS domain still means HostNotFound; in any other domain it is
    // Other.
    return domain == QWebEngineLoadingInfo::DnsErrorDomain ? LoadFailure::HostNotFound : LoadFailure::Other;
}

}  // namespace browsing::webengine
