// A harness that opens the entry editor in each of its modes on a small book and saves a picture
// of each into a folder, to look at them under a virtual X screen:
//   xvfb-run -a -s "-screen 0 1400x900x24" build/bin/harness_entryeditor OUT_FOLDER
#include "ShellTestSupport.h"
#include "app/dialogs/CalculatorWindow.h"
#include "app/dialogs/EntryEditorDialog.h"
#include "app/shell/BookSession.h"
#include "app/shell/QtText.h"
#include "ledger/EntryOps.h"
#include "ledger/FixedCharges.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"
#include "tests/ledger/LedgerFixtures.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QThread>

using namespace tavimo;
using Mode = EntryEditorDialog::Mode;

namespace {
// Ten rounds of event processing with 30 ms pauses, about 300 ms in all, so that layout and queued
// paints are done before a picture is taken.
void settle() {
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents();
        QThread::msleep(30);
    }
}

// Grabs only the widget's own pixels, so other top-level windows lying over it never appear in
// these pictures.
void shoot(QWidget* window, const QString& folder, const QString& name) {
    settle();
    window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// Window id 0 grabs the whole primary screen, so separate windows such as the calculator beside
// the dialog are caught too.
void shootScreen(const QString& folder, const QString& name) {
    settle();
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        QDir(folder).filePath(name + QStringLiteral(".png")));
}

// Shows the editor on `record` in `mode`, takes its picture and closes it.
void show(BookSession& session, RecordTag* record, Mode mode, const QString& folder, const QString& name,
          bool calculator = false) {
    EntryEditorDialog dialog(session, record, mode);
    dialog.move(80, 80);
    dialog.show();
    dialog.activateWindow();
    // A window that never becomes active only gives a warning; the picture is still taken.
    if (!QTest::qWaitForWindowActive(&dialog)) qWarning("the editor did not become active");
    settle();
    // Unless the calculator is wanted, a checked calculator button is clicked off before the
    // picture is taken.
    if (!calculator && dialog.calcButton->isChecked()) dialog.calcButton->click();
    shoot(&dialog, folder, name);
    if (calculator) {
        // With the money field focused, a second, whole-screen picture named NAME-calculator is
        // saved; the shared calculator is then hidden so it stays out of the later pictures.
        dialog.moneyEdit->setFocus();
        shootScreen(folder, name + QStringLiteral("-calculator"));
        CalculatorWindow::shared()->hide();
    }
    // The choice rests on the picture name, so only the "entry-edit" call also opens and shoots
    // the memo history.
    if (name == QStringLiteral("entry-edit")) {
        dialog.memoButton->click();
        shoot(&dialog, folder, QStringLiteral("entry-memo-history"));
    }
    // Rejecting closes the editor without OK, so each later call sees the records as main made
    // them.
    dialog.reject();
}
} // namespace

int main(int argc, char** argv) {
    ShellApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(folder);
    test::ScriptedMessages messages;
    test::ledgertest::LedgerPlace place;
    BookSession session(place.folders);
    if (!session.create(toQString(place.book()))) return 1;
    // The book's date is 7 May 2025, which falls among the entry dates below (28 April to 25 May).
    session.setCurrentDate(MDate::make(2025, 5, 7));
    Ledger& book = session.ledger();
    RecordTag* bank = book.accountByName(u"メインの金融機関");
    RecordTag* shop = book.newListItem(kKindShop, u"駅前の八百屋");
    RecordTag* tag = book.listItemByName(u"医療費", kKindTag);

    // With a nonzero list code the date field holds that code instead of a date, and only
    // kListCodeUsual gives the usual kind code; a missing shop or tag is stored as slot 0. Returns
    // the stored record's tag.
    auto entry = [&](int32_t goods, int32_t amount, int32_t quantity, int32_t tax, std::u16string_view memo,
                     MDate date, int32_t list = 0) {
        EntryFields f;
        f.date = list ? MDate(uint32_t(list)) : date;
        f.kindCode = list == kListCodeUsual ? kCodeUsual : kCodeEntry;
        f.goods = goods;
        f.amount = amount;
        f.quantity = quantity;
        f.outsideTax = tax;
        f.account = bank->slot;
        f.shop = shop ? shop->slot : 0;
        f.tag = tag ? tag->slot : 0;
        return storeEntry(book, nullptr, f, memo);
    };
    using test::ledgertest::kBread;
    using test::ledgertest::kSalary;
    using test::ledgertest::kVegetables;
    entry(kVegetables, 324, 3, 0, u"朝市で", MDate::make(2025, 4, 28));
    entry(kVegetables, 216, 2, 0, u"特売のキャベツ", MDate::make(2025, 5, 2));
    RecordTag* taxed = entry(kVegetables, 1080, 2, 80, u"まとめ買い", MDate::make(2025, 5, 6));
    // This record is the one shown as "entry-rough", built with quantity -1.
    RecordTag* rough = entry(kSalary, 250000, -1, 0, u"", MDate::make(2025, 5, 25));
    RecordTag* usual = entry(kBread, 198, 1, 0, u"いつものパン", MDate(), kListCodeUsual);
    FixedChargeTemplate charge;
    charge.month = 0;
    charge.day = 27;
    charge.holidayMove = 1;
    charge.fields.goods = kSalary;
    charge.fields.amount = 280000;
    charge.fields.account = bank->slot;
    RecordTag* fixed = addFixedChargeTemplate(book, charge);

    // Only this first call asks for the calculator, giving both a dialog picture and a screen
    // picture.
    show(session, nullptr, Mode::Entry, folder, QStringLiteral("entry-new"), true);
    show(session, taxed, Mode::Entry, folder, QStringLiteral("entry-edit"));
    show(session, rough, Mode::Entry, folder, QStringLiteral("entry-rough"));
    show(session, fixed, Mode::FixedCharge, folder, QStringLiteral("fixed-charge"));
    show(session, usual, Mode::UsualItem, folder, QStringLiteral("usual-item"));
    show(session, nullptr, Mode::ReceiptLine, folder, QStringLiteral("receipt-line"));
    session.close(false);
    // Returns 0 even when an editor did not become active, since that case only warns.
    return 0;
}
