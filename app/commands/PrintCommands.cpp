/*
 * Makes the print, preview, print-settings and PDF actions and carries them out for whatever
 * layout the shownLayout_ chooser reports for the current page. Each command first asks
 * layoutToPrint() and then draws through a PageDrawing that reads the ledger and the book's
 * current date at drawing time. The PrintSettings kept in settings_ are shared by all commands:
 * printing orients the printer from them, preview refreshes them from the current printer or PDF
 * page, and the settings dialog replaces them only when accepted. Without any installed printer,
 * the settings work against the PDF page.
 */
#include "app/commands/PrintCommands.h"

#include "app/dialogs/PrintPreviewWindow.h"
#include "app/dialogs/PrintSettingsDialog.h"
#include "app/pages/PageHost.h"
#include "app/print/PageCanvas.h"
#include "app/print/PrintOutput.h"
#include "app/shell/BookSession.h"
#include "app/shell/Prompts.h"
#include "app/shell/QtText.h"
#include "foundation/MsgBox.h"
#include "ledger/ExportTarget.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace tavimo {

namespace {

// The caption of the messages that report how a print job ended.
constexpr char16_t kJobCaption[] = u"印刷ジョブ";

bool hasPrinter() {
    return !QPrinterInfo::availablePrinters().isEmpty();
}

// The printer turned as the settings say, so that a page chosen landscape stays so.
void orient(QPrinter& printer, const print::PrintSettings& settings) {
    printer.setPageOrientation(settings.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

// What the preview and the settings dialog show without a print job: the default printer, or
// the PDF page when the system has no printer; either turned as the settings say.
print::PrinterReport currentPrinterReport(QPrinter& printer, const print::PrintSettings& settings) {
    // With no printer, the report comes from the PDF page layout at the PDF resolution, and the
    // QPrinter passed in is left untouched.
    if (!hasPrinter())
        return print::pdfReport(print::pdfPageLayout(settings.landscape), print::kPdfResolution);
    printer.setFullPage(true);
    orient(printer, settings);
    return print::reportOf(printer);
}

// The layout drawn for the book's current date as it is when the pages are drawn.
print::PageDrawing drawing(print::PrintLayout layout, BookSession& book) {
    // The book is captured by reference and its date is read on each call, so every page is drawn
    // for the date current at that moment, and the drawing must not outlive the book.
    return [layout, &book](print::PageCanvas& canvas) {
        return print::drawLayout(layout, book.ledger(), book.currentDate(), canvas);
    };
}

} // namespace

PrintCommands::PrintCommands(PageHost& host, QWidget* window, LayoutChooser shownLayout)
    : QObject(window), host_(host), window_(window), shownLayout_(std::move(shownLayout)) {
    setObjectName(QStringLiteral("printCommands"));
    auto make = [this](QAction*& action, const char* name, const QString& caption, const QString& plain,
                       void (PrintCommands::*slot)()) {
        action = new QAction(caption, window_);
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(plain);
        connect(action, &QAction::triggered, this, slot);
    };
    make(printAction, "printAction", QStringLiteral("印刷(&P)"), QStringLiteral("印刷"),
         &PrintCommands::print);
    make(printPreviewAction, "printPreviewAction", QStringLiteral("印刷プレビュー(&V)"),
         QStringLiteral("印刷プレビュー"), &PrintCommands::preview);
    make(printSettingsAction, "printSettingsAction", QStringLiteral("印刷設定(&T)"),
         QStringLiteral("印刷設定"), &PrintCommands::editSettings);
    make(exportPdfAction, "exportPdfAction", QStringLiteral("PDFに出力(&D)"), QStringLiteral("PDFに出力"),
         &PrintCommands::exportPdf);
    printAction->setShortcut(QKeySequence::Print);
}

PrintCommands* PrintCommands::of(const PageHost& host) {
    QAction* print = host.action(QStringLiteral("printAction"));
    // The actions are children of the window, so the print action's parent leads back to the
    // window, whose direct child named printCommands is this object; without that action the
    // result is null.
    QObject* window = print ? print->parent() : nullptr;
    return window ? window->findChild<PrintCommands*>(QStringLiteral("printCommands"),
                                                      Qt::FindDirectChildrenOnly)
                  : nullptr;
}

void PrintCommands::fillMenu(QMenu* menu) const {
    menu->addAction(printAction);
    menu->addAction(printPreviewAction);
    menu->addAction(printSettingsAction);
    menu->addAction(exportPdfAction);
}

void PrintCommands::updateEnabling() {
    const bool writable = host_.book() && !host_.book()->isReadOnly();
    // The settings action is not touched here, so print settings stay reachable without a layout
    // or a writable book.
    const bool printable = writable && layoutToPrint().has_value();
    for (QAction* action : {printAction, printPreviewAction, exportPdfAction})
        action->setEnabled(printable);
}

std::optional<print::PrintLayout> PrintCommands::layoutToPrint() const {
    if (!host_.book() || !shownLayout_) return std::nullopt;
    const std::optional<print::PrintLayout> layout = shownLayout_();
    return layout;
}

void PrintCommands::print() {
    const auto layout = layoutToPrint();
    if (!layout) return;
    if (!hasPrinter()) {
        MsgBox(u"現在、印刷できません。");
        return;
    }
    BookSession& book = *host_.book();
    QPrinter printer(QPrinter::HighResolution);
    orient(printer, settings_);
    printer.setDocName(
        QString::fromStdU16String(print::documentTitle(*layout, book.ledger(), book.currentDate())));
    QPrintDialog dialog(&printer, window_);
    if (dialog.exec() != QDialog::Accepted) return;
    // A negative result from printOn means nothing could be printed.
    if (print::printOn(printer, settings_, drawing(*layout, book)) < 0) {
        MsgBox(u"現在、印刷できません。");
        return;
    }
    // A printer left in the Aborted state is reported as interrupted; any other job is reported as
    // finished.
    if (printer.printerState() == QPrinter::Aborted)
        MsgBox(u"印刷を中断しました。", kJobCaption);
    else
        MsgBox(u"印刷が終了しました。", kJobCaption);
}

bool PrintCommands::runSettingsDialog(print::PrintSettings& settings) {
    QPrinter printer(QPrinter::HighResolution);
    const print::PrinterReport current = currentPrinterReport(printer, settings);
    // Without a printer the page setup chooses the PDF page's orientation.
    if (!hasPrinter()) printer.setOutputFormat(QPrinter::PdfFormat);
    orient(printer, settings);
    PrintSettingsDialog::PrinterSetup setup =
        [&printer](QWidget* parent) -> std::optional<print::PrinterReport> {
        QPageSetupDialog dialog(&printer, parent);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        // A PDF-format printer reports the PDF page in the orientation just chosen, instead of the
        // printer's own report.
        if (printer.outputFormat() == QPrinter::PdfFormat)
            return print::pdfReport(
                print::pdfPageLayout(printer.pageLayout().orientation() == QPageLayout::Landscape),
                print::kPdfResolution);
        return print::reportOf(printer);
    };
    PrintSettingsDialog dialog(settings, current, setup, window_);
    if (dialog.exec() != QDialog::Accepted) return false;
    // The caller's settings change only when the dialog is accepted; a cancelled dialog leaves
    // them as they were and returns false.
    settings = dialog.settings();
    return true;
}

void PrintCommands::editSettings() {
    runSettingsDialog(settings_);
}

void PrintCommands::preview() {
    const auto layout = layoutToPrint();
    if (!layout) return;
    QPrinter printer(QPrinter::HighResolution);
    // Each preview starts from the printer or PDF page available now, so settings_ match the
    // output the preview will show.
    settings_.refresh(currentPrinterReport(printer, settings_));
    BookSession& book = *host_.book();
    PrintPreviewWindow::Actions actions;
    actions.draw = drawing(*layout, book);
    actions.settingsDialog = [this](print::PrintSettings& s) { return runSettingsDialog(s); };
    // Printing from the preview goes through print(), with its own printer dialog and messages.
    actions.print = [this] { print(); };
    PrintPreviewWindow window(settings_, actions, window_);
    window.setFont(window_->font());
    window.setWindowState(Qt::WindowMaximized);
    // exec() keeps the preview modal until it is closed.
    window.exec();
}

void PrintCommands::exportPdf() {
    const auto layout = layoutToPrint();
    if (!layout) return;
    BookSession& book = *host_.book();
    const QString title =
        QString::fromStdU16String(print::documentTitle(*layout, book.ledger(), book.currentDate()));
    const QString path =
        prompts().saveFile(window_, QStringLiteral("PDFに出力"), book.folder(),
                           title + QStringLiteral(".pdf"), QStringLiteral("PDFファイル (*.pdf)|*.pdf"), true);
    if (path.isEmpty()) return;
    if (!mayExportTo(book.ledger(), toMString(path))) {
        MsgBox(MString(kExportTargetRefused).append(toMString(path)));
        return;
    }
    // A copy is handed to writePdf, so settings_ are left as they are.
    print::PrintSettings settings = settings_;
    if (print::writePdf(path, title, settings, drawing(*layout, book)) < 0)
        MsgBox(toMString(QStringLiteral("PDFファイルを作成できませんでした。\n\n") + path));
}

} // namespace tavimo
