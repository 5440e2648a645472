/*
 * Runs a layout onto the system printer or into a PDF file. Each entry point first refreshes the
 * settings from the target's page report, which clamps the margins to that geometry. It then opens
 * a painter, builds a canvas in drawPages and calls the layout's drawing callback. The PDF path
 * renders into a memory buffer and mends that buffer's text layer. It then saves the result
 * through QSaveFile, so a failed write does not replace an existing file.
 */
#include "app/print/PrintOutput.h"

#include "app/print/DrawingSurface.h"
#include "app/print/PageCanvas.h"
#include "app/print/PdfTextLayer.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

namespace tavimo::print {

namespace {

// The canvas over a painter on a paged target, set up as a print job sets it.
int drawPages(QPainter& painter, QPagedPaintDevice& device, const PrintSettings& settings,
              const PageDrawing& draw) {
    // The surface's new-page callback starts the next page on the same device, so the layout's
    // newPage calls reach the printer or PDF writer.
    DrawingSurface surface(painter, [&device] { return device.newPage(); });
    PageCanvas canvas;
    canvas.attach(&surface);
    canvas.setDpi(settings.dpi);
    canvas.setPrinting(true);
    // The logical window is the paper minus the margins, in device pixels, matching the settings
    // just refreshed.
    canvas.setWindow(0, 0, settings.printableWidthPixels(), settings.printableHeightPixels());
    canvas.setDeviceSize(settings.paperHeightPixels, settings.paperWidthPixels);
    canvas.setMargins(settings);
    return draw(canvas);
}

} // namespace

PrinterReport reportOf(QPrinter& printer) {
    PrinterReport report;
    report.name = printer.printerName().toStdU16String();
    // printOn sets full-page mode before calling this, so both rectangles share the paper's
    // origin. The differences below are then the unprintable top and left edges.
    const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();
    const QRectF printable = printer.pageRect(QPrinter::Millimeter);
    const QRect printablePx = printer.pageRect(QPrinter::DevicePixel).toRect();
    report.paperHeightPixels = paper.height();
    report.paperWidthPixels = paper.width();
    report.topOffsetPixels = printablePx.top() - paper.top();
    report.leftOffsetPixels = printablePx.left() - paper.left();
    report.printableWidthMm = printable.width();
    report.printableHeightMm = printable.height();
    report.landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    return report;
}

// Zero margins make the whole A4 sheet printable; pdfReport relies on this to leave the offsets at
// zero.
QPageLayout pdfPageLayout(bool landscape) {
    return QPageLayout(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

PrinterReport pdfReport(const QPageLayout& layout, int dpi) {
    PrinterReport report;
    report.name = u"PDF";
    // The offsets stay zero, so refresh derives zero top and left minimum margins for PDF output.
    const QRect full = layout.fullRectPixels(dpi);
    const QSizeF mm = layout.fullRect(QPageLayout::Millimeter).size();
    report.paperHeightPixels = full.height();
    report.paperWidthPixels = full.width();
    report.printableWidthMm = mm.width();
    report.printableHeightMm = mm.height();
    report.landscape = layout.orientation() == QPageLayout::Landscape;
    return report;
}

int printOn(QPrinter& printer, PrintSettings& settings, const PageDrawing& draw) {
    // Full-page mode must be set before reportOf, or pageRect would not measure from the paper's
    // corner.
    printer.setFullPage(true);
    settings.refresh(reportOf(printer));
    QPainter painter;
    // A printer that cannot be started gives -1 and nothing is drawn.
    if (!painter.begin(&printer)) return -1;
    const int pages = drawPages(painter, printer, settings, draw);
    painter.end();
    return pages;
}

int writePdf(const QString& path, const QString& title, PrintSettings& settings, const PageDrawing& draw) {
    const QPageLayout page = pdfPageLayout(settings.landscape);
    settings.refresh(pdfReport(page, kPdfResolution));
    // The PDF goes to memory first so its text layer can be mended before anything reaches the
    // disk.
    QBuffer written;
    written.open(QIODevice::WriteOnly);
    int pages = 0;
    {
        QPdfWriter writer(&written);
        writer.setResolution(kPdfResolution);
        writer.setPageLayout(page);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("タビモ家計簿"));
        QPainter painter;
        // These early returns leave any existing file at `path` untouched.
        if (!painter.begin(&writer)) return -1;
        pages = drawPages(painter, writer, settings, draw);
        if (!painter.end()) return -1;
    }
    const QByteArray pdf = mendTextLayer(written.data());
    QSaveFile file(path);
    // A short write or a failed commit returns -1. An uncommitted QSaveFile discards its temporary
    // file.
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit()) return -1;
    return pages;
}

} // namespace tavimo::print
