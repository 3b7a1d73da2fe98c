/*
 * Carries a WebEngine certificate error to the page layer and the user's answer back: handle
 * defers the error, describes it as a CertificateError, and gives reports a callback that accepts
 * or rejects the deferred copy; problemOf names the engine's error type in the page's terms.
 */
#include "browsing/webengine/certificates.h"

#include <QCryptographicHash>
#include <QSslCertificate>

namespace browsing::webengine::certificates {

using Error = QWebEngineCertificateError;
using page::CertificateProblem;

void handle(const QWebEngineCertificateError& error, page::Reports& reports)
{
    // The engine waits while the user reads the dialog.
    Error copy = error;
    // Deferring must happen inside handle, or the engine settles the error as soon as its signal's
    // handler returns; the copy keeps the deferred error alive for the callback.
    copy.defer();
    const QList<QSslCertificate> chain = error.certificateChain();
    // The first certificate is the server's own; an empty chain leaves the digest empty.
    const QByteArray print = chain.isEmpty() ? QByteArray() : chain.constFirst().digest(QCryptographicHash::Sha256);
    page::CertificateError asked;
    asked.host = error.url().host();
    asked.port = error.url().port();
    asked.problem = problemOf(error.type());
    asked.engineWords = error.description();
    // Type 5 with digest D gives "5|D", so the same certificate with a different error is asked
    // about separately.
    asked.identity = QByteArray::number(error.type()) + '|' + print;
    asked.overridable = error.isOverridable();
    // Mutable because accepting or rejecting acts on the captured copy.
    reports.certificateError(asked, [copy](bool goOn) mutable {
        if (goOn)
            copy.acceptCertificate();
        else
            copy.rejectCertificate();
    });
}

CertificateProblem problemOf(QWebEngineCertificateError::Type type)
{
    switch (type) {
    case Error::SslPinnedKeyNotInCertificateChain: return CertificateProblem::PinnedKeyMissing;
    case Error::CertificateCommonNameInvalid: return CertificateProblem::WrongName;
    case Error::CertificateDateInvalid: return CertificateProblem::NotValidNow;
    case Error::CertificateAuthorityInvalid: return CertificateProblem::UnknownAuthority;
    case Error::CertificateContainsErrors: return CertificateProblem::ContainsErrors;
    case Error::CertificateNoRevocationMechanism: return CertificateProblem::NoRevocationMechanism;
    case Error::CertificateUnableToCheckRevocation: return CertificateProblem::RevocationUnchecked;
    case Error::CertificateRevoked: return CertificateProblem::Revoked;
    case Error::CertificateInvalid: return CertificateProblem::Invalid;
    case Error::CertificateWeakSignatureAlgorithm: return CertificateProblem::WeakSignature;
    case Error::CertificateNonUniqueName: return CertificateProblem::NameNotUnique;
    case Error::CertificateWeakKey: return CertificateProblem::WeakKey;
    case Error::CertificateNameConstraintViolation: return CertificateProblem::NameConstraintViolated;
    case Error::CertificateValidityTooLong: return CertificateProblem::ValidityTooLong;
    case Error::CertificateTransparencyRequired: return CertificateProblem::TransparencyMissing;
    case Error::CertificateSymantecLegacy: return CertificateProblem::LegacyAuthority;
    case Error::CertificateKnownInterceptionBlocked: return CertificateProblem::KnownInterception;
    case Error::SslObsoleteVersion: return CertificateProblem::ObsoleteProtocol;
    }
    // Any value the switch does not name falls through to Unknown.
    return CertificateProblem::Unknown;
}

}  // namespace browsing::webengine::certificates
