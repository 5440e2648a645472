// Running a layout onto a paged target: the system's printer or a PDF file. Both take the paper
// geometry into the print settings first, so that the margins keep within what the target can
// print.
#pragma once

#include "app/print/PrintLayouts.h"
#include "app/print/PrintSettings.h"

#include <QString>

#include <functional>

class QPrinter;
class QPageLayout;

namespace tavimo::print {

// What the printer reports about its page (full-page mode, its own resolution).
PrinterReport reportOf(QPrinter& printer);
// The PDF writer stands in for a printer without unprintable edges at `dpi`.
PrinterReport pdfReport(const QPageLayout& layout, int dpi);
// The page layout of the PDF files: A4, upright or turned.
QPageLayout pdfPageLayout(bool landscape = false);
inline constexpr int kPdfResolution = 600;

// Draws pages onto a canvas set up for the target; returns the pages drawn.
using PageDrawing = std::function<int(PageCanvas&)>;

// Prints on `printer` (already set up by the print dialog). Returns the pages drawn, or -1 when
// the printer could not be started.
int printOn(QPrinter& printer, PrintSettings& settings, const PageDrawing& draw);
// Writes the pages to a PDF file titled `title`. Returns the pages written, or -1 when the file
// could not be written.
int writePdf(const QString& path, const QString& title, PrintSettings& settings, const PageDrawing& draw);

} // namespace tavimo::print
