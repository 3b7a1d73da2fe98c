#include "app/arguments.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace app {

std::optional<QString> startPage(const QStringList& arguments, const QString& workingDirectory)
{
    if (arguments.size() != 1)
        return std::nullopt;
    const QString& argument = arguments.constFirst();
    if (argument.trimmed().isEmpty() || argument.startsWith(u'-'))
        return std::nullopt;

    // A file that is there is meant as a file, even when its name could pass for an address;
    // so is anything written as a path, there or not (the engine then says it is missing).
    const QString path = QDir(workingDirectory).absoluteFilePath(argument);
    const bool writtenAsPath = argument.startsWith(u'/') || argument.startsWith(QLatin1String("./"))
                               || argument.startsWith(QLatin1String("../"));
    if (writtenAsPath || QFileInfo::exists(path))
        return QUrl::fromLocalFile(QDir::cleanPath(path)).toString(QUrl::FullyEncoded);
    return argument;
}

std::optional<QString> startPage(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QFile::decodeName(argv[i]));
    return startPage(arguments, QDir::currentPath());
}

}  // namespace app
