#pragma once
// Events 0, 1 and 5 come for every frame of a page, each with that frame's address. An
// engine that reports loads of the main frame only learns of the others from a script it
// runs in every frame: on each sub-frame's new document it reports "committed", and when
// that document has loaded, "complete". The script speaks through a console message that
// starts with a prefix of its own, which pages cannot know; these are the engine-neutral
// halves of that channel.

#include <QString>

#include <optional>

namespace browsing::frames {

struct Report {
    enum Kind { Committed, Complete };
    Kind kind;
    QString address;  // the frame's address in the form the address box shows
};

// A prefix for one run's reports, random, of letters and digits only.
QString newPrefix();

// The script to run in every frame at the creation of each document; it does nothing in
// the main frame. prefix as from newPrefix; send is the script function each report is
// passed to (an engine that hears no console messages names its message handler here).
QString reportingScript(const QString& prefix, const QString& send = QStringLiteral("console.log"));

// The report a console message carries, or nothing when it is not one of ours.
std::optional<Report> parse(const QString& message, const QString& prefix);

}  // namespace browsing::frames
