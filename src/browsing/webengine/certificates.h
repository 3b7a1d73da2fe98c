#pragma once
// Certificate errors, passed to the page core: going on holds for this run only, and only
// for the same host, port, error and certificate.

#include "browsing/page/port.h"

#include <QWebEngineCertificateError>

namespace browsing::webengine::certificates {

// Answers the engine's question once the core has asked the user.
void handle(const QWebEngineCertificateError& error, page::Reports& reports);

// Why the certificate is not trusted, in the core's terms.
page::CertificateProblem problemOf(QWebEngineCertificateError::Type type);

}  // namespace browsing::webengine::certificates
