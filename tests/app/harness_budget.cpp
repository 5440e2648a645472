// A harness that sets a year's budget on a fresh book from the keyboard, copies it, defines rent
// and electricity as fixed charges through the fixed-charges dialog and the entry editor, enters
// them for a month and adds them to the budget, saving a picture at each step:
//   xvfb-run -a -s "-screen 0 1400x900x24" build/bin/harness_budget OUT_FOLDER
#include "ShellTestSupport.h"
#include "app/dialogs/EntryEditorDialog.h"
#include "app/dialogs/FixedChargesDialog.h"
#include "app/dialogs/GoodsPickerDialog.h"
#include "app/pages/BudgetPage.h"
#include "app/shell/BookSession.h"
#include "app/shell/QtText.h"
#include "app/widgets/WatchBarPanel.h"
#include "ledger/BudgetOps.h"
#include "ledger/EntryOps.h"
#include "ledger/EntryRecord.h"
#include "ledger/IndicatorRecord.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <cstring>

using namespace tavimo;

namespace {

QString folder;

void settle() {
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents();
        QThread::msleep(30);
    }
}

void shoot(QWidget* window, const QString& name) {
    settle();
    window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

void shootScreen(const QString& name) {
    settle();
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        QDir(folder).filePath(name + QStringLiteral(".png")));
}

void key(QWidget* w, Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(w, k, modifiers);
    QApplication::processEvents();
}

// Walks the grid's selection to the row of `name` with the arrow keys.
void goToRow(BudgetPage& page, const QString& name) {
    QTableWidget* grid = page.budgetGrid;
    int target = -1;
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, 0)->text().endsWith(name)) target = r;
    if (target < 0) qFatal("no row %s", qPrintable(name));
    while (grid->currentRow() < target)
        key(grid, Qt::Key_Down);
    while (grid->currentRow() > target)
        key(grid, Qt::Key_Up);
}

void goToColumn(BudgetPage& page, int column) {
    while (page.budgetGrid->currentColumn() > column)
        key(page.budgetGrid, Qt::Key_Left);
    while (page.budgetGrid->currentColumn() < column)
        key(page.budgetGrid, Qt::Key_Right);
}

// Enter on the cell, the digits, Enter.
void typeBudget(BudgetPage& page, const QString& digits) {
    key(page.budgetGrid, Qt::Key_Return);
    QTest::keyClicks(page.budgetEdit, digits);
    key(page.budgetEdit, Qt::Key_Return);
}

// The goods picker that "品名" opens: the category, then the goods.
void pickGoodsWhenShown(const QString& category, const QString& goods) {
    QTimer::singleShot(100, [category, goods] {
        auto* picker = qobject_cast<GoodsPickerDialog*>(QApplication::activeModalWidget());
        if (!picker) qFatal("no goods picker");
        for (int row = 0; row < picker->categoryList->count(); ++row)
            if (picker->categoryList->item(row)->text() == category) picker->categoryList->setCurrentRow(row);
        const auto found = picker->goodsTree->findItems(goods, Qt::MatchExactly | Qt::MatchRecursive);
        if (found.isEmpty()) qFatal("no goods %s", qPrintable(goods));
        picker->goodsTree->setCurrentItem(found.front());
        settle();
        picker->okButton->click();
    });
}

// Fills the entry editor opened by "固定費の新規作成" and presses OK.
void defineChargeWhenShown(const QString& category, const QString& goods, const QString& amount, int day,
                           bool rough, const QString& shot) {
    QTimer::singleShot(200, [=] {
        auto* editor = qobject_cast<EntryEditorDialog*>(QApplication::activeModalWidget());
        if (!editor) qFatal("no entry editor");
        if (editor->calcButton->isChecked()) editor->calcButton->click();
        pickGoodsWhenShown(category, goods);
        editor->selectGoodsButton->click();
        editor->moneyEdit->setFocus();
        editor->moneyEdit->selectAll();
        QTest::keyClicks(editor->moneyEdit, amount);
        editor->dayBox->setCurrentIndex(day);
        if (rough) editor->roughRadio->click();
        if (!editor->autoCheck->isChecked()) editor->autoCheck->click();
        if (!shot.isEmpty()) shootScreen(shot);
        editor->okButton->click();
    });
}

// A new book whose two household indicators watch the month's spending and income.
bool makeWatchedBook(const test::ShellHome& home, const QString& path) {
    if (!test::ShellHome::makeBook(path)) return false;
    Ledger book(home.context.folders);
    if (book.open(toMString(path)) != BookFile::Opened || !book.openLedger()) return false;
    IndicatorSetting spending;
    spending.goods = kIdSpendingSection;
    spending.enabled = true;
    spending.asOfShownDay = true;
    spending.target = 150000;
    IndicatorSetting income = spending;
    income.number = 1;
    income.goods = 40000008;
    income.target = 300000;
    for (const IndicatorSetting& s : {spending, income}) {
        const auto body = makeIndicatorBody(s);
        RecordTag* tag = book.tags().newTag();
        std::memcpy(tag->body, body.data(), body.size());
        tag->kind = kKindIndicator;
        tag->key = fixedKey(kKindIndicator);
        book.tags().insert(tag);
    }
    book.settings().setByte(BookSettingsBlock::kIndicatorsShown, 1);
    book.storeSettings();
    return book.closeLedger(false);
}

} // namespace

