#pragma once
// The engine's side of the page's context menu: what was clicked, which items it can carry
// out, and carrying one out on what was clicked.

#include "browsing/page/contextmenu.h"

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitHitTestResult WebKitHitTestResult;

namespace browsing::webkitgtk::contextmenu {

page::MenuTarget targetOf(WebKitHitTestResult* hit);
bool offers(page::MenuItem item);
// Carries out `item` on `hit`, the engine's answer for the last menu.
void run(page::MenuItem item, WebKitWebView* view, WebKitHitTestResult* hit);

}  // namespace browsing::webkitgtk::contextmenu
