// A harness that types a supermarket receipt on the receipt sheet (two lines at the reduced rate,
// three at the standard rate), splits the outside tax and writes it, and opens the history-input
// and purchase-history dialogs, saving a picture of each step into a folder:
//   xvfb-run -a -s "-screen 0 1400x900x24" build/bin/harness_receipt OUT_FOLDER
#include "ShellTestSupport.h"
#include "app/dialogs/HistoryInputDialog.h"
#include "app/dialogs/PurchaseHistoryDialog.h"
#include "app/pages/InputPanel.h"
#include "app/pages/ReceiptSheet.h"
#include "app/shell/BookSession.h"
#include "ledger/GoodsNode.h"
#include "ledger/GoodsTree.h"
#include "ledger/Ledger.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QThread>
#include <QToolButton>

#include <cstdio>

using namespace tavimo;

namespace {

// Ten rounds of event processing with 30 ms sleeps, about 300 ms in all, give queued layouts,
// timers and repaints time to run before a picture.
void settle() {
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents();
        QThread::msleep(30);
    }
}

// The picture is saved as folder/name.png after the window has settled.
void shoot(QWidget* window, const QString& folder, const QString& name) {
    settle();
    window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// Each character goes in as its own committed input-method string rather than a key press, so the
// Japanese goods names reach the edit the way an input method delivers them.
void typeText(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        QInputMethodEvent event;
        event.setCommitString(QString(c));
        QApplication::sendEvent(w, &event);
    }
}

} // namespace

int main(int argc, char** argv) {
    ShellApplication app(argc, argv);
    // Pictures go to the first argument, else to the current folder; mkpath creates it together
    // with any missing parents.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(folder);
    test::ShellHome home;
    test::ScriptedMessages messages({}, 1); // every question answered "yes"
    MainWindow window(home.context);
    // startUp gets no book list and the home root; if it fails, the harness exits with 1.
    if (!window.startUp({}, home.root())) return 1;
    window.resize(1280, 820);
    window.move(20, 20);
    window.show();
    window.moveToDate(MDate::make(2025, 6, 10));
    window.showPage(Page::Input, InputSheet::Receipt);
    auto* sheet = static_cast<ReceiptSheet*>(window.inputSheet(InputSheet::Receipt));
    InputPanel* panel = sheet->panel;
    // Each toggle is clicked only when it is in the other state, so the calculator button ends
    // unchecked and the tax-rate check ends checked.
    if (panel->calcButton->isChecked()) panel->calcButton->click();
    if (!sheet->taxRateCheck->isChecked()) sheet->taxRateCheck->click();

    // Goods are UTF-16 literals for the typed names, and amounts are ASCII for QTest::keyClicks.
    struct Line {
        const char16_t* goods;
        const char* amount;
    } lines[] = {{u"キャベツ", "198"},
                 {u"牛乳", "238"},
                 {u"トイレットペーパー", "398"},
                 {u"食器用洗剤", "178"},
                 {u"シャンプー", "598"}};
    // For each line the goods name is typed and confirmed with Return, the amount replaces
    // whatever the money field holds, and the input button adds the line to the receipt.
    for (const Line& l : lines) {
        panel->goodsEdit->setFocus();
        panel->goodsEdit->clear();
        typeText(panel->goodsEdit, QString::fromStdU16String(l.goods));
        QTest::keyClick(panel->goodsEdit, Qt::Key_Return);
        panel->moneyEdit->setFocus();
        panel->moneyEdit->selectAll();
        QTest::keyClicks(panel->moneyEdit, QString::fromLatin1(l.amount));
        panel->inputButton->click();
    }
    shoot(&window, folder, QStringLiteral("receipt-lines"));
    // The tax button opens the tax panel with a proposed amount, which is printed; Return on the
    // tax edit accepts it, and the total after the split is printed too.
    sheet->taxButton->click();
    shoot(&window, folder, QStringLiteral("receipt-tax-panel"));
    std::printf("proposed tax %s\n", sheet->taxEdit->text().toUtf8().constData());
    QTest::keyClick(sheet->taxEdit, Qt::Key_Return);
    shoot(&window, folder, QStringLiteral("receipt-after-split"));
    std::printf("total after the split %s\n", sheet->totalEdit->text().toUtf8().constData());
    sheet->writeButton->click();
    shoot(&window, folder, QStringLiteral("receipt-written"));

    {
        // Each dialog lives in its own block, so it is destroyed before the next one opens.
        HistoryInputDialog dialog(*window.book(), {}, &window);
        dialog.show();
        // The first row's second cell is made current, and rows 0 and 2 are ticked before the
        // picture.
        dialog.lineGrid->setCurrentCell(0, 1);
        dialog.setTicked(0, true);
        dialog.setTicked(2, true);
        shoot(&dialog, folder, QStringLiteral("history-input"));
    }
    {
        // The purchase history opens on the goods node found by the name typed on the second
        // receipt line.
        PurchaseHistoryDialog dialog(*window.book(), window.book()->goods().find(u"牛乳"), &window);
        dialog.show();
        shoot(&dialog, folder, QStringLiteral("purchase-history"));
    }
    // Committing first makes the files on disk hold the written receipt before they are copied.
    window.book()->commit();
    // A copy of the book beside the pictures, to read it back with the command-line tool.
    const QDir bookFolder(window.book()->folder());
    const QString copy = QDir(folder).filePath(QStringLiteral("book"));
    QDir().mkpath(copy);
    // Only plain files are copied; QFile::copy does not overwrite, so a rerun into the same folder
    // keeps the files copied earlier.
    for (const QString& name : bookFolder.entryList(QDir::Files))
        QFile::copy(bookFolder.filePath(name), QDir(copy).filePath(name));
    std::printf("book copied to %s\n", copy.toUtf8().constData());
    return 0;
}
