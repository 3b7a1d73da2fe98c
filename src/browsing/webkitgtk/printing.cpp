/*
 * Prints a web view to paper or to PDF bytes, going through a PDF file in every case. toPdf sets
 * GTK's file printer to write PDF to a file URI, turns the Qt page layout into a GTK page setup,
 * runs the WebKit print operation, and blocks in a local event loop until it reports back.
 * paintPdf opens that file with Poppler, rasterises each page through cairo and draws it over the
 * printer's whole paper. pdf and paint wrap the two in a QTemporaryDir, which deletes the file
 * when they return, so the PDF exists only for the length of the call.
 */
#include "browsing/webkitgtk/printing.h"

#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QUrl>

#include <cairo.h>
#include <gtk/gtk.h>
#include <poppler.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cmath>

namespace browsing::webkitgtk::printing {
namespace {

// The engine lays the page out on the paper, orientation and margins chosen in our dialogs.
GtkPageSetup* pageSetupOf(const QPageLayout& layout)
{
    // Everything is passed in millimetres, so the GTK side sees exactly the paper size Qt's dialog
    // chose, as a custom size rather than a named one.
    const QSizeF paper = layout.pageSize().size(QPageSize::Millimeter);
    GtkPageSetup* setup = gtk_page_setup_new();
    GtkPaperSize* size = gtk_paper_size_new_custom("sorvane", "sorvane", paper.width(), paper.height(), GTK_UNIT_MM);
    gtk_page_setup_set_paper_size(setup, size);
    gtk_paper_size_free(size);
    gtk_page_setup_set_orientation(setup, layout.orientation() == QPageLayout::Landscape
                                              ? GTK_PAGE_ORIENTATION_LANDSCAPE
                                              : GTK_PAGE_ORIENTATION_PORTRAIT);
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    gtk_page_setup_set_top_margin(setup, margins.top(), GTK_UNIT_MM);
    gtk_page_setup_set_bottom_margin(setup, margins.bottom(), GTK_UNIT_MM);
    gtk_page_setup_set_left_margin(setup, margins.left(), GTK_UNIT_MM);
    gtk_page_setup_set_right_margin(setup, margins.right(), GTK_UNIT_MM);
    // The setup is a new object; the caller must unref it, as toPdf does once the operation has
    // it.
    return setup;
}

// Shared by toPdf and both signal handlers through the user-data pointer; ok holds whatever the
// last signal set.
struct Wait {
    QEventLoop loop;
    bool ok = false;
};

}  // namespace

bool toPdf(WebKitWebView* view, const QPageLayout& layout, const QString& pdfPath)
{
    GtkPrintSettings* settings = gtk_print_settings_new();
    // GTK's file printer, by the name GTK gives it in the user's language.
    gtk_print_settings_set_printer(settings, g_dgettext("gtk30", "Print to File"));
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI,
                           QUrl::fromLocalFile(pdfPath).toEncoded().constData());
    GtkPageSetup* setup = pageSetupOf(layout);
    WebKitPrintOperation* operation = webkit_print_operation_new(view);
    webkit_print_operation_set_print_settings(operation, settings);
    webkit_print_operation_set_page_setup(operation, setup);
    g_object_unref(settings);
    g_object_unref(setup);

    // The engine prints on its own time; the dialog that asked waits for it.
    Wait wait;
    // The unary plus turns each captureless lambda into a plain function pointer, which G_CALLBACK
    // needs; &wait comes back as the last argument.
    g_signal_connect(operation, "finished", G_CALLBACK(+[](WebKitPrintOperation*, Wait* w) {
                         w->ok = true;
                         w->loop.quit();
                     }),
                     &wait);
    g_signal_connect(operation, "failed", G_CALLBACK(+[](WebKitPrintOperation*, GError*, Wait* w) {
                         // Since "finished" then sets ok to true, ok alone cannot tell a failure,
                         // which is why the result also checks the file.
                         w->ok = false;
                         w->loop.quit();
                     }),
                     &wait);
    webkit_print_operation_print(operation);
    // Blocks here, running a nested loop, until one of the handlers quits it.
    wait.loop.exec();
    // Disconnected before wait leaves scope, so no later signal can reach the dead stack object.
    g_signal_handlers_disconnect_by_data(operation, &wait);
    g_object_unref(operation);
    // "finished" also follows "failed"; the file tells.
    return wait.ok && QFile(pdfPath).size() > 0;
}

