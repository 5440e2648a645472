/*
 * Runs the day-entry sheet, made of five parts: a category column, a second column with either the
 * month totals or one category's goods tree, a three-row month summary, a list of the entries on
 * the book's current date, and an input panel that books new entries. The refresh path and each
 * edit both end in buildTotals and buildDayList, which fill the tables from the ledger. goodsView_
 * decides whether the second column holds totals or goods. Edits go through the session's record
 * buffers and storeEntry, then changed() rebuilds, marks the entry as touched and tells the host.
 * Keys and clicks on the three tables are routed through eventFilter.
 */
#include "app/pages/DayInputSheet.h"

#include "app/dialogs/HistoryInputDialog.h"

#include "app/commands/EditCommands.h"
#include "app/dialogs/DatePickerPopup.h"
#include "app/dialogs/GoodsPickerDialog.h"
#include "app/dialogs/PriceEditorDialog.h"
#include "app/dialogs/SelectionListWindow.h"
#include "app/pages/InputPanel.h"
#include "app/pages/MemoCellEditor.h"
#include "app/pages/PageHost.h"
#include "app/pages/SheetWidgets.h"
#include "app/shell/BookSession.h"
#include "app/shell/QtText.h"
#include "app/widgets/ColumnFit.h"
#include "foundation/MsgBox.h"
#include "ledger/CategoryColumn.h"
#include "ledger/EntryOps.h"
#include "ledger/GoodsBook.h"
#include "ledger/GoodsSearch.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tavimo {

namespace {

// The columns of the day list.
enum DayColumn : int {
    // The order here is the column order of the day list and of the texts array built for each
    // row; kColumns counts them.
    kDateColumn,
    kCategoryColumn,
    kGoodsColumn,
    kAmountColumn,
    kAccountColumn,
    kShopColumn,
    kMemoColumn,
    kColumns
};
// Income amounts are bold in the income colour, rough amounts get their own background, changed
// rows the changed colour, tagged memos the tag colour when the row is not changed, and odd rows
// take the stripe.
const QColor kIncomeColour(0, 0, 0xE0);
const QColor kRoughBackground(0xFF, 0xF2, 0xC7);
const QColor kChangedColour(0, 0x80, 0);
const QColor kTagColour(0x80, 0, 0x80);
const QColor kStripe(0xF4, 0xF4, 0xF8);

// Every list on the sheet selects whole rows, so the current row, not a single cell, marks the
// entry or category.
QTableWidget* makeTable(QWidget* parent, const char* name, const QString& accessible, int columns) {
    QTableWidget* table = makeSheetTable(parent, name, accessible, columns);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    return table;
}

// Left and vertically centred unless the caller passes another alignment; amounts and totals pass
// right alignment.
QTableWidgetItem* cell(const QString& text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    return sheetCell(text, align);
}

// "キャベツ 198 円を記帳しました" in the status bar, for those who do not see the list grow.
void announceBooked(PageHost& host, Ledger& book, const EntryFields& f) {
    // If the goods id is not in the goods book, the name stays empty and the announcement starts
    // with the space and amount.
    const GoodsNode* goods = book.goods().find(f.goods);
    const QString name = goods ? toQString(goods->name()) : QString();
    // The Japanese locale groups the digits, so an amount of 1980 reads as 1,980.
    host.announce(name + u' ' + QLocale(QLocale::Japanese).toString(f.amount) +
                  QStringLiteral(" 円を記帳しました"));
}

} // namespace

