#pragma once
#include "browsing/webview.h"

#include <QString>

#include <optional>

namespace app {
// The program from start to the end of its event loop; returns the exit code.
// startPage, when given, is opened instead of the home page.
int run(const browsing::WebViewFactory& webViewFactory, const std::optional<QString>& startPage = std::nullopt);
}
