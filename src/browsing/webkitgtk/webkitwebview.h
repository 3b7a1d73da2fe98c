#pragma once
// The web view on WebKitGTK, a GTK widget shown inside the Qt window. All engine wiring is
// in GtkWebView::wire().

#include "browsing/webview.h"

#include <QByteArray>

namespace browsing::webkitgtk {

// Both toolkits on X11 and GTK started, before the application object exists; GTK's scale
// made Qt's once it does.
void beforeApplication();
void afterApplication();

// The address as the engine takes it (UTF-8): one with a scheme as it is written, a bare
// name with the scheme a user means by it.
QByteArray engineAddress(const QString& address);

// Creates the engine's views; they share one engine context and its persistent profile.
WebViewFactory factory();

}  // namespace browsing::webkitgtk