// Lays out the left stack (category and second column side by side, summary, totals and history
// buttons) beside the day list, with the input panel across the bottom, then wires the signals.
DayInputSheet::DayInputSheet(PageHost& host, QWidget* parent)
    : PageFrame(QStringLiteral("daySheet"), 101, parent), host_(host) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    layout->addLayout(top, 1);

    auto* left = new QVBoxLayout;
    auto* columns = new QHBoxLayout;
    columns->setSpacing(0);
    categoryList = makeTable(this, "categoryList", QStringLiteral("費目"), 1);
    goodsList = makeTable(this, "goodsList", QStringLiteral("品名を選択"), 1);
    for (QTableWidget* t : {categoryList, goodsList}) {
        t->horizontalHeader()->setStretchLastSection(true);
        t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Keys on both columns reach eventFilter first.
        t->installEventFilter(this);
        columns->addWidget(t);
    }
    categoryList->setFixedWidth(120);
    goodsList->setFixedWidth(170);
    // One scroll bar for both columns: the totals stand beside their categories.
    categoryList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // In the goods view the goods column scrolls on its own; only the totals are kept level with
    // their categories.
    connect(goodsList->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (!goodsView_) categoryList->verticalScrollBar()->setValue(value);
    });
    connect(categoryList->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (!goodsView_) goodsList->verticalScrollBar()->setValue(value);
    });
    // A column filled anew gets its range later, once laid out: the totals then take the
    // categories' place again.
    connect(goodsList->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        if (!goodsView_) goodsList->verticalScrollBar()->setValue(categoryList->verticalScrollBar()->value());
    });
    left->addLayout(columns, 1);
    summaryRows = makeTable(this, "summaryRows", QStringLiteral("月の収支"), 2);
    summaryRows->setRowCount(3);
    summaryRows->horizontalHeader()->hide();
    summaryRows->horizontalHeader()->setStretchLastSection(true);
    summaryRows->setFocusPolicy(Qt::NoFocus);
    summaryRows->setSelectionMode(QAbstractItemView::NoSelection);
    // Sized to its three rows: three default row heights plus 4 pixels.
    summaryRows->setFixedHeight(3 * summaryRows->verticalHeader()->defaultSectionSize() + 4);
    summaryRows->setToolTip(
        QStringLiteral("「月収支残高」は、その月の収入から支出及び貯蓄分を引いた金額です。"));
    summaryRows->setFixedWidth(290);
    summaryRows->setColumnWidth(0, 120);
    left->addWidget(summaryRows);
    totalsButton = new QPushButton(QStringLiteral("集計表を表示"), this);
    totalsButton->setObjectName(QStringLiteral("totalsButton"));
    totalsButton->setAccessibleName(totalsButton->text());
    // Shown only while the goods view replaces the totals; showTotalsView hides it again.
    totalsButton->hide();
    left->addWidget(totalsButton);
    historyButton = new QPushButton(QStringLiteral("履歴から入力"), this);
    historyButton->setObjectName(QStringLiteral("historyButton"));
    historyButton->setAccessibleName(historyButton->text());
    historyButton->setToolTip(QStringLiteral("過去1年の履歴と「いつもの買物」リストから入力"));
    left->addWidget(historyButton);
    top->addLayout(left, 0);

    dayList = makeTable(this, "dayList", QStringLiteral("日別入力の一覧"), kColumns);
    dayList->setHorizontalHeaderLabels(
        {QStringLiteral("日付"), QStringLiteral("費目"), QStringLiteral("品名"), QStringLiteral("金額"),
         QStringLiteral("口座"), QStringLiteral("お店"), QStringLiteral("タグ・メモ")});
    dayList->horizontalHeader()->setStretchLastSection(true);
    // Names and amounts keep their width at every font size; the memo gives way first.
    keepColumnsFitted(dayList, kMemoColumn, {kGoodsColumn, kAmountColumn, kAccountColumn});
    dayList->setToolTip(QStringLiteral("Shiftキーを押しながらクリックすると、その項目だけを修正できます。"));
    dayList->setContextMenuPolicy(Qt::CustomContextMenu);
    dayList->installEventFilter(this);
    // The viewport gets the mouse presses (Shift+click cell edits); the table itself gets the
    // focus changes and keys.
    dayList->viewport()->installEventFilter(this);
    // The memo editor lives on the day list; clear() cancels it and finishEdits() commits it.
    memoCell_ = new MemoCellEditor(dayList);
    top->addWidget(dayList, 1);

    panel = new InputPanel(this);
    layout->addWidget(panel);

    connect(categoryList, &QTableWidget::cellClicked, this, [this](int row) { showGoodsView(row); });
    // Moving to a category by keys shows its goods too.
    connect(categoryList, &QTableWidget::currentCellChanged, this, [this](int row) {
        // Only moves made while the column has focus count, and row -1 (no current cell) is
        // ignored.
        if (categoryList->hasFocus() && row >= 0) showGoodsView(row);
    });
    // The goods column rebuilds its rows from shownCategory_ whenever a node opens or closes, and
    // asks the book's settings whether double-click opens nodes. Without a book it gets no rows.
    goodsColumn_ = new GoodsColumnList(
        goodsList,
        [this] {
            BookSession* book = host_.book();
            return book ? goodsColumn(book->ledger(), shownCategory_) : std::vector<GoodsColumnRow>();
        },
        [this] { return host_.book() && host_.book()->settings().doubleClickOpens(); });
    // A click takes the goods into the panel and moves focus to the amount.
    connect(goodsList, &QTableWidget::cellClicked, this, [this](int row) { takeGoodsRow(row, true); });
    connect(historyButton, &QPushButton::clicked, this, [this] {
        BookSession* session = host_.book();
        if (!session || session->isReadOnly()) return;
        // The receipt's size before the dialog tells afterwards whether the dialog added lines to
        // it.
        const size_t pending = session->pendingReceipt().size();
        if (HistoryInputDialog::open(*session, {panel->shop(), panel->account(), panel->goods(), false},
                                     window())) {
            // The host hears of the change before the sheet rebuilds with no entry to select.
            host_.bookChanged();
            rebuildAfterEdit(nullptr);
            // Lines put into the receipt are shown where they wait.
            if (session->pendingReceipt().size() > pending) host_.showPage(Page::Input, InputSheet::Receipt);
        }
    });
    connect(totalsButton, &QPushButton::clicked, this, [this] {
        showTotalsView();
        categoryList->setFocus();
    });
    connect(dayList, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        // entryAt counts from 1; the blank rows under the entries give null, so double-clicking
        // them does nothing.
        if (entryAt(row + 1))
            if (EditCommands* commands = EditCommands::of(host_)) commands->edit();
    });
    connect(dayList, &QTableWidget::currentCellChanged, this, [this] {
        // Only while this is the list the edit commands act on does a row change renew their
        // enabling.
        if (host_.activeList() == this)
            if (EditCommands* commands = EditCommands::of(host_)) commands->updateEnabling();
    });
    connect(dayList, &QTableWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The right-clicked list becomes the active one first, so the popup's commands act on the
        // day list.
        listFocused();
        if (EditCommands* commands = EditCommands::of(host_))
            commands->showPopup(dayList->viewport()->mapToGlobal(at));
    });
    connect(panel, &InputPanel::bookRequested, this, &DayInputSheet::bookEntry);
}

