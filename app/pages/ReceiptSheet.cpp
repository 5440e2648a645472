/*
 * Builds one receipt as a list of lines and writes them all at once. Goods are picked in three
 * steps: a grid of the book's categories without savings, the visible children of the chosen
 * category, and the goods column of a child. Each pick goes to the embedded InputPanel, whose
 * input request adds a line to the book's pending-receipt list. The line list shows that list, a
 * blank row and the receipt total. Lines can be edited in place or through the edit commands,
 * given a tax class, and given a spread outside tax. writeReceipt writes them with the receipt's
 * account and shop and commits the book.
 */
#include "app/pages/ReceiptSheet.h"

#include "app/commands/EditCommands.h"
#include "app/dialogs/EntryEditorDialog.h"
#include "app/dialogs/GoodsPickerDialog.h"
#include "app/dialogs/HistoryInputDialog.h"
#include "app/dialogs/PriceEditorDialog.h"
#include "app/dialogs/SelectionListWindow.h"
#include "app/pages/InputPanel.h"
#include "app/pages/MemoCellEditor.h"
#include "app/pages/PageHost.h"
#include "app/pages/SheetWidgets.h"
#include "app/shell/BookSession.h"
#include "app/shell/QtText.h"
#include "app/widgets/Controls.h"
#include "foundation/MsgBox.h"
#include "foundation/NumberPattern.h"
#include "ledger/CategoryColumn.h"
#include "ledger/EntryOps.h"
#include "ledger/GoodsNode.h"
#include "ledger/GoodsOps.h"
#include "ledger/GoodsTree.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"
#include "ledger/ReceiptTax.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tavimo {

namespace {

// Categories fill the grid column by column, in this many columns.
constexpr int kGridColumns = 4;
// Categories beyond 50 are left out of the grid.
constexpr size_t kMaxCategories = 50;
// The bit of the tax-options byte that taxRateOption reads; the check box sets or clears only this
// bit.
constexpr uint8_t kTaxRateBit = 0x01;
// Colour of the amounts of income goods.
const QColor kIncomeColour(0, 0, 0xE0);

// The columns of the receipt's line list.
enum LineColumn : int {
    kNumberColumn, // the line number, or the tax mark when taxes are shown
    kCategoryColumn,
    kGoodsColumn,
    kAmountColumn,
    kMemoColumn,
    kTagColumn,
    // The column count; it also sizes the texts array in rebuildLines.
    kLineColumns
};
// Background of every cell of a line that isRoughEntry reports.
const QColor kRoughBackground(0xFF, 0xF2, 0xC7);
// Accessible text of the first cell of the blank row.
const QString kNewLineName = QStringLiteral("新しい行");

constexpr char16_t kSavingsRefused[] = u"レシート入力では「貯蓄・投資」グループの品名は選択できません。";
constexpr char16_t kWriteQuestion[] = u"レシータデータを書き込んでよろしいですか？";
constexpr char16_t kPendingReminder[] =
    u"レシート入力データが残っています。\n\n一枚のレシートを全て入力したら、[レシート書込]ボタンを押して"
    u"ください。\n書込まないとデータとして反映されません。";

// Thin wrappers over the shared sheet helpers.
QTableWidget* makeTable(QWidget* parent, const char* name, const QString& accessible, int columns) {
    return makeSheetTable(parent, name, accessible, columns);
}

QTableWidgetItem* cell(const QString& text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    return sheetCell(text, align);
}

// The mark of a tax class in the first column.
QString taxMark(int taxClass) {
    // Class 1 shows a full-width space, 2 shows ※, 3 shows ※2, and any other value, 0 included,
    // shows 内.
    switch (taxClass) {
    case 1:
        return QStringLiteral("\u3000");
    case 2:
        return QStringLiteral("※");
    case 3:
        return QStringLiteral("※2");
    default:
        return QStringLiteral("内");
    }
}

} // namespace

