// Filter lists, any bytes: parsing ends, WebKit's JSON is a well-formed array of at most
// the limit per filter with ASCII url-filters, and the matcher built from the rules answers
// for an address and a page made of the same bytes.
#include "check.h"
#include "browsing/filters/matcher.h"
#include "browsing/filters/webkit.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const filters::Ruleset rules = filters::parse({{QStringLiteral("fuzz.txt"), bytes}}, {nullptr, 0});

    constexpr int kMax = 40;
    const filters::WebKitRules webkit = filters::toWebKit(rules, kMax);
    for (const QByteArray& filter : webkit.filters) {
        QJsonParseError error;
        const QJsonDocument json = QJsonDocument::fromJson(filter, &error);
        FUZZ_REQUIRE(error.error == QJsonParseError::NoError && json.isArray());
        FUZZ_REQUIRE(!json.array().isEmpty() && json.array().size() <= kMax);
        for (const QJsonValue& rule : json.array()) {
            const QString urlFilter = rule.toObject().value(QStringLiteral("trigger")).toObject().value(QStringLiteral("url-filter")).toString();
            FUZZ_REQUIRE(!urlFilter.isEmpty());
            for (QChar c : urlFilter)
                FUZZ_REQUIRE(c.unicode() >= 0x20 && c.unicode() < 0x7f);
        }
    }

    const filters::Matcher matcher(rules, filters::Suffixes::fromText("com\nco.uk\n*.ck\n!www.ck\n"));
    const QString text = QString::fromUtf8(bytes.left(200));
    const QUrl address(QStringLiteral("https://ads.example.com/") + text);
    const QUrl page(QStringLiteral("https://") + text.left(30) + QStringLiteral(".example.co.uk/"));
    for (const filters::Type type : {filters::Script, filters::Document, filters::Popup})
        (void)matcher.blocks({address, page, type});
    (void)matcher.styleSheet(page);
    return 0;
}
