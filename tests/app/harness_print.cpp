// Not a test: writes the day book of one date of a book to a PDF file, to look at the printed
// page as a picture (pdftoppm -png). Usage: harness_print BOOK.tdb YYYY-MM-DD OUT.pdf
// [calendar|plans|summary6|summary12|accounts] With TAVIMO_SCREENSHOTS=dir it also saves pictures of the
// preview and the settings dialog.
#include "app/dialogs/PrintPreviewWindow.h"
#include "app/dialogs/PrintSettingsDialog.h"
#include "app/print/DayBookLayout.h"
#include "app/print/PageCanvas.h"
#include "app/print/PrintOutput.h"
#include "app/shell/QtText.h"
#include "foundation/MsgBox.h"
#include "ledger/Ledger.h"

#include <QApplication>
#include <QDate>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPageLayout>
#include <QToolButton>

#include <cstdio>

using namespace tavimo;

int main(int argc, char** argv) {
    // Falls back to the offscreen platform so the harness runs without a display; a platform
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // This check comes after QApplication is built, which has already removed Qt's own options
    // from argc and argv. Usage errors exit with 2, while a failed open or an empty print exits
    // with 1.
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: harness_print BOOK.tdb YYYY-MM-DD OUT.pdf "
                             "[calendar|plans|summary6|summary12|accounts]\n");
        return 2;
    }
    // The CJK font at 9 points is used only when it is installed; otherwise the default font
    // stays, so pictures can differ between machines.
    if (QFontDatabase::families().contains(QStringLiteral("Noto Sans CJK JP")))
        QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 9));
    // Every message box returns 0 without being shown, so opening the book never stops on a
    // question.
    installMsgBoxHandler([](const MString&, const MString&, int) { return 0; });
    const QString bookPath = QString::fromLocal8Bit(argv[1]);
    const QDate day = QDate::fromString(QString::fromLatin1(argv[2]), Qt::ISODate);
    Folders folders;
    // The program, data and shared-documents folders all point at the folder that holds the book
    // file.
    folders.program = folders.data = folders.sharedDocuments = toMString(QFileInfo(bookPath).absolutePath());
    Ledger book(folders);
    // The file must open as BookFile::Opened, and then its ledger must open with the date
    // 2100-01-01; if either fails, the harness exits with 1.
    if (book.open(toMString(bookPath)) != BookFile::Opened || !book.openLedger(MDate::make(2100, 1, 1))) {
        std::fprintf(stderr, "cannot open the book\n");
        return 1;
    }
    const MDate date = MDate::make(day.year(), day.month(), day.day());
    print::PrintSettings settings;
    const QByteArray which = argc == 5 ? QByteArray(argv[4]) : QByteArray();
    // A missing or unknown fifth argument falls through to the day book, so "summary7" prints a
    // day book.
    const print::PrintLayout layout = which == "calendar"    ? print::PrintLayout::MonthCalendar
                                      : which == "plans"     ? print::PrintLayout::SixMonthPlans
                                      : which == "summary6"  ? print::PrintLayout::MonthlySummary6
                                      : which == "summary12" ? print::PrintLayout::MonthlySummary12
                                      : which == "accounts"  ? print::PrintLayout::AccountBook
                                                             : print::PrintLayout::DayBook;
    // The drawing lambda is called by writePdf, and the page count it returns becomes the exit
    // status at the end.
    const int pages = print::writePdf(
        QString::fromLocal8Bit(argv[3]), QString::fromStdU16String(print::documentTitle(layout, book, date)),
        settings, [&](print::PageCanvas& canvas) { return print::drawLayout(layout, book, date, canvas); });
    const QString shots = qEnvironmentVariable("TAVIMO_SCREENSHOTS");
    // Pictures are taken only when the variable names a folder; the folder is not created here.
    if (!shots.isEmpty()) {
        PrintPreviewWindow::Actions actions;
        actions.draw = [&](print::PageCanvas& canvas) { print::drawLayout(layout, book, date, canvas); };
        PrintPreviewWindow preview(settings, actions);
        preview.resize(1000, 800);
        preview.show();
        // Processing events lets the shown window lay out and paint before it is grabbed.
        QApplication::processEvents();
        preview.grab().save(shots + QStringLiteral("/print-preview.png"));
        // A second grab after the enlarge button gives the enlarged preview.
        preview.enlargeButton->click();
        QApplication::processEvents();
        preview.grab().save(shots + QStringLiteral("/print-preview-enlarged.png"));
        // The dialog gets a report built from the PDF page layout at kPdfResolution, so it
        // describes the same page the PDF was written on.
        PrintSettingsDialog dialog(settings, print::pdfReport(print::pdfPageLayout(), print::kPdfResolution),
                                   {});
        dialog.show();
        QApplication::processEvents();
        dialog.grab().save(shots + QStringLiteral("/print-settings.png"));
    }
    book.closeLedger(false);
    std::printf("%d pages\n", pages);
    // Exit code 1 when no page was drawn, so a calling script can tell an empty print from a good
    // one.
    return pages > 0 ? 0 : 1;
}
