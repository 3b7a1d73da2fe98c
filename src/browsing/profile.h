#pragma once
// Where an engine keeps a user's pages data (cookies, local storage, logins) and cache, and
// which process may use them: one process at a time holds the persistent profile; any other
// instance runs on an in-memory profile of its own.

#include <QString>

#include <functional>

namespace browsing {

// The user's own folders for one engine's data and cache (each engine keeps its own
// formats), never beside the executable. Empty when the user has no usable home.
struct ProfileFolders {
    QString data;
    QString cache;
};
ProfileFolders profileFolders(const QString& engine);

// Earlier versions kept one profile, in the folders named "engine", for whichever engine
// they were built with. An engine whose own folders do not exist yet takes that profile
// over when `isOurs` recognises its data folder and no process holds its lock: its folders
// are renamed to the engine's own, so cookies and logins come along. True when it moved.
bool adoptSharedProfile(const ProfileFolders& own, const std::function<bool(const QString& data)>& isOurs);

// Takes the lock of the persistent profile in `folder` for the rest of the process's life.
// False when another living process holds it. The lock is the kernel's, so a process that
// died, however it died, leaves nothing behind that blocks the next one.
bool lockProfileFolder(const QString& folder);

// Whether this process may use the persistent profile in `folders`: both folders made
// private to the user (0700) and the lock taken. Decided once, kept for the process's life.
bool ownsPersistentProfile(const ProfileFolders& folders);

}  // namespace browsing