int main(int argc, char** argv) {
    ShellApplication app(argc, argv);
    folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(folder);
    test::ShellHome home;
    test::ScriptedMessages messages({}, 1); // every question answered yes
    home.prepareData();
    const QString path = QDir(home.documents()).filePath(QStringLiteral("予算の家計簿.tdb"));
    if (!makeWatchedBook(home, path)) return 1;
    MainWindow window(home.context);
    if (!window.startUp({path}, home.root())) return 1;
    Ledger& book = window.book()->ledger();
    window.book()->setCurrentDate(MDate::make(2025, 5, 7));
    window.resize(1360, 820);
    window.move(10, 10);
    window.show();
    settle();

    // A year's budget typed for three categories (April is the year's first month).
    window.showPage(Page::Budget);
    auto* page = test::child<BudgetPage>(window, QStringLiteral("budgetPage"));
    page->budgetGrid->setFocus();
    settle();
    goToRow(*page, QStringLiteral("収入"));
    goToColumn(*page, 2);
    typeBudget(*page, QStringLiteral("320000"));
    goToRow(*page, QStringLiteral("食費"));
    typeBudget(*page, QStringLiteral("55000"));
    key(page->budgetGrid, Qt::Key_Right);
    typeBudget(*page, QStringLiteral("58000")); // May a little more
    goToRow(*page, QStringLiteral("外食"));
    goToColumn(*page, 2);
    typeBudget(*page, QStringLiteral("12000"));
    // The field open on the next cell, to see it.
    key(page->budgetGrid, Qt::Key_Down);
    key(page->budgetGrid, Qt::Key_F2);
    QTest::keyClicks(page->budgetEdit, QStringLiteral("8000"));
    shoot(&window, QStringLiteral("budget-typing"));
    key(page->budgetEdit, Qt::Key_Escape);

    // April's figures to every month.
    page->copyFirstMonthButton->click();
    shoot(&window, QStringLiteral("budget-copied"));

    // Rent (fixed, the 27th) and electricity (rough, month end) as fixed charges.
    FixedChargesDialog dialog(*window.book(), &window);
    dialog.show();
    settle();
    defineChargeWhenShown(QStringLiteral("住居費"), QStringLiteral("家賃"), QStringLiteral("85000"), 27,
                          false, QStringLiteral("fixedcharge-editor"));
    dialog.newButton->click();
    defineChargeWhenShown(QStringLiteral("水道光熱費"), QStringLiteral("電気代"), QStringLiteral("9000"), 0,
                          true, QString());
    dialog.newButton->click();
    shootScreen(QStringLiteral("fixedcharges-dialog"));
    dialog.close();

    // Entered for the month of the book's date, then added to the year's budget.
    test::child<QAction>(window, QStringLiteral("fixedInputAction"))->trigger();
    std::printf("question: %s\n", qPrintable(QString::fromStdU16String(messages.last())));
    for (RecordTag* tag = book.firstEntry(); tag; tag = book.nextEntry(tag)) {
        const EntryFields f = readEntry(book.record(tag));
        std::printf("entered: %04d-%02d-%02d %s %d yen, quantity %d\n", f.date.year(), f.date.month(),
                    f.date.day(), qPrintable(toQString(book.goodsNameOfEntry(tag))), f.amount, f.quantity);
    }
    page->addFixedChargesButton->click();
    goToRow(*page, QStringLiteral("住居費"));
    key(page->budgetGrid, Qt::Key_Return, Qt::ShiftModifier);
    goToRow(*page, QStringLiteral("水道光熱費"));
    key(page->budgetGrid, Qt::Key_Return, Qt::ShiftModifier);
    shoot(&window, QStringLiteral("budget-with-fixed-charges"));
    for (MDate m : budgetYearMonths(book, window.book()->currentDate()))
        std::printf("budget %04d-%02d: 食費 %lld, 家賃 %lld, 電気代 %lld\n", m.year(), m.month(),
                    (long long)ownBudget(book, 41000100, m), (long long)ownBudget(book, 44000203, m),
                    (long long)ownBudget(book, 44000218, m));

    // This month's spending and income against the two watch bars' targets.
    const MDate today = MDate::today();
    for (auto [goods, amount] : {std::pair{44000203, 85000}, std::pair{44000001, 320000}}) {
        EntryFields f;
        f.date = today;
        f.goods = goods;
        f.amount = amount;
        f.account = book.accountsInUse().front()->slot;
        storeEntry(book, nullptr, f);
    }
    window.bookChanged();
    auto* bars = test::child<WatchBarPanel>(window, QStringLiteral("watchPanel"));
    for (const tavimo::WatchBar& bar : bars->bars())
        std::printf("watch bar: %s, %d of %d pixels\n", qPrintable(toQString(bar.hint)),
                    bar.widthIn(bars->width()), bars->width());
    shoot(&window, QStringLiteral("watch-bars"));
    return 0;
}
