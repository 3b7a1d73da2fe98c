#pragma once
// The engine context every view of this process shares: the user's persistent profile
// (cookies, local storage, cache) when this process holds its lock, an in-memory one
// otherwise; the web process sandbox where it can run; the way offline is kept.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

typedef struct _WebKitWebContext WebKitWebContext;

namespace browsing::webkitgtk::context {

// The shared context, made at the first call; owned by this module for the process's life.
WebKitWebContext* shared();

// While on, every request the engine makes goes to a proxy address on this machine where
// nothing listens, so none leaves.
void setOffline(bool offline);

// The proxies the environment names (http_proxy, https_proxy, all_proxy, no_proxy, in
// either case), with this machine's own addresses never sent through one. Not `custom` when
// the environment names none: the desktop's settings then apply.
struct Proxies {
    bool custom = false;
    QByteArray fallback;                           // for every scheme not named below
    QList<QPair<QByteArray, QByteArray>> schemes;  // scheme, proxy
    QList<QByteArray> direct;                      // hosts and networks reached directly
};
Proxies proxiesFrom(const QProcessEnvironment& environment);

// Hardware acceleration: only where the machine has a render node to use; software
// composition of every frame costs more than it gains.
enum class Acceleration { Never, OnDemand };
Acceleration accelerationFor(bool hasRenderNode);
bool hasRenderNode();

// Where acceleration is off, the engine need not look for a GPU as it starts: without these
// it initialises EGL on the X display (loading the GPU driver and its compiler) only to learn
// that nothing will be accelerated. Variables to set, and their values; none where it is on.
std::vector<std::pair<const char*, const char*>> withoutGpuProbe(Acceleration acceleration);

// Whether the web processes can be put in bubblewrap's sandbox here: the tool exists and
// can make the namespaces it needs (it cannot inside some containers).
bool sandboxUsable(const QString& bubblewrap);
// Starts the check above for the bubblewrap on the PATH, so that it runs while the window
// is built; the shared context then takes its answer instead of waiting for a check of its own.
void checkSandboxEarly();
// Whether every one of `paths` that exists, and each folder above it, is a folder: the
// sandbox lends the page processes the user's font and settings folders, and a file where
// one of them should be keeps their process from starting at all.
bool foldersAreFolders(const QStringList& paths);

}  // namespace browsing::webkitgtk::context
