#pragma once
// The settings file: section "SZ" of program directory + "/浏览器.ini". Nothing is held in
// memory; every read and write goes to the file at the moment it is needed.

#include <QString>

#include <optional>

namespace browsing { class WebView; }

namespace settings {

QString filePath();
QString read(const QString& key, const QString& defaultValue);
void write(const QString& key, const QString& value);

// The integer of a stored level: leading blanks skipped, one sign, digits up to the first
// non-digit; full-width digits, signs and blanks count as their ASCII forms; no digits give 0.
int parseLevel(const QString& text);

// Sets the view's text size and stores the level; gives the level whose menu item (of five,
// level 0 first) is to be the checked one. A level outside 0..4 changes nothing and gives none.
std::optional<int> applyTextSize(int level, browsing::WebView& view);
// Start-up: applies the stored level ("2" when none is stored); an unusable one changes nothing.
std::optional<int> restoreTextSize(browsing::WebView& view);
void openHomePage(browsing::WebView& view);
void homePageCommand();
void markShutdown();

// Whether ads and trackers are blocked: unless the settings file turns it off ("gg" = "0").
bool blockingAds();

// The favourites panel's state: hidden only when stored so exactly.
bool panelHidden();
void setPanelHidden(bool hidden);

}  // namespace settings
