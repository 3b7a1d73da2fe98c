// The Qt WebEngine port's plain decisions: the engine's reasons and requests in the page
// core's terms, one for each, so that the core has a text for every one.
#include "browsing/webengine/certificates.h"
#include "browsing/webengine/downloads.h"
#include "browsing/webengine/failures.h"
#include "browsing/webengine/permissions.h"

#include <QMetaEnum>

#include <gtest/gtest.h>

#include <set>

namespace webengine = browsing::webengine;
namespace page = browsing::page;

namespace {

// Every value a Q_ENUM names, with its name.
template <typename Enum>
std::vector<std::pair<Enum, const char*>> valuesOf()
{
    // Reads the enum's keys from Qt's meta-object data, so the loops below cover every value the
    // engine's enum declares without listing them; this works only for enums registered with
    // Q_ENUM or Q_ENUM_NS.
    const QMetaEnum meta = QMetaEnum::fromType<Enum>();
    std::vector<std::pair<Enum, const char*>> values;
    for (int i = 0; i < meta.keyCount(); ++i)
        values.emplace_back(static_cast<Enum>(meta.value(i)), meta.key(i));
    return values;
}

}  // namespace

// Every reason except NoReason must map to a named failure; NoReason and a value outside the enum,
// 999, fall back to Unknown.
TEST(DownloadFailure, EveryReasonTheEngineNamesIsOneOfTheCores)
{
    using Request = QWebEngineDownloadRequest;
    for (const auto& [reason, name] : valuesOf<Request::DownloadInterruptReason>()) {
        if (reason != Request::NoReason) {
            EXPECT_NE(webengine::downloads::failureOf(reason), page::DownloadFailure::Unknown) << name;
        }
    }
    EXPECT_EQ(webengine::downloads::failureOf(Request::FileNoSpace), page::DownloadFailure::NoSpace);
    EXPECT_EQ(webengine::downloads::failureOf(Request::NetworkTimeout), page::DownloadFailure::NetworkTimeout);
    EXPECT_EQ(webengine::downloads::failureOf(Request::NoReason), page::DownloadFailure::Unknown);
    EXPECT_EQ(webengine::downloads::failureOf(static_cast<Request::DownloadInterruptReason>(999)),
              page::DownloadFailure::Unknown);
}

// The set makes the mapping one-to-one: insert returns false when an earlier error type already
// produced the same problem, and the message names the later type.
TEST(CertificateProblem, EveryErrorTheEngineNamesIsAProblemOfItsOwnAndOthersKeepTheEnginesWords)
{
    using Error = QWebEngineCertificateError;
    std::set<page::CertificateProblem> problems;
    for (const auto& [type, name] : valuesOf<Error::Type>()) {
        const page::CertificateProblem problem = webengine::certificates::problemOf(type);
        EXPECT_NE(problem, page::CertificateProblem::Unknown) << name;
        EXPECT_TRUE(problems.insert(problem).second) << name << " is the problem of another error";
    }
    EXPECT_EQ(webengine::certificates::problemOf(Error::CertificateDateInvalid), page::CertificateProblem::NotValidNow);
    // A value outside the enum, -1, must fall back to Unknown rather than collide with a real
    // problem.
    EXPECT_EQ(webengine::certificates::problemOf(static_cast<Error::Type>(-1)), page::CertificateProblem::Unknown);
}

// Unsupported is the one feature expected to map to Other; every other feature needs a permission
// of its own, checked with a set as above.
TEST(Permission, EveryFeatureTheEngineNamesIsAPermissionOfItsOwn)
{
    using webengine::permissions::Feature;
    std::set<page::Permission> permissions;
    for (const auto& [feature, name] : valuesOf<Feature>()) {
        const page::Permission permission = webengine::permissions::permissionOf(feature);
        if (qstrcmp(name, "Unsupported") == 0) {
            EXPECT_EQ(permission, page::Permission::Other);
            continue;
        }
        EXPECT_NE(permission, page::Permission::Other) << name;
        EXPECT_TRUE(permissions.insert(permission).second) << name << " is the permission of another feature";
    }
    EXPECT_EQ(webengine::permissions::permissionOf(Feature::Geolocation), page::Permission::Location);
    EXPECT_EQ(webengine::permissions::permissionOf(static_cast<Feature>(999)), page::Permission::Other);
}

// expected is std::nullopt where the core is to show no failure: two internal codes, an HTTP
// status code and no error at all. Two different domains map to HostNotFound, and a connection
// code with no mapping of its own becomes Other.
struct LoadFailureCase {
    QWebEngineLoadingInfo::ErrorDomain domain;
    int code;
    std::optional<page::LoadFailure> expected;
};

class LoadFailure : public testing::TestWithParam<LoadFailureCase> {};

TEST_P(LoadFailure, IsOneTheCoreExplainsOrNoneForALoadThatWasOnlyCancelled)
{
    EXPECT_EQ(webengine::failureOf(GetParam().domain, GetParam().code), GetParam().expected)
        << GetParam().domain << ' ' << GetParam().code;
}

using Domain = QWebEngineLoadingInfo;
INSTANTIATE_TEST_SUITE_P(Failures, LoadFailure, testing::Values(
    LoadFailureCase{Domain::ConnectionErrorDomain, -105, page::LoadFailure::HostNotFound},
    LoadFailureCase{Domain::DnsErrorDomain, -800, page::LoadFailure::HostNotFound},
    LoadFailureCase{Domain::ConnectionErrorDomain, -102, page::LoadFailure::ConnectionRefused},
    LoadFailureCase{Domain::ConnectionErrorDomain, -118, page::LoadFailure::TimedOut},
    LoadFailureCase{Domain::ConnectionErrorDomain, -106, page::LoadFailure::NetworkDown},
    LoadFailureCase{Domain::CertificateErrorDomain, -202, page::LoadFailure::CertificateRefused},
    LoadFailureCase{Domain::InternalErrorDomain, -6, page::LoadFailure::FileNotFound},
    LoadFailureCase{Domain::ConnectionErrorDomain, -101, page::LoadFailure::Other},
    LoadFailureCase{Domain::InternalErrorDomain, -3, std::nullopt},
    LoadFailureCase{Domain::InternalErrorDomain, -20, std::nullopt},
    LoadFailureCase{Domain::HttpStatusCodeDomain, 404, std::nullopt},
    LoadFailureCase{Domain::NoErrorDomain, 0, std::nullopt}));
