#pragma once
// The page on Qt WebEngine, behind the page core.

#include "browsing/webview.h"

namespace browsing::webengine {

// What the engine needs before the application object exists, and once it does.
void beforeApplication();
void afterApplication();

// Creates the page core on the engine's views; they share one persistent profile under the
// user's data folder.
WebViewFactory factory();

}  // namespace browsing::webengine
