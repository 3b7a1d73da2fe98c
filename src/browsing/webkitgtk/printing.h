#pragma once
// Printing what the page shows, with the program's own print, preview and page setup
// dialogs: the engine's print operation lays the page out as a PDF on the paper chosen,
// then its pages go to the printer (or, printing to a file, the PDF itself does).

#include <QString>

class QPrinter;
typedef struct _WebKitWebView WebKitWebView;

namespace browsing::webkitgtk::printing {

// The page laid out for `printer`'s paper, orientation and margins, written to `pdfPath`;
// waits for the engine. False when it failed.
bool toPdf(WebKitWebView* view, const QPrinter& printer, const QString& pdfPath);
// Paints the pages of a PDF onto `printer`, one page each; the number painted.
int paintPdf(const QString& pdfPath, QPrinter* printer);
// The page to `printer` as its dialog set it up.
bool print(WebKitWebView* view, QPrinter* printer);

}  // namespace browsing::webkitgtk::printing