// The sheet uses help topic 101, the same as the input page.
ReceiptSheet::ReceiptSheet(PageHost& host, QWidget* parent)
    : PageFrame(QStringLiteral("receiptSheet"), 101, parent), host_(host) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    // Goods choice: categories, their children, the goods of a child.
    auto* choice = new QHBoxLayout;
    categoryGrid = makeTable(this, "categoryGrid", QStringLiteral("費目"), kGridColumns);
    categoryGrid->horizontalHeader()->hide();
    categoryGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    categoryGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
    childList = makeTable(this, "childList", QStringLiteral("分類"), 1);
    goodsList = makeTable(this, "goodsList", QStringLiteral("品名を選択"), 1);
    childList->setHorizontalHeaderLabels({QStringLiteral("分類")});
    goodsList->setHorizontalHeaderLabels({QStringLiteral("品名を選択")});
    // Both lists have a fixed width, so only the category grid grows with the sheet.
    for (QTableWidget* t : {childList, goodsList}) {
        t->setSelectionBehavior(QAbstractItemView::SelectRows);
        t->horizontalHeader()->setStretchLastSection(true);
        t->setFixedWidth(170);
    }
    // All three tables pass their keys through eventFilter, which moves between them and into the
    // panel.
    for (QTableWidget* t : {categoryGrid, childList, goodsList}) {
        t->installEventFilter(this);
        choice->addWidget(t, t == categoryGrid ? 1 : 0);
    }
    // The goods choice takes 2 parts of the height, against 3 for the receipt.
    layout->addLayout(choice, 2);

    // The receipt: payment account and shop, the tax option, the lines and the total.
    auto* heading = new QHBoxLayout;
    accountLabel = new QLabel(this);
    accountLabel->setObjectName(QStringLiteral("accountLabel"));
    shopLabel = new QLabel(this);
    shopLabel->setObjectName(QStringLiteral("shopLabel"));
    taxRateCheck = new QCheckBox(QStringLiteral("税率設定"), this);
    taxRateCheck->setObjectName(QStringLiteral("taxRateCheck"));
    taxRateCheck->setAccessibleName(taxRateCheck->text());
    heading->addWidget(accountLabel);
    heading->addSpacing(24);
    heading->addWidget(shopLabel);
    heading->addStretch(1);
    heading->addWidget(taxRateCheck);
    layout->addLayout(heading);

    auto* receipt = new QHBoxLayout;
    lineList = makeTable(this, "lineList", QStringLiteral("レシートの明細"), kLineColumns);
    lineList->setSelectionBehavior(QAbstractItemView::SelectRows);
    lineList->horizontalHeader()->setStretchLastSection(true);
    lineList->setColumnWidth(kNumberColumn, 50);
    lineList->setColumnWidth(kCategoryColumn, 110);
    lineList->setColumnWidth(kGoodsColumn, 200);
    lineList->setColumnWidth(kAmountColumn, 100);
    lineList->setColumnWidth(kMemoColumn, 180);
    lineList->setContextMenuPolicy(Qt::CustomContextMenu);
    lineList->installEventFilter(this);
    // The memo editor is a child of lineList, so it is deleted with the list.
    memoCell_ = new MemoCellEditor(lineList);
    // The viewport's mouse presses are filtered for Shift-click editing and for clicks in the tax
    // column.
    lineList->viewport()->installEventFilter(this);
    receipt->addWidget(lineList, 1);

    auto* side = new QVBoxLayout;
    auto* totalCaption = new QLabel(QStringLiteral("レシート合計金額"), this);
    totalEdit = new QLineEdit(this);
    totalEdit->setObjectName(QStringLiteral("totalEdit"));
    totalEdit->setAccessibleName(totalCaption->text());
    totalEdit->setReadOnly(true);
    totalEdit->setAlignment(Qt::AlignRight);
    totalCaption->setBuddy(totalEdit);
    taxButton = makeButton(QStringLiteral("外税振分け"), "taxButton", this, EnterKey::DialogDefault);
    writeButton = makeButton(QStringLiteral("レシート書込"), "writeButton", this, EnterKey::DialogDefault);
    // Side by side in pairs: the sheet then fits the height of a small screen.
    auto* total = new QHBoxLayout;
    total->addWidget(totalCaption);
    total->addWidget(totalEdit, 1);
    side->addLayout(total);
    auto* receiptButtons = new QHBoxLayout;
    receiptButtons->addWidget(taxButton);
    receiptButtons->addWidget(writeButton);
    side->addLayout(receiptButtons);
    historyButton =
        makeButton(QStringLiteral("履歴から入力"), "historyButton", this, EnterKey::DialogDefault);
    historyButton->setToolTip(QStringLiteral("過去1年の履歴といつもの買物リストから入力します。"));
    side->addWidget(historyButton);

    // The tax panel: the two bases and the tax to spread.
    taxPanel = new QFrame(this);
    // The tax panel sits in the side column, hidden until showTaxPanel fills it.
    taxPanel->setObjectName(QStringLiteral("taxPanel"));
    taxPanel->setFrameShape(QFrame::StyledPanel);
    auto* tax = new QVBoxLayout(taxPanel);
    reducedLine = new QLabel(taxPanel);
    reducedLine->setObjectName(QStringLiteral("reducedLine"));
    standardLine = new QLabel(taxPanel);
    standardLine->setObjectName(QStringLiteral("standardLine"));
    for (QLabel* l : {reducedLine, standardLine})
        l->setFont(QFont(QStringLiteral("monospace")));
    taxEdit = new QLineEdit(taxPanel);
    taxEdit->setObjectName(QStringLiteral("taxEdit"));
    taxEdit->setAccessibleName(QStringLiteral("外税"));
    taxEdit->setAlignment(Qt::AlignRight);
    taxEdit->setToolTip(QStringLiteral("振分けた外税を消去する場合は0を入力してください。"));
    taxEdit->installEventFilter(this);
    auto* note =
        new QLabel(QStringLiteral("※丸め誤差により、レシート記載額と相違を生じる場合があります。"), taxPanel);
    note->setWordWrap(true);
    auto* taxButtons = new QHBoxLayout;
    taxOkButton = makeButton(QStringLiteral("OK"), "taxOkButton", taxPanel, EnterKey::DialogDefault);
    taxCancelButton =
        makeButton(QStringLiteral("Cancel"), "taxCancelButton", taxPanel, EnterKey::DialogDefault);
    taxButtons->addWidget(taxOkButton);
    taxButtons->addWidget(taxCancelButton);
    tax->addWidget(reducedLine);
    tax->addWidget(standardLine);
    tax->addWidget(taxEdit);
    tax->addWidget(note);
    tax->addLayout(taxButtons);
    taxPanel->setFixedWidth(260);
    taxPanel->hide();
    side->addWidget(taxPanel);
    side->addStretch(1);
    receipt->addLayout(side);
    layout->addLayout(receipt, 3);

    panel = new InputPanel(this);
    layout->addWidget(panel);

    connect(categoryGrid, &QTableWidget::cellClicked, this, &ReceiptSheet::chooseCategory);
    // Keyboard moves choose while the grid has focus; a current cell set by code while the grid
    // lacks focus does not choose. Clicks come through cellClicked.
    connect(categoryGrid, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        if (categoryGrid->hasFocus()) chooseCategory(row, column);
    });
    connect(childList, &QTableWidget::cellClicked, this, [this](int row) { chooseChild(row); });
    connect(childList, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (childList->hasFocus()) chooseChild(row);
    });
    // The column gets a callback that lists the goods of shownChild_, empty without a book or
    // child, and one that reads the book's double-click setting.
    goodsColumn_ = new GoodsColumnList(
        goodsList,
        [this] {
            BookSession* book = host_.book();
            return book && shownChild_ ? goodsColumn(book->ledger(), shownChild_)
                                       : std::vector<GoodsColumnRow>();
        },
        [this] { return host_.book() && host_.book()->settings().doubleClickOpens(); });
    connect(goodsList, &QTableWidget::cellClicked, this, [this](int row) { chooseGoods(row); });
    connect(goodsList, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (goodsList->hasFocus()) chooseGoods(row);
    });
    // In this sheet the panel's input request adds a receipt line instead of booking an entry.
    connect(panel, &InputPanel::bookRequested, this, &ReceiptSheet::addLine);
    // The panel's account and shop are the receipt's; its buttons change them.
    connect(panel->accountButton, &QPushButton::clicked, this, &ReceiptSheet::updateChoices);
    // The panel connected these buttons first, so its choice is already made when updateChoices
    // copies it.
    connect(panel->shopButton, &QPushButton::clicked, this, &ReceiptSheet::updateChoices);
    connect(writeButton, &QPushButton::clicked, this, &ReceiptSheet::writeReceipt);
    connect(taxButton, &QPushButton::clicked, this, &ReceiptSheet::showTaxPanel);
    connect(historyButton, &QPushButton::clicked, this, &ReceiptSheet::inputFromHistory);
    connect(taxOkButton, &QPushButton::clicked, this, &ReceiptSheet::applyTax);
    connect(taxCancelButton, &QPushButton::clicked, this, [this] {
        taxPanel->hide();
        taxButton->setFocus();
    });
    // The tax panel is a pop-up: moving the focus elsewhere in the window closes it unchanged.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // Only a focus change inside this window and outside the panel hides it; moving to another
        // window leaves it open.
        if (taxPanel->isVisible() && now && now->window() == window() && !taxPanel->isAncestorOf(now))
            taxPanel->hide();
    });
    connect(taxRateCheck, &QCheckBox::clicked, this, [this](bool on) {
        BookSession* book = host_.book();
        if (!book) return;
        const uint8_t options = book->settings().byte(BookSettingsBlock::kTaxOptions);
        // Only kTaxRateBit changes; the other option bits are kept, and the settings are marked
        // changed only when setByte reports a change.
        const uint8_t wanted = on ? uint8_t(options | kTaxRateBit) : uint8_t(options & ~kTaxRateBit);
        if (book->settings().setByte(BookSettingsBlock::kTaxOptions, wanted)) book->markSettingsChanged();
        // Rebuilding switches the first column between numbers and tax marks while keeping the
        // current row; select counts from 1, hence the + 1.
        rebuildLines(lineList->currentRow() + 1);
    });
    connect(lineList, &QTableWidget::cellDoubleClicked, this, [this] {
        // A double-click runs the same edit command as the menu, which acts on the active list.
        if (EditCommands* commands = EditCommands::of(host_)) commands->edit();
    });
    connect(lineList, &QTableWidget::currentCellChanged, this, [this] {
        // Enabling follows the current row only while this sheet is the active list.
        if (host_.activeList() == this)
            if (EditCommands* commands = EditCommands::of(host_)) commands->updateEnabling();
    });
    connect(lineList, &QTableWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The sheet becomes the active list first, so the popup's commands act on its lines.
        listFocused();
        if (EditCommands* commands = EditCommands::of(host_))
            commands->showPopup(lineList->viewport()->mapToGlobal(at));
    });
}