QWidget* DayInputSheet::listWidget() {
    return dayList;
}

// Rows are counted from 1: row 1 is rows_[0], and 0, a negative row or one past the entries (the
// blank padding) gives null. With no current row, currentRow() is -1, so currentEntry asks for row
// 0 and gets null.
RecordTag* DayInputSheet::entryAt(int row) const {
    return row >= 1 && size_t(row) <= rows_.size() ? rows_[size_t(row - 1)].entry : nullptr;
}

RecordTag* DayInputSheet::currentEntry() const {
    return entryAt(dayList->currentRow() + 1);
}

// ---- building ----

void DayInputSheet::refresh() {
    // The panel gets the book first. Next the category selection is cleared, and showTotalsView
    // forces the totals back into the second column. The day list is rebuilt after that, then
    // focus and command enabling follow.
    BookSession* book = host_.book();
    if (!book) return;
    panel->setBook(book);
    categoryList->setCurrentCell(-1, -1);
    showTotalsView();
    buildDayList();
    categoryList->setFocus();
    if (EditCommands* commands = EditCommands::of(host_)) commands->updateEnabling();
}

void DayInputSheet::clear() {
    // An open memo cell belongs to the rows that go: dropped.
    memoCell_->cancel();
    rows_.clear();
    touched_.clear();
    categories_.clear();
    shownCategory_ = nullptr;
    goodsColumn_->clear();
    categoryList->setRowCount(0);
    dayList->setRowCount(0);
    // The three summary rows stay; only their cells are blanked.
    for (int r = 0; r < summaryRows->rowCount(); ++r)
        for (int c = 0; c < 2; ++c)
            summaryRows->setItem(r, c, cell(QString()));
    panel->setBook(nullptr);
    totalsStart_ = MDate();
}

// Commits an open memo cell; nothing else is pending on this sheet, so it always reports true.
bool DayInputSheet::finishEdits() {
    memoCell_->finish();
    return true;
}

