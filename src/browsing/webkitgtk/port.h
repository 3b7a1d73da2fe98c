#pragma once
// The port's plain decisions: the address the engine is given, why a load failed, and when
// a load the engine cancelled by itself is loaded again.

#include "browsing/page/port.h"

#include <QByteArray>
#include <QString>

#include <optional>

typedef struct _GError GError;

namespace browsing::webkitgtk {

// The address as the engine takes it (UTF-8): one with a scheme as it is written, a bare
// name with the scheme a user means by it.
QByteArray engineAddress(const QString& address);

// Why the main frame's load failed, in the core's terms; nothing for a load that was only
// cancelled or handed on (to a download, say).
std::optional<page::LoadFailure> loadFailureOf(const GError* error);

// Newer WebKitGTK now and then reports a certificate it refused as a cancelled operation (its
// own cancel overtaking the certificate error), and would show "Operation was cancelled"
// where the certificate question belongs; loading the address again asks properly. A cancel
// of ours (Stop, another address) comes as the engine's own error, not this one.
struct LoadAgain {
    QByteArray address;  // the last address loaded again
    int times = 0;       // and how often
};
struct Failure {
    bool atStart = false;  // the load failed before it committed
    bool cancelled = false;  // as GIO's "cancelled"
    bool stopped = false;  // the user pressed Stop
    QByteArray address;
};
// Whether to load `failure`'s address again: a secure one, cancelled at its start without
// the user, at most 3 times in a row. `state` keeps the count.
bool loadAgain(LoadAgain& state, const Failure& failure);

}  // namespace browsing::webkitgtk
