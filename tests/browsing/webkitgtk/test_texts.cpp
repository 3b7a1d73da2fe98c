// The WebKitGTK port's reasons in the page core's terms: the gravest of the engine's
// certificate errors.
#include "browsing/webkitgtk/requests.h"

#include "support/printing.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

namespace requests = browsing::webkitgtk::requests;
using Problem = browsing::page::CertificateProblem;

// errors is a GTlsCertificateFlags bit set, and certificateProblem returns a single problem for
// the whole set.
struct TlsCase {
    const char* what;
    unsigned errors;
    Problem expected;
};

void PrintTo(const TlsCase& c, std::ostream* out) { *out << c.what; }

class TlsProblem : public testing::TestWithParam<TlsCase> {};

TEST_P(TlsProblem, IsTheGravestError)
{
    EXPECT_EQ(requests::certificateProblem(GetParam().errors), GetParam().expected);
}

// With several flags set, the rows rank them: unknown authority above a wrong name above expiry. A
// self-signed, expired certificate for another name is UnknownAuthority, another name plus expiry
// is WrongName, and no flag or only a bit GLib does not name, 1 << 20, falls back to
// ContainsErrors.
INSTANTIATE_TEST_SUITE_P(Reasons, TlsProblem, testing::Values(
    TlsCase{"an unknown authority", G_TLS_CERTIFICATE_UNKNOWN_CA, Problem::UnknownAuthority},
    TlsCase{"another name", G_TLS_CERTIFICATE_BAD_IDENTITY, Problem::WrongName},
    TlsCase{"not yet valid", G_TLS_CERTIFICATE_NOT_ACTIVATED, Problem::NotValidNow},
    TlsCase{"expired", G_TLS_CERTIFICATE_EXPIRED, Problem::NotValidNow},
    TlsCase{"revoked", G_TLS_CERTIFICATE_REVOKED, Problem::Revoked},
    TlsCase{"insecure", G_TLS_CERTIFICATE_INSECURE, Problem::WeakSignature},
    TlsCase{"a generic error", G_TLS_CERTIFICATE_GENERIC_ERROR, Problem::ContainsErrors},
    TlsCase{"no flag", 0, Problem::ContainsErrors},
    TlsCase{"a flag GLib does not name", 1u << 20, Problem::ContainsErrors},
    TlsCase{"a self-signed, expired one for another name",
            G_TLS_CERTIFICATE_UNKNOWN_CA | G_TLS_CERTIFICATE_EXPIRED | G_TLS_CERTIFICATE_BAD_IDENTITY,
            Problem::UnknownAuthority},
    TlsCase{"another name, expired", G_TLS_CERTIFICATE_EXPIRED | G_TLS_CERTIFICATE_BAD_IDENTITY, Problem::WrongName},
    TlsCase{"every flag", G_TLS_CERTIFICATE_VALIDATE_ALL, Problem::UnknownAuthority}));
