// Printing, its preview and the page setup, with Qt's dialogs on either engine: the engine
// lays the page out, on paper or as a PDF.
#include "browsing/page/dialogs.h"
#include "browsing/page/page.h"
#include "common/files.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace browsing::page {

QPrinter& Page::printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void Page::print()
{
    QPrintDialog dialog(&printer(), m_box->window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    QPrinter& chosen = printer();
    bool printed = false;
    if (chosen.outputFormat() == QPrinter::PdfFormat && !chosen.outputFileName().isEmpty()) {
        // Printing to a file: the engine's own PDF, its text kept as text.
        const QByteArray pdf = m_port->printToPdf(chosen.pageLayout(), chosen.pageRanges());
        printed = !pdf.isEmpty() && files::writeAll(chosen.outputFileName(), pdf);
    } else {
        printed = m_port->printTo(chosen);
    }
    if (!printed)
        dialogs::tell(m_box->window(), QStringLiteral("打印"), QStringLiteral("无法打印这个网页。"), QMessageBox::Warning);
}

void Page::printPreview()
{
    QPrintPreviewDialog dialog(&printer(), m_box->window());
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [this](QPrinter* target) { m_port->printTo(*target); });
    dialog.exec();
}

void Page::pageSetup()
{
    QPageSetupDialog dialog(&printer(), m_box->window());
    dialog.exec();
}

}  // namespace browsing::page