std::vector<RecordTag*>* ReceiptSheet::lines() const {
    BookSession* book = host_.book();
    // The lines live in the BookSession rather than in the sheet, so they survive hiding and
    // clear; without a book there are none.
    return book ? &book->pendingReceipt() : nullptr;
}

bool ReceiptSheet::taxRateOption() const {
    BookSession* book = host_.book();
    // False without a book; otherwise only kTaxRateBit of the tax options counts.
    return book && (book->settings().byte(BookSettingsBlock::kTaxOptions) & kTaxRateBit) != 0;
}

QWidget* ReceiptSheet::listWidget() {
    return lineList;
}

bool ReceiptSheet::hasLine(int row) const {
    const std::vector<RecordTag*>* all = lines();
    // The blank row has index size(), so it is not a line.
    return all && row >= 0 && size_t(row) < all->size();
}

RecordTag* ReceiptSheet::currentEntry() const {
    const std::vector<RecordTag*>* all = lines();
    const int row = lineList->currentRow();
    // Null on the blank row and without a book, which keeps edit and remove from acting on it.
    return all && row >= 0 && size_t(row) < all->size() ? (*all)[size_t(row)] : nullptr;
}

// ---- building ----

void ReceiptSheet::refresh() {
    BookSession* book = host_.book();
    if (!book) return;
    // The panel gets the book before updateChoices reads its account and shop; the same book again
    // keeps what is typed.
    panel->setBook(book);
    {
        const QSignalBlocker quiet(taxRateCheck);
        taxRateCheck->setChecked(taxRateOption());
    }
    taxPanel->hide();
    // Before the category grid is built, updateChoices copies the panel's account and shop into
    // the heading.
    updateChoices();
    buildCategories();
    // 0 selects the last line, or the blank row when there are no lines.
    rebuildLines(0);
    categoryGrid->setFocus();
    // The first category is chosen at once, so the child list and the panel's goods match the
    // grid.
    if (categoryGrid->rowCount() > 0) {
        categoryGrid->setCurrentCell(0, 0);
        chooseCategory(0, 0);
    }
    if (EditCommands* commands = EditCommands::of(host_)) commands->updateEnabling();
}

