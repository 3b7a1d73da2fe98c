#pragma once
// Printing what the page shows: the engine's print operation lays the page out as a PDF on
// the paper chosen in Qt's dialogs, then its pages are painted onto the printer (or,
// printing to a file, the PDF itself is the file).

#include <QByteArray>
#include <QString>

class QPageLayout;
class QPrinter;
typedef struct _WebKitWebView WebKitWebView;

namespace browsing::webkitgtk::printing {

// The page laid out for `layout`'s paper, orientation and margins, written to `pdfPath`;
// waits for the engine. False when it failed.
bool toPdf(WebKitWebView* view, const QPageLayout& layout, const QString& pdfPath);
// Paints the pages of a PDF onto `printer`, one page each; the number painted.
int paintPdf(const QString& pdfPath, QPrinter* printer);
// The page as a PDF; empty when it failed.
QByteArray pdf(WebKitWebView* view, const QPageLayout& layout);
// The page painted onto `printer` as its dialog set it up.
bool paint(WebKitWebView* view, QPrinter& printer);

}  // namespace browsing::webkitgtk::printing
