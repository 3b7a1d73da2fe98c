#pragma once
// The page on WebKitGTK: a GTK widget shown inside the Qt window, behind the page core.

#include "browsing/webview.h"

namespace browsing::webkitgtk {

// Both toolkits on X11 and GTK started, before the application object exists; GTK's scale
// made Qt's once it does.
void beforeApplication();
void afterApplication();

// Creates the page core on the engine's views; they share one engine context and its
// persistent profile.
WebViewFactory factory();

}  // namespace browsing::webkitgtk