void ReceiptSheet::clear() {
    // The pending lines themselves stay in the session; only the widgets and cached pointers are
    // dropped.
    categories_.clear();
    children_.clear();
    shownChild_ = nullptr;
    goodsColumn_->clear();
    for (QTableWidget* t : {categoryGrid, childList, goodsList, lineList})
        t->setRowCount(0);
    // The trailing space matches the total pattern used in rebuildLines.
    totalEdit->setText(QStringLiteral("0 "));
    taxPanel->hide();
    account_ = shop_ = 0;
    // A null book resets the panel, forgetting its goods, account and shop.
    panel->setBook(nullptr);
}

void ReceiptSheet::updateChoices() {
    BookSession* book = host_.book();
    // Without a book both are 0, so the labels below never dereference the book.
    account_ = book ? panel->account() : 0;
    shop_ = book ? panel->shop() : 0;
    accountLabel->setText(account_ ? QStringLiteral("支払方法：") +
                                         toQString(book->ledger().accountNameOf(account_))
                                   : QStringLiteral("支払方法：口座を選択"));
    shopLabel->setText(shop_ ? QStringLiteral("お店：") + toQString(book->ledger().shopName(shop_))
                             : QStringLiteral("お店：指定しない"));
}

void ReceiptSheet::buildCategories() {
    BookSession* book = host_.book();
    if (!book) return;
    categories_.clear();
    // Rows without a category and savings categories are skipped, and the grid stops at
    // kMaxCategories.
    for (const CategoryTotalRow& row : categoryRows(book->ledger()))
        if (row.category && !row.category->isSavings() && categories_.size() < kMaxCategories)
            categories_.push_back(row.category);
    const int count = int(categories_.size());
    // Rows needed to hold every category in kGridColumns columns. With 10 categories, (10 - 1) / 4
    // + 1 = 3 rows.
    gridRows_ = count == 0 ? 0 : (count - 1) / kGridColumns + 1;
    // Signals are blocked so that filling the grid does not fire currentCellChanged.
    const QSignalBlocker quiet(categoryGrid);
    categoryGrid->setRowCount(gridRows_);
    for (int r = 0; r < gridRows_; ++r)
        for (int c = 0; c < kGridColumns; ++c) {
            // Column-first index: with 3 rows, cell (row 1, column 2) holds category 7, and cells
            // 10 and 11 stay empty.
            const int i = c * gridRows_ + r;
            QTableWidgetItem* item = cell(i < count ? toQString(categories_[size_t(i)]->name()) : QString());
            if (i >= count) item->setFlags(Qt::NoItemFlags); // empty cells cannot be chosen
            categoryGrid->setItem(r, c, item);
        }
}

void ReceiptSheet::chooseCategory(int row, int column) {
    // The same column-first index as buildCategories; an empty cell or a negative row or column is
    // ignored.
    const int i = column * gridRows_ + row;
    if (row < 0 || column < 0 || i >= int(categories_.size())) return;
    GoodsNode* category = categories_[size_t(i)];
    children_.clear();
    // Hidden children are left out, so children_ indexes match the rows of childList.
    for (GoodsNode* c = category->child(); c; c = c->next())
        if (!c->isHidden()) children_.push_back(c);
    {
        const QSignalBlocker quiet(childList);
        childList->setRowCount(int(children_.size()));
        for (size_t r = 0; r < children_.size(); ++r)
            childList->setItem(int(r), 0, cell(toQString(children_[r]->name())));
        // No child is current, and the blocked signals keep chooseChild from running.
        childList->setCurrentCell(-1, -1);
    }
    shownChild_ = nullptr;
    goodsColumn_->clear();
    // The category itself becomes the panel's goods without taking the focus, so a line can be
    // added for it directly.
    panel->selectGoods(category, false);
}

