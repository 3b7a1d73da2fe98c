#pragma once
// The page shown in place of one that could not be loaded: which address failed and why, in
// words a user understands, what to try, and that 刷新 tries again; in the window's colours.

#include "browsing/page/port.h"

#include <QString>

namespace browsing::page {

// The window's look, for the page to match it.
struct Look {
    QString background = QStringLiteral("#ffffff");
    QString text = QStringLiteral("#000000");
    QString accent = QStringLiteral("#3c78b4");   // the title bar
    QString onAccent = QStringLiteral("#ffffff");  // text on it
};

// The page for `address`, which failed for `why`: HTML titled with the site (or the file)
// that failed, everything the address holds shown as text.
QString errorPage(const QString& address, LoadFailure why, const Look& look);

// What went wrong and what to try, for `host` (a file's path, for a file).
struct Explanation {
    QString what;
    QString tryThis;
};
Explanation explain(LoadFailure why, const QString& host);

}  // namespace browsing::page
