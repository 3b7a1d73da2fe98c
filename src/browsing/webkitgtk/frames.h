#pragma once
// The engine tells the program of its main frame's loads only. A script of ours runs in
// every other frame, in a world of its own that the page's scripts cannot reach, and
// reports when that frame's document is committed and when it is complete.

#include <QString>

#include <optional>

namespace browsing::webkitgtk::frames {

// The name of the message handler the script reports to, in the world `kWorld`.
inline constexpr char kHandler[] = "sorvaneFrame";
inline constexpr char kWorld[] = "sorvane";

// The script, run at the start of every frame's document.
const char* script();

struct Report {
    enum Kind { Committed, Complete } kind;
    QString address;
};

// A message from the script: "committed <address>" or "complete <address>"; anything
// else is not ours and is dropped.
std::optional<Report> parse(const QString& message);

}  // namespace browsing::webkitgtk::frames