void ReceiptSheet::chooseChild(int row) {
    BookSession* book = host_.book();
    if (!book || row < 0 || size_t(row) >= children_.size()) return;
    GoodsNode* child = children_[size_t(row)];
    // Only a child with children shows a goods column; otherwise the column is cleared and the
    // child itself is the goods.
    shownChild_ = child->hasChildren() ? child : nullptr;
    if (shownChild_)
        goodsColumn_->show(goodsColumn(book->ledger(), child));
    else
        goodsColumn_->clear();
    panel->selectGoods(child, false);
}

void ReceiptSheet::chooseGoods(int row) {
    // Rows the column reports without goods are ignored.
    const GoodsColumnRow* shown = goodsColumn_->rowAt(row);
    if (shown && shown->goods) panel->selectGoods(shown->goods, false);
}

void ReceiptSheet::rebuildLines(int select) {
    BookSession* book = host_.book();
    const std::vector<RecordTag*>* all = lines();
    const bool taxOption = taxRateOption();
    lineList->setHorizontalHeaderLabels(
        {taxOption ? QStringLiteral("税率") : QStringLiteral("番号"), QStringLiteral("費目"),
         QStringLiteral("品名"), QStringLiteral("金額"), QStringLiteral("メモ"), QStringLiteral("タグ")});
    const QSignalBlocker quiet(lineList);
    const int count = all ? int(all->size()) : 0;
    // One row more than the lines: the blank row at index count.
    lineList->setRowCount(count + 1);
    for (int r = 0; r < count; ++r) {
        RecordTag* line = (*all)[size_t(r)];
        Ledger& ledger = book->ledger();
        const EntryFields f = readEntry(line->body);
        GoodsNode* goods = ledger.goods().find(f.goods);
        GoodsNode* category = goods;
        // The category shown is the goods' ancestor at depth 3 or less: each step moves to the
        // parent.
        while (category && category->depth() > 3)
            category = category->parent();
        const bool income = goods && goods->isIncome();
        QString name = goods ? toQString(goods->name()) : QString();
        // Quantities above 1 are appended to the name; a quantity of 1 shows the name alone.
        if (f.quantity > 1) name += toQString(formatNumber(f.quantity, u"'\u3000×'#,###"));
        const int32_t memoSlot = entryMemo(line->body);
        // Memo and tag cells hold a single space when empty.
        const QString memo = memoSlot ? toQString(ledger.text(memoSlot)) : QStringLiteral(" ");
        const QString tag = f.tag ? toQString(ledger.tagName(f.tag)) : QStringLiteral(" ");
        const QString texts[kLineColumns] = {
            taxOption ? taxMark(goods ? goods->taxClass() : 0) : QString::number(r + 1),
            category ? toQString(category->name()) : QString(),
            name,
            toQString(formatNumber(f.amount, income ? u"'-'#,### " : u"#,### ")),
            memo,
            tag};
        for (int c = 0; c < kLineColumns; ++c) {
            QTableWidgetItem* item = cell(texts[c], c == kAmountColumn   ? Qt::AlignRight | Qt::AlignVCenter
                                                    : c == kNumberColumn ? Qt::AlignCenter
                                                                         : Qt::AlignLeft | Qt::AlignVCenter);
            if (c == kAmountColumn && income) {
                QFont bold = lineList->font();
                bold.setBold(true);
                item->setFont(bold);
                item->setForeground(kIncomeColour);
            }
            // A rough line gets the rough background in every cell.
            if (isRoughEntry(line)) item->setBackground(kRoughBackground);
            lineList->setItem(r, c, item);
        }
    }
    // The blank row a new line is typed into; a screen reader says what it is.
    for (int c = 0; c < 6; ++c) {
        // The blank cells carry accessible text: kNewLineName in the first, the column heading in
        // the others.
        QTableWidgetItem* blank = cell(QString());
        blank->setData(Qt::AccessibleTextRole,
                       c == 0 ? kNewLineName : lineList->horizontalHeaderItem(c)->text());
        lineList->setItem(count, c, blank);
    }
    // The total is 0 without a book.
    const int64_t total = book && all ? receiptTotal(book->ledger(), *all) : 0;
    totalEdit->setText(toQString(formatNumber(total, u"#,###0 ")));
    // select counts from 1. With 3 lines, select 2 gives row 1, while 0 or 5 gives the last line,
    // row 2. With no lines the row is -1 and is clamped to the blank row.
    const int row = select <= 0 || select > count ? count - 1 : select - 1;
    lineList->setCurrentCell(std::max(row, 0), std::max(lineList->currentColumn(), 0));
}

void ReceiptSheet::rebuildAfterEdit(RecordTag* selected) {
    const std::vector<RecordTag*>* all = lines();
    // The current row is kept unless the given line is found again in the list.
    int select = lineList->currentRow() + 1;
    if (all && selected) {
        const auto it = std::find(all->begin(), all->end(), selected);
        if (it != all->end()) select = int(it - all->begin()) + 1;
    }
    rebuildLines(select);
}

