#pragma once
// A certificate the engine does not trust is never accepted silently: a dialog names the
// host and the reason and lets the user go back (the default) or, where the engine allows
// it, go on. Going on holds for this run only, and only for the same key (each engine makes
// it of the host, the error and the certificate); going back is asked again next time.

#include <QString>

#include <functional>

class QWidget;

namespace browsing::pageui {

// Who remembers that the user went on: this program, which then answers later errors with
// that key at once, or the engine, which then reports no more of them (one that still
// comes is asked about again, so that a page the engine keeps refusing is never loaded
// again and again without the user).
enum class GoingOnKeptBy { Program, Engine };

// Asks once the engine's call has returned, or gives `goOn` the answer at once when the
// program keeps it. Errors with the same key that come while the dialog is open get its
// answer without a dialog of their own.
void askCertificateOnce(const QString& key, const QString& host, const QString& why, bool overridable,
                        QWidget* parent, GoingOnKeptBy keptBy, std::function<void(bool)> goOn);

}  // namespace browsing::pageui