// Fills the category column, and outside the goods view also the totals column and summary, for
// the accounting span holding the current date; the span's start depends on the closing day.
// Unforced calls return early while that start is unchanged, so moving between days of one span
// rebuilds nothing.
void DayInputSheet::buildTotals(bool force) {
    BookSession* book = host_.book();
    if (!book) return;
    const MDate current = book->currentDate();
    const MDate start = current.dateOnly().accountingSpan(book->settings().closingDay());
    if (!force && start == totalsStart_) return;
    totalsStart_ = start;
    const MonthTotals totals = buildMonthTotals(book->ledger(), current);
    // Refilling must not fire currentCellChanged and open a goods view.
    const QSignalBlocker quiet(categoryList);
    categories_.clear();
    // categories_ runs parallel to the rows: row i of the column is categories_[i], which
    // showGoodsView reads.
    categoryList->setRowCount(int(totals.rows.size()));
    for (size_t i = 0; i < totals.rows.size(); ++i) {
        categories_.push_back(totals.rows[i].category);
        categoryList->setItem(int(i), 0, cell(toQString(totals.rows[i].name)));
    }
    // In the goods view only the category names are renewed; the goods, their headers and the
    // summary stay as they are.
    if (goodsView_) return;
    categoryList->setHorizontalHeaderLabels({QStringLiteral("費目")});
    goodsList->setHorizontalHeaderLabels({toQString(totals.heading)});
    goodsColumn_->clear();
    goodsList->setRowCount(int(totals.rows.size()));
    for (size_t i = 0; i < totals.rows.size(); ++i)
        goodsList->setItem(int(i), 0,
                           cell(toQString(totals.rows[i].total), Qt::AlignRight | Qt::AlignVCenter));
    // The totals column was the goods column a moment ago, scrolled on its own.
    goodsList->verticalScrollBar()->setValue(categoryList->verticalScrollBar()->value());
    // The summary has three entries; a value marked not positive is drawn red.
    for (int r = 0; r < 3; ++r) {
        summaryRows->setItem(r, 0, cell(toQString(totals.summary[r].label)));
        QTableWidgetItem* value = cell(toQString(totals.summary[r].value), Qt::AlignRight | Qt::AlignVCenter);
        if (totals.summary[r].notPositive) value->setForeground(Qt::red);
        summaryRows->setItem(r, 1, value);
    }
}

void DayInputSheet::buildDayList() {
    BookSession* book = host_.book();
    if (!book) return;
    // The current row is kept so the selection stays near where it was once the list is rebuilt.
    const int keep = dayList->currentRow();
    rows_ =
        tavimo::buildDayList(book->ledger(), book->currentDate(), book->settings().monthSoFar(), &touched_);
    // No currentCellChanged fires while rows are replaced or while the selection is restored
    // below.
    const QSignalBlocker quiet(dayList);
    // Three blank rows follow the entries: 5 entries give 8 rows, and rows 5 to 7 have a null row
    // and empty texts.
    dayList->setRowCount(int(rows_.size()) + 3);
    for (int r = 0; r < dayList->rowCount(); ++r) {
        const DayListRow* row = size_t(r) < rows_.size() ? &rows_[size_t(r)] : nullptr;
        const QString texts[kColumns] = {
            row ? toQString(row->date) : QString(),    row ? toQString(row->category) : QString(),
            row ? toQString(row->goods) : QString(),   row ? toQString(row->amount) : QString(),
            row ? toQString(row->account) : QString(), row ? toQString(row->shop) : QString(),
            row ? toQString(row->note) : QString()};
        for (int c = 0; c < kColumns; ++c) {
            QTableWidgetItem* item = cell(texts[c], c == kAmountColumn ? Qt::AlignRight | Qt::AlignVCenter
                                                                       : Qt::AlignLeft | Qt::AlignVCenter);
            // Stripes run on into the blank rows, which get no other styling.
            if (r % 2) item->setBackground(kStripe);
            if (row) {
                if (row->changed) item->setForeground(kChangedColour);
                if (c == kAmountColumn && row->income) {
                    QFont bold = dayList->font();
                    bold.setBold(true);
                    item->setFont(bold);
                    item->setForeground(kIncomeColour);
                }
                if (c == 3 && row->rough) item->setBackground(kRoughBackground);
                // On a changed row the changed colour wins over the tag colour.
                if (c == 6 && row->hasTag && !row->changed) item->setForeground(kTagColour);
                // Goods, account, shop and memo may be cut off, so their full text is the tooltip;
                // statement amounts get a note instead.
                if (c == 2 || c == 4 || c == 5 || c == 6) item->setToolTip(texts[c]);
                if (c == 3 && row->fromStatement)
                    item->setToolTip(
                        QStringLiteral("インポートした電子明細表データは金額を修正できません。"));
            }
            dayList->setItem(r, c, item);
        }
    }
    // The kept row is clamped to the entries: kept row 7 with 4 entries lands on row 3, and no
    // current row (-1) lands on row 0. The column stays, or is 0 when none was current.
    if (rows_.empty())
        dayList->setCurrentCell(-1, -1);
    else
        dayList->setCurrentCell(std::clamp(keep, 0, int(rows_.size()) - 1),
                                std::max(dayList->currentColumn(), 0));
}