void ReceiptSheet::changed(int select) {
    // Every change to the lines rebuilds the list, tells the host the book changed and refreshes
    // the command enabling.
    rebuildLines(select);
    host_.bookChanged();
    if (EditCommands* commands = EditCommands::of(host_)) commands->updateEnabling();
}

// ---- lines ----

void ReceiptSheet::addLine() {
    // A line needs a writable book and an entry the panel accepts.
    BookSession* book = host_.book();
    if (!book || book->isReadOnly()) return;
    std::optional<InputPanel::Composed> composed = panel->compose(book->currentDate());
    if (!composed) return;
    GoodsNode* goods = panel->goods();
    // Savings goods are refused after compose, so the account fallback of compose has already
    // happened.
    if (goods && goods->isSavings()) {
        MsgBox(kSavingsRefused);
        panel->goodsEdit->setFocus();
        return;
    }
    EntryFields fields = composed->fields;
    // The line carries the receipt-line list code in place of a date; writeReceipt supplies the
    // book's date.
    fields.date = MDate(uint32_t(kListCodeReceiptLine));
    fields.kindCode = kCodeReceiptLine;
    std::optional<std::u16string_view> memo;
    if (composed->memo) memo = composed->memo->view();
    // nullptr asks for a new line; on failure the list stays unchanged.
    RecordTag* line = storePendingLine(book->ledger(), nullptr, fields, memo);
    if (!line) return;
    book->pendingReceipt().push_back(line);
    updateChoices();
    // Reset without choices keeps the account and shop for the next line of the same receipt.
    panel->reset();
    // 0 selects the last line, the one just added.
    changed(0);
    categoryGrid->setFocus();
}

bool ReceiptSheet::editSelection() {
    BookSession* book = host_.book();
    RecordTag* line = currentEntry();
    // Returns true on every path, including when the blank row is current.
    if (!book || !line) return true;
    const int row = lineList->currentRow() + 1;
    RecordTag* stored = EntryEditorDialog::edit(*book, line, EntryEditorDialog::Mode::ReceiptLine, this);
    // The editor changes a line in memory in place; anything else it made is not ours to keep.
    if (stored && stored != line) {
        // Whatever else the editor produced is discarded as a pending line.
        std::vector<RecordTag*> stray{stored};
        discardPendingReceiptLines(book->ledger(), stray);
    }
    // The list is rebuilt at the same row whether or not anything changed.
    rebuildLines(row);
    lineList->setFocus();
    return true;
}

bool ReceiptSheet::removeSelection() {
    BookSession* book = host_.book();
    RecordTag* line = currentEntry();
    if (!book || !line) return true;
    MString question(u"削除してよろしいですか？\n\n品名：");
    // The question names the goods found through the line's kind, when there are any.
    if (GoodsNode* goods = book->ledger().goods().find(line->kind)) question.append(goods->name());
    if (MsgBox(question, MString(), MsgQuestion) != MsgAnswerYes) return true;
    std::vector<RecordTag*>& all = book->pendingReceipt();
    const int row = lineList->currentRow() + 1;
    // The line leaves the list before it is discarded, so the list never holds a discarded line.
    all.erase(std::find(all.begin(), all.end(), line));
    std::vector<RecordTag*> gone{line};
    discardPendingReceiptLines(book->ledger(), gone);
    // Removing row 3 of 3 leaves 2 lines, and min(3, 2) selects the new last one. Removing the
    // only line gives 0, which selects the blank row.
    rebuildLines(std::min(row, int(all.size())));
    lineList->setFocus();
    return true;
}

void ReceiptSheet::cellEdit(int row, int column) {
    BookSession* book = host_.book();
    const std::vector<RecordTag*>* all = lines();
    // In-place editing needs a writable book and an existing line; the blank row and out-of-range
    // rows are ignored.
    if (!book || book->isReadOnly() || !all || row < 0 || size_t(row) >= all->size()) return;
    RecordTag* line = (*all)[size_t(row)];
    Ledger& ledger = book->ledger();
    EntryFields fields = readEntry(line->body);
    // Stores the edited fields into the same line and rebuilds at its row; it runs only while this
    // call is still running.
    auto store = [&](std::optional<std::u16string_view> memo = std::nullopt) {
        if (storePendingLine(ledger, line, fields, memo)) changed(row + 1);
        lineList->setFocus();
    };
    switch (column) {
    case kGoodsColumn:
        if (GoodsNode* goods = GoodsPickerDialog::pick(ledger, QString(), ledger.goods().find(fields.goods),
                                                       nullptr, this)) {
            // Picking the same goods stores nothing.
            if (goods->id() == fields.goods) break;
            if (goods->isSavings()) {
                MsgBox(kSavingsRefused);
                break;
            }
            fields.goods = goods->id();
            store();
        }
        break;
    case kAmountColumn:
        // The price dialog edits fields in place and stores only when it reports a change.
        if (PriceEditorDialog::edit(fields, this)) store();
        break;
    case kMemoColumn: {
        // The memo editor outlives this call, so its callback keeps only the line pointer. At
        // store time it finds the line again and reads its fields from the body, and it drops the
        // text if the line or the book has gone.
        const int32_t slot = entryMemo(line->body);
        memoCell_->open(row, kMemoColumn, slot ? toQString(ledger.text(slot)) : QString(),
                        [this, line](const QString& text) {
                            BookSession* b = host_.book();
                            const std::vector<RecordTag*>* now = lines();
                            if (!b || !now) return;
                            const auto it = std::find(now->begin(), now->end(), line);
                            if (it == now->end()) return;
                            const MString memo = toMString(text);
                            if (storePendingLine(b->ledger(), line, readEntry(line->body), memo.view()))
                                changed(int(it - now->begin()) + 1);
                            lineList->setFocus();
                        });
        break;
    }
    case kTagColumn: {
        // The tag is stored only when it differs from the current one.
        const int32_t tag = SelectionListWindow::select(ledger, fields.tag, kKindTag, this);
        if (tag != fields.tag) {
            fields.tag = tag;
            store();
        }
        break;
    }
    default:
        break;
    }
}

