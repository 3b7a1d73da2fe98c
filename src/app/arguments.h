#pragma once
// The command line: a desktop or another program hands the browser one address or file.

#include <QString>
#include <QStringList>

#include <optional>

namespace app {

// The address to open as the first page instead of the home page, given the arguments after
// the program's name and the folder the program was started in: one argument that is an
// address (kept as given, for the engine to read as it reads the address box) or the path
// of a local file (made a file address). None for no argument, several, an option or a blank.
std::optional<QString> startPage(const QStringList& arguments, const QString& workingDirectory);
// The same for main's own arguments and the current folder.
std::optional<QString> startPage(int argc, char** argv);

}  // namespace app