// The entry joins touched_ before the rebuild so it is drawn as changed. Afterwards the selection
// moves to the row of `selected` if it is still listed; otherwise it stays on the clamped row.
// This setCurrentCell runs outside the list's signal blocker, so the enabling handler sees it.
void DayInputSheet::rebuildAfterEdit(RecordTag* selected) {
    if (selected) touched_.insert(selected);
    buildTotals(true);
    buildDayList();
    for (size_t i = 0; selected && i < rows_.size(); ++i)
        if (rows_[i].entry == selected)
            dayList->setCurrentCell(int(i), std::max(dayList->currentColumn(), 0));
}

// The common end of every edit here: rebuild with the entry selected, tell the host, then renew
// the command enabling.
void DayInputSheet::changed(RecordTag* entry) {
    rebuildAfterEdit(entry);
    host_.bookChanged();
    if (EditCommands* commands = EditCommands::of(host_)) commands->updateEnabling();
}

// ---- left columns ----

void DayInputSheet::showTotalsView() {
    // goodsView_ is cleared before the forced rebuild, which would otherwise leave the goods in
    // the second column.
    goodsView_ = false;
    totalsButton->hide();
    summaryRows->show();
    buildTotals(true);
}

void DayInputSheet::showGoodsView(int categoryRow) {
    BookSession* book = host_.book();
    // A row outside the category list is ignored, as is a call without a book.
    if (!book || categoryRow < 0 || size_t(categoryRow) >= categories_.size()) return;
    goodsView_ = true;
    categoryList->setHorizontalHeaderLabels({QStringLiteral("費目を選択")});
    goodsList->setHorizontalHeaderLabels({QStringLiteral("品名を選択")});
    totalsButton->show();
    summaryRows->hide();
    // Set before show(): the rebuild function handed to the goods column reads it when nodes open
    // and close.
    shownCategory_ = categories_[size_t(categoryRow)];
    goodsColumn_->show(goodsColumn(book->ledger(), shownCategory_));
}

void DayInputSheet::takeGoodsRow(int row, bool focusAmount) {
    BookSession* book = host_.book();
    const GoodsColumnRow* shown = goodsColumn_->rowAt(row);
    // Only goods rows of the goods view can be taken; the totals column shares this table.
    if (!book || !goodsView_ || !shown) return;
    GoodsNode* goods = shown->goods;
    // The balance-setting row stands for the balance adjustment goods, which is ensured in the
    // goods book. Other rows go through takeChosenGoods, and only a non-null result reaches the
    // panel.
    if (shown->balanceSetting)
        goods = ensureBalanceAdjustment(book->goods());
    else if (goods)
        goods = takeChosenGoods(book->ledger(), goods, nullptr);
    if (goods) panel->selectGoods(goods, focusAmount);
}

// ---- booking ----

void DayInputSheet::bookEntry() {
    BookSession* book = host_.book();
    // A read-only book, or a panel that cannot compose an entry, books nothing.
    if (!book || book->isReadOnly()) return;
    const std::optional<InputPanel::Composed> composed = panel->compose(book->currentDate());
    if (!composed) return;
    std::optional<std::u16string_view> memo;
    if (composed->memo) memo = composed->memo->view();
    // Stored as a new entry (no existing tag); a failed store leaves the panel as it is.
    RecordTag* entry = storeEntry(book->ledger(), nullptr, composed->fields, memo);
    if (!entry) return;
    // The addition is put in the session's record buffers before the announcement and rebuild.
    book->buffers().put(book->ledger(), entry, RecordBuffers::AfterAddition);
    announceBooked(host_, book->ledger(), composed->fields);
    // Chosen before reset and rebuild. Focus goes back to the goods column when a goods row is
    // current in the goods view, so the next goods can be picked; otherwise it goes to the panel's
    // goods field.
    QWidget* back = goodsView_ && goodsList->currentRow() >= 0 ? static_cast<QWidget*>(goodsList)
                                                               : static_cast<QWidget*>(panel->goodsEdit);
    panel->reset();
    changed(entry);
    back->setFocus();
}

