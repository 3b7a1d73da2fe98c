#include "browsing/webengine/certificates.h"

#include "browsing/pageui/certificates.h"

#include <QCryptographicHash>
#include <QSslCertificate>

namespace browsing::webengine::certificates {
namespace {

using Error = QWebEngineCertificateError;

// Host, error and the certificate's fingerprint: one exception the user allowed. Whether it
// can be allowed at all is part of it, so an error that cannot is never let through by a
// yes given to one that can.
QString keyOf(const Error& error)
{
    const QList<QSslCertificate> chain = error.certificateChain();
    const QByteArray print = chain.isEmpty() ? QByteArray() : chain.constFirst().digest(QCryptographicHash::Sha256);
    return error.url().host() + u'|' + QString::number(error.url().port()) + u'|' + QString::number(error.type())
           + u'|' + QString::fromLatin1(print.toHex()) + (error.isOverridable() ? u'o' : u'x');
}

}  // namespace

void handle(const QWebEngineCertificateError& error, QWidget* parent)
{
    // The engine waits while the user reads the dialog.
    Error copy = error;
    copy.defer();
    pageui::askCertificateOnce(keyOf(error), error.url().host(), reason(error.type(), error.description()),
                               error.isOverridable(), parent, pageui::GoingOnKeptBy::Program, [copy](bool goOn) mutable {
                                   if (goOn)
                                       copy.acceptCertificate();
                                   else
                                       copy.rejectCertificate();
                               });
}

QString reason(QWebEngineCertificateError::Type type, const QString& fallback)
{
    switch (type) {
    case Error::SslPinnedKeyNotInCertificateChain: return QStringLiteral("证书与此网站固定使用的公钥不符。");
    case Error::CertificateCommonNameInvalid: return QStringLiteral("证书上的名称与网站的地址不符。");
    case Error::CertificateDateInvalid: return QStringLiteral("证书已过期或尚未生效。");
    case Error::CertificateAuthorityInvalid: return QStringLiteral("证书不是由受信任的证书颁发机构颁发的。");
    case Error::CertificateContainsErrors: return QStringLiteral("证书含有错误。");
    case Error::CertificateNoRevocationMechanism: return QStringLiteral("证书没有吊销检查机制。");
    case Error::CertificateUnableToCheckRevocation: return QStringLiteral("无法检查证书是否已被吊销。");
    case Error::CertificateRevoked: return QStringLiteral("证书已被吊销。");
    case Error::CertificateInvalid: return QStringLiteral("证书无效。");
    case Error::CertificateWeakSignatureAlgorithm: return QStringLiteral("证书使用了不安全的签名算法。");
    case Error::CertificateNonUniqueName: return QStringLiteral("证书上的名称不是唯一的。");
    case Error::CertificateWeakKey: return QStringLiteral("证书的密钥太弱。");
    case Error::CertificateNameConstraintViolation: return QStringLiteral("证书违反了颁发机构的名称限制。");
    case Error::CertificateValidityTooLong: return QStringLiteral("证书的有效期太长。");
    case Error::CertificateTransparencyRequired: return QStringLiteral("证书没有按要求公开记录。");
    case Error::CertificateSymantecLegacy: return QStringLiteral("证书由已不再受信任的旧证书颁发机构颁发。");
    case Error::CertificateKnownInterceptionBlocked: return QStringLiteral("证书属于已知会拦截网络通信的软件。");
    case Error::SslObsoleteVersion: return QStringLiteral("网站使用的安全协议版本已过时。");
    }
    return fallback;
}

}  // namespace browsing::webengine::certificates
