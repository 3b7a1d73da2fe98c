/*
 * Reads public suffix list text into three sets of names, plain rules, wildcard parents and
 * exceptions, or reads the first of two system list files that can be read. site() then tries a
 * host's tails from the longest down. The first tail that is an exception, a plain rule, or one
 * label under a wildcard fixes how many trailing labels form the suffix, and the site is that
 * suffix plus one more label.
 */
#include "browsing/filters/suffixes.h"

#include "platform/fileio.h"

#include <QByteArray>
#include <QList>
#include <QUrl>

namespace filters {

Suffixes Suffixes::fromText(const QByteArray& text)
{
    Suffixes suffixes;
    for (QByteArray line : text.split('\n')) {
        line = line.trimmed();
        // Only the text before the first space is the rule, so anything after it on the line is
        // dropped.
        const qsizetype space = line.indexOf(' ');
        if (space >= 0)
            line.truncate(space);
        if (line.isEmpty() || line.startsWith("//"))
            continue;
        // Names outside ASCII are kept in the form addresses carry them in.
        QByteArray name = line;
        bool exception = false, wildcard = false;
        if (name.startsWith('!')) {
            exception = true;
            name.remove(0, 1);
        } else if (name.startsWith("*.")) {
            wildcard = true;
            name.remove(0, 2);
        }
        // A name that toAce cannot convert comes back empty and is skipped below.
        name = QUrl::toAce(QString::fromUtf8(name)).toLower();
        if (name.isEmpty())
            continue;
        auto& into = exception ? suffixes.m_exceptions : wildcard ? suffixes.m_wildcards : suffixes.m_rules;
        into.insert(name.toStdString());
    }
    return suffixes;
}

Suffixes Suffixes::fromSystem()
{
    for (const char* path : {
             "/usr/share/publicsuffix/public_suffix_list.dat",
             "/usr/share/chromium/extensions/ublock-origin/assets/thirdparties/publicsuffix.org/list/effective_tld_names.dat",
         }) {
        const platform::FileBytes file = platform::readFile(path, 8u << 20);
        if (file.read())
            return fromText(QByteArray(file.bytes.data(), qsizetype(file.bytes.size())));
    }
    return {};
}

QString Suffixes::site(const QString& host) const
{
    // A bracketed IPv6 literal and an empty host are returned unchanged.
    if (host.startsWith(u'[') || host.isEmpty())
        return host;
    bool numeric = true;
    for (QChar c : host)
        numeric = numeric && (c.isDigit() || c == u'.');
    if (numeric)
        return host;
    const std::string owned = host.toStdString();
    const std::string_view name(owned);
    // Label starts, from the first label to the last.
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 0; i < name.size(); ++i)
        if (name[i] == '.')
            starts.push_back(i + 1);
    std::size_t suffixLabels = 1;  // the last label is a suffix when the list says nothing
    if (!m_rules.empty()) {
        // With "co.uk" as a rule, the tails "a.example.co.uk" and "example.co.uk" miss and "co.uk"
        // hits at i = 2, so suffixLabels = 4 - 2 = 2.
        for (std::size_t i = 0; i < starts.size(); ++i) {
            const std::string_view candidate = name.substr(starts[i]);
            const std::size_t labels = starts.size() - i;
            if (m_exceptions.contains(candidate)) {
                suffixLabels = labels - 1;
                break;
            }
            if (m_rules.contains(candidate)) {
                suffixLabels = labels;
                break;
            }
            if (i + 1 < starts.size() && m_wildcards.contains(name.substr(starts[i + 1]))) {
                suffixLabels = labels;
                break;
            }
        }
    }
    // A host that is all suffix, or no longer than it, is its own site.
    if (suffixLabels >= starts.size())
        return host;
    // In the co.uk example this is starts[4 - 2 - 1] = starts[1] = 2, giving "example.co.uk".
    return host.mid(qsizetype(starts[starts.size() - suffixLabels - 1]));
}

}  // namespace filters