void DayInputSheet::stepDay(int direction, bool exact) {
    BookSession* book = host_.book();
    if (!book) return;
    const MDate current = book->currentDate();
    // exact steps one calendar day; otherwise dataDayFrom picks the neighbouring day with data in
    // that direction.
    host_.moveToDate(exact ? current.addDays(direction) : dataDayFrom(book->ledger(), current, direction));
    // Focus returns to the day list so Left and Right keep stepping.
    dayList->setFocus();
}

// ---- one-cell edits ----

void DayInputSheet::cellEdit(int row, int column) {
    BookSession* book = host_.book();
    RecordTag* entry = entryAt(row + 1);
    // Only real entries of a writable book can be edited.
    if (!book || !entry || book->isReadOnly()) return;
    Ledger& ledger = book->ledger();
    const DayListRow& shown = rows_[size_t(row)];
    // The memo opens even on a balance adjustment row, which refuses every other one-cell edit.
    if (column == kMemoColumn) {
        editMemoCell(row);
        return;
    }
    if (shown.balanceAdjustment) return;
    EntryFields fields = readEntry(ledger.record(entry));
    // Each one-cell change puts the entry in the buffers as before the change, then stores it; the
    // tag storeEntry returns is the one selected after the rebuild.
    auto store = [&, entry](const EntryFields& f) {
        book->buffers().put(ledger, entry, RecordBuffers::BeforeChange);
        if (RecordTag* stored = storeEntry(ledger, entry, f)) changed(stored);
    };
    switch (column) {
    case kDateColumn: {
        QRect rect = dayList->visualRect(dayList->model()->index(row, kDateColumn));
        (void)rect;
        DatePickerPopup::shared(this)->open(
            dayList, fields.date, &ledger, DatePickerPopup::kDayMode, false, [this, entry](MDate date) {
                BookSession* b = host_.book();
                if (!b || entryAt(dayList->currentRow() + 1) != entry) return;
                const EntryFields f = readEntry(b->ledger().record(entry));
                if (date.sameDay(f.date)) return;
                if (MsgBox(moveDateQuestion(date), MString(), MsgQuestion) != MsgAnswerYes) return;
                b->buffers().put(b->ledger(), entry, RecordBuffers::BeforeChange);
                if (RecordTag* moved = moveEntryToDate(b->ledger(), entry, date)) changed(moved);
            });
        break;
    }
    case kGoodsColumn:
        if (GoodsNode* goods =
                GoodsPickerDialog::pick(ledger, QString(), ledger.goodsOfEntry(entry), nullptr, this)) {
            // Picking the goods the entry already has stores nothing.
            if (goods->id() == fields.goods) break;
            fields.goods = goods->id();
            store(fields);
        }
        break;
    case kAmountColumn:
        // Statement amounts are not editable. A negative quantity without outside tax opens the
        // whole entry editor. Every other amount goes to the price editor, which edits the fields
        // in place and stores them when it returns true.
        if (fields.kindCode == kCodeStatement) break;
        if (fields.quantity < 0 && fields.outsideTax == 0) {
            if (RecordTag* stored = openEntryEditor(*book, entry, this)) changed(stored);
        } else if (PriceEditorDialog::edit(fields, this)) {
            store(fields);
        }
        break;
    case kAccountColumn: {
        // With no accounts there is nothing to choose; a result of 0 or the same account keeps the
        // entry.
        if (ledger.accounts().empty()) break;
        const int32_t account = SelectionListWindow::select(ledger, fields.account, kKindAccountItem, this);
        if (account && account != fields.account) {
            fields.account = account;
            store(fields);
        }
        break;
    }
    case kShopColumn: {
        // Any other shop, 0 included, is stored.
        const int32_t shop = SelectionListWindow::select(ledger, fields.shop, kKindShop, this);
        if (shop != fields.shop) {
            fields.shop = shop;
            store(fields);
        }
        break;
    }
    default:
        break;
    }
}

void DayInputSheet::editMemoCell(int row) {
    BookSession* book = host_.book();
    RecordTag* entry = entryAt(row + 1);
    if (!book || !entry) return;
    // Memo slot 0 means no memo, and the editor starts empty.
    const int32_t slot = entryMemo(book->ledger().record(entry));
    memoCell_->open(row, kMemoColumn, slot ? toQString(book->ledger().text(slot)) : QString(),
                    [this, entry](const QString& text) {
                        BookSession* b = host_.book();
                        // If the entry was freed while the memo was open, the text is dropped.
                        if (!b || entry->isFree()) return;
                        b->buffers().put(b->ledger(), entry, RecordBuffers::BeforeChange);
                        setMemo(b->ledger(), entry, toMString(text).view());
                        changed(entry);
                        dayList->setFocus();
                    });
}