void ReceiptSheet::chooseTaxClass(int row) {
    BookSession* book = host_.book();
    const std::vector<RecordTag*>* all = lines();
    if (!book || !all || row < 0 || size_t(row) >= all->size()) return;
    // The goods are found through the line's kind, and the menu changes those goods.
    GoodsNode* goods = book->ledger().goods().find((*all)[size_t(row)]->kind);
    if (!goods) return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("taxClassMenu"));
    const QString items[3] = {QStringLiteral("(空欄)：標準税率を適用"),
                              QStringLiteral("［※］：軽減税率を適用"),
                              QStringLiteral("［内］：内税・課税対象外")};
    QAction* actions[3];
    for (int i = 0; i < 3; ++i)
        actions[i] = menu.addAction(items[i]);
    // Menu item i stands for class (i + 1) % 3, and class c highlights item (c + 2) % 3: class 1
    // is the first item, 2 the second and 0 the third.
    menu.setActiveAction(actions[(goods->taxClass() + 2) % 3]);
    // The menu opens below the line's first cell.
    const QRect at = lineList->visualRect(lineList->model()->index(row, 0));
    QAction* chosen =
        menu.exec(lineList->viewport()->mapToGlobal(at.bottomLeft()), actions[(goods->taxClass() + 2) % 3]);
    // Only a chosen item changes the class; a dismissed menu changes nothing.
    for (int i = 0; i < 3; ++i)
        if (chosen == actions[i]) {
            // The class belongs to the goods: later receipts show it too.
            goods->setTaxClass((i + 1) % 3);
            rebuildLines(row + 1);
            host_.bookChanged();
        }
}

// ---- tax split and writing ----

void ReceiptSheet::showTaxPanel() {
    // No panel opens without lines.
    BookSession* book = host_.book();
    const std::vector<RecordTag*>* all = lines();
    if (!book || !all || all->empty()) return;
    const TaxProposal p = proposeReceiptTax(book->ledger(), *all, book->currentDate());
    // bases[2] is shown with the reduced rate and bases[1] with the standard rate, as in the tax
    // classes of the menu.
    reducedLine->setText(
        QString::asprintf("%d%%課税対象額  %10lld ", p.reducedPercent, (long long)p.bases[2]));
    standardLine->setText(
        QString::asprintf("%d%%課税対象額  %10lld ", p.standardPercent, (long long)p.bases[1]));
    // The proposed tax is prefilled and selected, so typing replaces it.
    taxEdit->setText(QString::number(p.tax));
    taxPanel->show();
    taxEdit->setFocus();
    taxEdit->selectAll();
}

void ReceiptSheet::applyTax() {
    BookSession* book = host_.book();
    const std::vector<RecordTag*>* all = lines();
    if (!book || !all) {
        taxPanel->hide();
        return;
    }
    // The typed tax goes through taxFieldValue; a false result leaves the panel open.
    if (!spreadReceiptTax(book->ledger(), *all, taxFieldValue(toMString(taxEdit->text()).view()),
                          book->currentDate())) {
        // Refused with its message: the user corrects the tax.
        taxEdit->setFocus();
        // The text is selected, so a corrected value replaces it.
        taxEdit->selectAll();
        return;
    }
    taxPanel->hide();
    // On success, focus moves to the write button, the usual next step.
    changed(lineList->currentRow() + 1);
    writeButton->setFocus();
}

void ReceiptSheet::inputFromHistory() {
    BookSession* book = host_.book();
    if (!book || book->isReadOnly()) return;
    // The dialog opens with the panel's shop, account and goods; the list is rebuilt only when it
    // reports that it added something.
    const HistoryInputDialog::Opening opening{panel->shop(), panel->account(), panel->goods(), true};
    if (HistoryInputDialog::open(*book, opening, window())) changed(0);
    lineList->setFocus();
}

