#pragma once
#include "browsing/webview.h"

#include <QString>

#include <optional>

namespace app {
// What the start settles before either toolkit starts: the program's folders (made the
// current one) and the user's choices the engine starts with. run() does it too, once.
void prepare();

// The program from start to the end of its event loop; returns the exit code.
// startPage, when given, is opened instead of the home page.
int run(const browsing::WebViewFactory& webViewFactory, const std::optional<QString>& startPage = std::nullopt);
}
