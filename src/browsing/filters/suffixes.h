#pragma once
// Which part of a host name is its site ("registrable domain"): the public suffix list's
// answer, so that a.example.co.uk and b.example.co.uk are one site and example.co.uk and
// other.co.uk two. Decides what a filter's `third-party` means.

#include <QString>

#include <string>
#include <string_view>
#include <unordered_set>

namespace filters {

class Suffixes {
public:
    // No list: a site is the last two labels of a name.
    Suffixes() = default;
    // The list's text (one rule a line, `//` comments, `*.` wildcards, `!` exceptions).
    static Suffixes fromText(const QByteArray& text);
    // The list as the distribution ships it (the publicsuffix package, or the copy in the
    // webext-ublock-origin packages); none when neither is there.
    static Suffixes fromSystem();

    // The site of a lower-case host name; an IP address is its own site.
    QString site(const QString& host) const;
    bool empty() const { return m_rules.empty(); }

private:
    // Looked up by the tails of a name without copying them.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    using Set = std::unordered_set<std::string, Hash, std::equal_to<>>;
    Set m_rules;
    Set m_wildcards;  // "ck" for "*.ck"
    Set m_exceptions;  // "www.ck" for "!www.ck"
};

}  // namespace filters