void ReceiptSheet::writeReceipt() {
    BookSession* book = host_.book();
    // Nothing is written for an empty receipt or a read-only book.
    if (!book || book->isReadOnly() || book->pendingReceipt().empty()) return;
    Ledger& ledger = book->ledger();
    // The panel's current account and shop are taken first, so later changes on its buttons count.
    updateChoices();
    if (!account_ && !ledger.accounts().empty()) {
        // The panel falls back to the book's first account as the input does.
        account_ = ledger.accounts().front()->slot;
        accountLabel->setText(QStringLiteral("支払方法：") + toQString(ledger.accountNameOf(account_)));
    }
    // A book without accounts cannot take the receipt.
    if (!account_) return;
    if (MsgBox(kWriteQuestion, MString(), MsgQuestion) != MsgAnswerYes) return;
    // On failure the lines stay pending and the panel keeps its state.
    if (!writePendingReceipt(ledger, book->pendingReceipt(), book->currentDate(), account_, shop_)) return;
    book->commit();
    // After writing, 1 selects the first row, which is the blank row once the pending list is
    // empty.
    rebuildLines(1);
    host_.bookChanged();
    // The next receipt is paid the same way, likely at another shop.
    panel->reset();
    // The account carries over to the next receipt while the shop is cleared.
    panel->setChoices(account_, 0);
    updateChoices();
    categoryGrid->setFocus();
}

// ---- keys and clicks ----

void ReceiptSheet::listFocused() {
    // The sheet becomes the list the edit commands act on.
    host_.setActiveList(this);
    if (EditCommands* commands = EditCommands::of(host_)) commands->updateEnabling();
}

void ReceiptSheet::hideEvent(QHideEvent* event) {
    PageFrame::hideEvent(event);
    const std::vector<RecordTag*>* all = lines();
    // Only a hide the program asks for, such as a page switch, reminds the user, and only while
    // lines are pending; a spontaneous hide does not.
    if (all && !all->empty() && !event->spontaneous())
        QTimer::singleShot(0, this, [this] {
            const std::vector<RecordTag*>* still = lines();
            if (still && !still->empty()) MsgBox(kPendingReminder);
        });
}

bool ReceiptSheet::eventFilter(QObject* watched, QEvent* event) {
    // Focus on the line list makes this sheet the active list.
    if (watched == lineList && event->type() == QEvent::FocusIn) listFocused();
    if (watched == lineList->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex index = lineList->indexAt(mouse->position().toPoint());
        // A Shift-left-click on a real line selects the clicked cell and edits it in place; the
        // blank row is ignored.
        if (mouse->button() == Qt::LeftButton && index.isValid() &&
            (mouse->modifiers() & Qt::ShiftModifier) && hasLine(index.row())) {
            lineList->setFocus();
            lineList->setCurrentCell(index.row(), index.column());
            cellEdit(index.row(), index.column());
            return true;
        }
        // With the tax option, a plain left click in the first column opens the tax-class menu. On
        // the blank row the menu does not open, but the click is still consumed.
        if (mouse->button() == Qt::LeftButton && index.isValid() && index.column() == 0 && taxRateOption() &&
            !(mouse->modifiers() & Qt::ShiftModifier)) {
            lineList->setCurrentCell(index.row(), 0);
            chooseTaxClass(index.row());
            return true;
        }
    }
    if (event->type() != QEvent::KeyPress) return PageFrame::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Enter applies the tax and Escape closes the panel unchanged; other keys go to the field.
    if (watched == taxEdit) {
        if (isEnter(key)) {
            applyTax();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            taxPanel->hide();
            taxButton->setFocus();
            return true;
        }
        return false;
    }
    // With the tax option, Space on the list opens the tax-class menu for the current row.
    if (watched == lineList && key->key() == Qt::Key_Space && taxRateOption()) {
        chooseTaxClass(lineList->currentRow());
        return true;
    }
    if (watched == categoryGrid || watched == childList) {
        // Enter in the category grid or child list goes to the amount, and a digit starts the
        // amount with itself.
        if (isEnter(key)) {
            panel->moneyEdit->setFocus();
            return true;
        }
        if (isDigitKey(key)) {
            panel->startAmount(key->text());
            return true;
        }
    }
    // Space in the category grid moves to the panel's goods field for typing a name.
    if (watched == categoryGrid && key->key() == Qt::Key_Space) {
        panel->goodsEdit->setFocus();
        return true;
    }
    if (watched == childList) {
        // Left goes back to the grid, and Right enters the goods column on its first row and
        // chooses it; with no goods rows, Right passes on.
        if (key->key() == Qt::Key_Left) {
            categoryGrid->setFocus();
            return true;
        }
        if (key->key() == Qt::Key_Right && goodsList->rowCount() > 0) {
            goodsList->setFocus();
            goodsList->setCurrentCell(0, 0);
            chooseGoods(0);
            return true;
        }
    }
    if (watched == goodsList) {
        // The goods column handles its own keys first; leaving it returns to the child list.
        switch (goodsColumn_->handleKey(key)) {
        case GoodsColumnList::KeyResult::Handled:
            return true;
        case GoodsColumnList::KeyResult::LeaveColumn:
            childList->setFocus();
            return true;
        case GoodsColumnList::KeyResult::Unhandled:
            break;
        }
        // Enter chooses the current goods and moves on to the amount, and a digit starts the
        // amount.
        if (isEnter(key)) {
            chooseGoods(goodsList->currentRow());
            panel->moneyEdit->setFocus();
            return true;
        }
        if (isDigitKey(key)) {
            panel->startAmount(key->text());
            return true;
        }
    }
    return PageFrame::eventFilter(watched, event);
}

} // namespace tavimo