void DayInputSheet::listFocused() {
    // The day list becomes the list the edit commands act on.
    host_.setActiveList(this);
    if (EditCommands* commands = EditCommands::of(host_)) commands->updateEnabling();
}

// ---- keys and clicks ----

bool DayInputSheet::eventFilter(QObject* watched, QEvent* event) {
    // Focus in makes this the active list; focus out renews the enabling only while it still is.
    if (watched == dayList && event->type() == QEvent::FocusIn) listFocused();
    if (watched == dayList && event->type() == QEvent::FocusOut && host_.activeList() == this)
        if (EditCommands* commands = EditCommands::of(host_)) commands->updateEnabling();
    if (watched == dayList->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A Shift+left press on an entry cell edits just that cell and is swallowed, so it does
        // not extend the selection; presses on blank rows fall through.
        if (mouse->button() == Qt::LeftButton && (mouse->modifiers() & Qt::ShiftModifier)) {
            const QModelIndex index = dayList->indexAt(mouse->position().toPoint());
            if (index.isValid() && entryAt(index.row() + 1)) {
                dayList->setFocus();
                dayList->setCurrentCell(index.row(), index.column());
                cellEdit(index.row(), index.column());
                return true;
            }
        }
    }
    // Every event that is not a key press goes to PageFrame.
    if (event->type() != QEvent::KeyPress) return PageFrame::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == dayList) {
        if (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right) {
            // Left and Right step back or forward to a day with data; with Shift they step exactly
            // one day.
            stepDay(key->key() == Qt::Key_Left ? -1 : 1, key->modifiers() & Qt::ShiftModifier);
            return true;
        }
        if (isEnter(key) && currentEntry()) {
            if (EditCommands* commands = EditCommands::of(host_)) commands->edit();
            return true;
        }
        // Other keys on the day list go to the table itself.
        return false;
    }
    if (watched == categoryList) {
        if (isEnter(key)) {
            panel->moneyEdit->setFocus();
            return true;
        }
        // A digit starts the amount with that digit, so typing on the category column begins an
        // entry.
        if (isDigitKey(key)) {
            panel->startAmount(key->text());
            return true;
        }
        if (key->key() == Qt::Key_Space) {
            // Space moves on to the goods field in the goods view and returns to the totals
            // otherwise.
            if (goodsView_)
                panel->goodsEdit->setFocus();
            else
                showTotalsView();
            return true;
        }
        if (key->key() == Qt::Key_Right) {
            // Right opens the goods of the current category (the first when none is current) and
            // puts focus on the first goods row if none is current.
            if (!goodsView_) showGoodsView(std::max(categoryList->currentRow(), 0));
            goodsList->setFocus();
            if (goodsList->currentRow() < 0 && goodsList->rowCount() > 0) goodsList->setCurrentCell(0, 0);
            return true;
        }
        return false;
    }
    if (watched == goodsList) {
        // In the goods view the column's tree keys come first; the totals column has none.
        switch (goodsView_ ? goodsColumn_->handleKey(key) : GoodsColumnList::KeyResult::Unhandled) {
        case GoodsColumnList::KeyResult::Handled:
            return true;
        case GoodsColumnList::KeyResult::LeaveColumn:
            categoryList->setFocus();
            return true;
        case GoodsColumnList::KeyResult::Unhandled:
            break;
        }
        if (isEnter(key)) {
            takeGoodsRow(goodsList->currentRow(), true);
            return true;
        }
        if (isDigitKey(key)) {
            // The goods is taken without moving focus, then the digit starts the amount.
            takeGoodsRow(goodsList->currentRow(), false);
            panel->startAmount(key->text());
            return true;
        }
        if (key->key() == Qt::Key_Space) {
            showTotalsView();
            categoryList->setFocus();
            return true;
        }
        if (key->key() == Qt::Key_Left) {
            categoryList->setFocus();
            return true;
        }
        return false;
    }
    // Key presses on any other watched object go to PageFrame.
    return PageFrame::eventFilter(watched, event);
}

} // namespace tavimo
