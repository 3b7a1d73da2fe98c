#include "browsing/languages.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace browsing {
namespace {

const QString kChinese = QStringLiteral("zh-CN");

// A language tag as BCP 47 writes it ("en-US"), or nothing for a name that is none ("C",
// "POSIX", "en_US.UTF-8@euro" is cut to "en-US").
QString tagOf(QString name)
{
    name = name.section(u'.', 0, 0).section(u'@', 0, 0).replace(u'_', u'-');
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z]{2,3}(-[A-Za-z0-9]{2,8})*$"));
    if (!valid.match(name).hasMatch())
        return {};
    QStringList parts = name.split(u'-');
    parts[0] = parts[0].toLower();
    for (qsizetype i = 1; i < parts.size(); ++i)
        parts[i] = parts[i].size() == 2 ? parts[i].toUpper() : parts[i];
    return parts.join(u'-');
}

}  // namespace

QStringList pageLanguages(const QStringList& system)
{
    QStringList languages {kChinese};
    for (const QString& name : system) {
        const QString tag = tagOf(name);
        if (!tag.isEmpty()) {
            if (tag.compare(kChinese, Qt::CaseInsensitive) != 0)
                languages.append(tag);
            break;  // the user's own language is the first the system names
        }
    }
    return languages;
}

QByteArray acceptLanguage(const QStringList& languages)
{
    QByteArray header;
    for (qsizetype i = 0; i < languages.size(); ++i) {
        if (i > 0)
            header += ',';
        header += languages.at(i).toLatin1();
        if (i > 0)
            header += ";q=0." + QByteArray::number(std::max<qsizetype>(1, 10 - i));
    }
    return header;
}

QStringList systemLanguages()
{
    const QLocale system = QLocale::system();
    QStringList names = system.uiLanguages();
    names.append(system.name());
    return names;
}

void preferSimplifiedChineseShapes()
{
    if (!qEnvironmentVariableIsSet("FC_LANG"))
        qputenv("FC_LANG", "zh-cn");
}

}  // namespace browsing