int paintPdf(const QString& pdfPath, QPrinter* printer)
{
    GError* error = nullptr;
    const QByteArray uri = QUrl::fromLocalFile(pdfPath).toEncoded();
    // Poppler takes a URI, not a path; the null argument is the password.
    PopplerDocument* document = poppler_document_new_from_file(uri.constData(), nullptr, &error);
    if (!document) {
        if (error)
            g_error_free(error);
        // Zero pages painted is what paint() treats as failure.
        return 0;
    }
    // The pages fill the paper as the engine laid them out; our margins are already in them.
    printer->setFullPage(true);
    QPainter painter;
    const int pages = poppler_document_get_n_pages(document);
    // Capped at 300 dpi: a 600 dpi printer still gets 300, so an A4 page (595×842 pt) gives scale
    // 300/72 and 2480×3509 pixels after rounding up.
    const double dpi = std::min(printer->resolution(), 300);
    int painted = 0;
    for (int i = 0; i < pages; ++i) {
        PopplerPage* page = poppler_document_get_page(document, i);
        double width = 0;
        double height = 0;
        poppler_page_get_size(page, &width, &height);  // in points
        const double scale = dpi / 72.0;
        // At least one pixel each way, so a zero-sized page still yields a valid image.
        const int w = std::max(1, static_cast<int>(std::ceil(width * scale)));
        const int h = std::max(1, static_cast<int>(std::ceil(height * scale)));
        QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
        // White first, so areas the PDF leaves transparent print as paper rather than black.
        image.fill(Qt::white);
        // Cairo draws straight into the QImage's buffer with Qt's own row stride; premultiplied
        // ARGB32 in Qt matches cairo's ARGB32.
        cairo_surface_t* surface = cairo_image_surface_create_for_data(image.bits(), CAIRO_FORMAT_ARGB32, w, h,
                                                                       static_cast<int>(image.bytesPerLine()));
        cairo_t* cairo = cairo_create(surface);
        cairo_scale(cairo, scale, scale);
        poppler_page_render_for_printing(page, cairo);
        cairo_destroy(cairo);
        // The surface only borrows the image's memory, so destroying it leaves the image intact.
        cairo_surface_destroy(surface);
        g_object_unref(page);

        // The first page begins the painter, which starts the print job; each later one asks for a
        // new sheet. Either failing stops the loop, and painted counts only pages actually drawn.
        if (painted == 0 ? !painter.begin(printer) : !printer->newPage())
            break;
        // The image is stretched over the whole paper in device pixels.
        const QRectF target = printer->paperRect(QPrinter::DevicePixel);
        painter.drawImage(target, image);
        ++painted;
    }
    // Ending the painter finishes the print job; it is skipped when no page was ever begun.
    if (painter.isActive())
        painter.end();
    g_object_unref(document);
    return painted;
}

QByteArray pdf(WebKitWebView* view, const QPageLayout& layout)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("page.pdf"));
    if (!folder.isValid() || !toPdf(view, layout, path))
        return {};
    QFile file(path);
    // Read before returning, while the temporary folder and its file still exist.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool paint(WebKitWebView* view, QPrinter& printer)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("page.pdf"));
    // Short-circuits: no print job starts unless the PDF was written.
    return folder.isValid() && toPdf(view, printer.pageLayout(), path) && paintPdf(path, &printer) > 0;
}

}  // namespace browsing::webkitgtk::printing
