#pragma once
// Certificate errors, asked about with the dialog both engines share (pageui/certificates.h):
// going on holds for this run only, and only for the same host, port, error and certificate.

#include <QString>
#include <QWebEngineCertificateError>

class QWidget;

namespace browsing::webengine::certificates {

// Answers the engine's question, now or after asking the user; `parent` owns the dialog.
void handle(const QWebEngineCertificateError& error, QWidget* parent);

// Why the certificate is not trusted, in the program's language; the engine's own
// description for an error we do not know.
QString reason(QWebEngineCertificateError::Type type, const QString& fallback);

}  // namespace browsing::webengine::certificates
