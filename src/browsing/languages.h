#pragma once
// The languages pages are asked in. A browser with a Chinese interface asks for Simplified
// Chinese first, whatever the system's locale, then the user's own language where it
// differs; and text a page does not mark with a language is drawn with Simplified Chinese
// glyph shapes.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace browsing {

// The languages as language tags, most wanted first, from the system's own (its locale's
// languages as Qt names them, "en-US", "en_US", "C"); only valid tags are kept.
QStringList pageLanguages(const QStringList& system);
// The languages as an Accept-Language header: "zh-CN,en-US;q=0.9".
QByteArray acceptLanguage(const QStringList& languages);
// The system's languages as Qt reads them from the environment.
QStringList systemLanguages();

// Text with no language mark in Simplified Chinese shapes: fontconfig's default language,
// which both toolkits and the engine's processes read, unless the user named one. Call
// before either toolkit starts.
void preferSimplifiedChineseShapes();

}  // namespace browsing
