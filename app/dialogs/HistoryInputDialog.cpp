/*
 * Lets the user copy lines from the past year of entries and the "usual shopping" (★) list into
 * the book, either as day entries or as pending receipt lines. A left-side list, filtered by the
 * category, shop or account mode (with an optional shop group), picks the filter. rebuildLines()
 * then fills the grid and a tick vector kept parallel to lines_. The booking methods walk the
 * ticked rows through takeLine(), which unticks each row and rejects unusable ones, and then store
 * the copies. The mode, the ★ switch and the window position are read from the book settings on
 * opening and written back in done().
 */
#include "app/dialogs/HistoryInputDialog.h"

#include "app/dialogs/EntryEditorDialog.h"
#include "app/dialogs/SelectionListWindow.h"
#include "app/shell/BookSession.h"
#include "app/shell/QtText.h"
#include "app/widgets/Controls.h"
#include "foundation/MsgBox.h"
#include "foundation/NumberPattern.h"
#include "ledger/BookSettings.h"
#include "ledger/CategoryColumn.h"
#include "ledger/EntryEditing.h"
#include "ledger/EntryOps.h"
#include "ledger/GoodsNode.h"
#include "ledger/GoodsOps.h"
#include "ledger/GoodsTree.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"
#include "ledger/ListItems.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tavimo {

namespace {

// The low four bits of the stored view byte hold the mode and this bit holds the ★-only switch.
// For example, 0x12 means the switch is on and the mode value is 2.
constexpr uint8_t kUsualOnlyBit = 0x10;

QRadioButton* makeRadio(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QRadioButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAccessibleName(text);
    return b;
}

} // namespace

HistoryInputDialog::HistoryInputDialog(BookSession& book, const Opening& opening, QWidget* parent)
    : QDialog(parent), book_(book) {
    setObjectName(QStringLiteral("historyInputDialog"));
    setWindowTitle(QStringLiteral("過去1年の履歴と「いつもの買物」リストから入力"));
    auto* layout = new QVBoxLayout(this);

    auto* modes = new QHBoxLayout;
    categoryModeButton = makeRadio(this, "categoryModeButton", QStringLiteral("費目別"));
    shopModeButton = makeRadio(this, "shopModeButton", QStringLiteral("お店別"));
    accountModeButton = makeRadio(this, "accountModeButton", QStringLiteral("口座別"));
    auto* modeGroup = new QButtonGroup(this);
    modeGroup->addButton(categoryModeButton, int(HistoryView::Category));
    modeGroup->addButton(shopModeButton, int(HistoryView::Shop));
    modeGroup->addButton(accountModeButton, int(HistoryView::Account));
    usualOnlyCheck = new QCheckBox(QStringLiteral("いつもの買物リスト(★印)のみ表示"), this);
    usualOnlyCheck->setObjectName(QStringLiteral("usualOnlyCheck"));
    usualOnlyCheck->setAccessibleName(usualOnlyCheck->text());
    // The radio buttons are laid out shop, account, category. Their ids in the group follow the
    // HistoryView values, not this order.
    for (QWidget* w : std::initializer_list<QWidget*>{shopModeButton, accountModeButton, categoryModeButton})
        modes->addWidget(w);
    modes->addStretch(1);
    modes->addWidget(usualOnlyCheck);
    layout->addLayout(modes);

    auto* middle = new QHBoxLayout;
    itemList = new QListWidget(this);
    itemList->setObjectName(QStringLiteral("itemList"));
    itemList->setAccessibleName(QStringLiteral("選択項目"));
    itemList->setFixedWidth(180);
    groupBox = new QComboBox(this);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    groupBox->setAccessibleName(QStringLiteral("グループを選択"));
    groupBox->setToolTip(QStringLiteral("グループを選択"));
    groupBox->setMaxVisibleItems(13);
    groupBox->setFixedWidth(180);
    auto* items = new QVBoxLayout;
    items->addWidget(groupBox);
    items->addWidget(itemList, 1);
    middle->addLayout(items);
    lineGrid = new QTableWidget(0, 6, this);
    lineGrid->setObjectName(QStringLiteral("lineGrid"));
    lineGrid->setAccessibleName(QStringLiteral("履歴といつもの買物"));
    lineGrid->setHorizontalHeaderLabels({QStringLiteral("選択"), QStringLiteral("品名"),
                                         QStringLiteral("金額"), QStringLiteral("口座"),
                                         QStringLiteral("お店"), QStringLiteral("メモ")});
    lineGrid->verticalHeader()->hide();
    lineGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    lineGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    lineGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lineGrid->setTabKeyNavigation(false);
    lineGrid->horizontalHeader()->setStretchLastSection(true);
    lineGrid->setColumnWidth(0, 44);
    lineGrid->setColumnWidth(1, 200);
    lineGrid->setColumnWidth(2, 90);
    lineGrid->setColumnWidth(3, 120);
    lineGrid->setColumnWidth(4, 110);
    lineGrid->setToolTip(QStringLiteral("品名をクリックまたはスペースキーで選択/解除します。\n"
                                        "右クリックすると、データ入力後この画面を閉じます。"));
    lineGrid->installEventFilter(this);
    lineGrid->viewport()->installEventFilter(this);
    itemList->installEventFilter(this);
    middle->addWidget(lineGrid, 1);
    layout->addLayout(middle, 1);

    auto* usual = new QHBoxLayout;
    selectAllButton = makeButton(QStringLiteral("全選択"), "selectAllButton", this);
    clearAllButton = makeButton(QStringLiteral("全解除"), "clearAllButton", this);
    editUsualButton = makeButton(QStringLiteral("いつもの買物データの編集"), "editUsualButton", this);
    removeUsualButton = makeButton(QStringLiteral("いつもの買物データの削除"), "removeUsualButton", this);
    addUsualButton = makeButton(QStringLiteral("いつもの買物リストに登録"), "addUsualButton", this);
    for (QPushButton* b :
         {selectAllButton, clearAllButton, editUsualButton, removeUsualButton, addUsualButton})
        usual->addWidget(b);
    usual->addStretch(1);
    layout->addLayout(usual);
    auto* booking = new QHBoxLayout;
    dayButton = makeButton(QStringLiteral("家計簿へ入力"), "dayButton", this);
    receiptButton = makeButton(QStringLiteral("レシートデータへ入力"), "receiptButton", this);
    closeButton = makeButton(QStringLiteral("閉じる"), "closeButton", this);
    booking->addStretch(1);
    for (QPushButton* b : {dayButton, receiptButton, closeButton})
        booking->addWidget(b);
    layout->addLayout(booking);
    // From the receipt sheet the lines can only join the receipt.
    dayButton->setEnabled(!opening.fromReceipt);
    (opening.fromReceipt ? receiptButton : dayButton)->setDefault(true);
    resize(860, 520);

    const uint8_t stored = book_.settings().byte(BookSettingsBlock::kHistoryView);
    usualOnlyCheck->setChecked((stored & kUsualOnlyBit) != 0);
    // Switching mode starts with the first ("all") item of the new list selected.
    connect(modeGroup, &QButtonGroup::idClicked, this, [this](int id) { setView(HistoryView(id), 0); });
    connect(itemList, &QListWidget::currentRowChanged, this, [this] { rebuildLines(); });
    // activated fires only on user choice, so filling the combo in setView() does not trigger
    // this. Selecting row 1 emits currentRowChanged, which rebuilds the lines a second time for
    // that shop.
    connect(groupBox, &QComboBox::activated, this, [this] {
        fillShops(0);
        // A chosen group starts on its first shop.
        if (groupBox->currentIndex() > 0 && itemList->count() > 1) itemList->setCurrentRow(1);
    });
    connect(usualOnlyCheck, &QCheckBox::toggled, this, [this] { rebuildLines(); });
    // rebuildLines() blocks the grid's signals, so this fires only for user moves and
    // rebuildLines() calls updateButtons() itself.
    connect(lineGrid, &QTableWidget::currentCellChanged, this, [this] { updateButtons(); });
    connect(lineGrid, &QTableWidget::cellDoubleClicked, this, [this] {
        bool usualLine = false;
        if (currentLine(&usualLine) && usualLine) editUsual();
    });
    connect(selectAllButton, &QPushButton::clicked, this, [this] {
        for (int r = 0; r < int(lines_.size()); ++r)
            setTicked(r, true);
    });
    connect(clearAllButton, &QPushButton::clicked, this, [this] {
        for (int r = 0; r < int(lines_.size()); ++r)
            setTicked(r, false);
    });
    connect(editUsualButton, &QPushButton::clicked, this, &HistoryInputDialog::editUsual);
    connect(removeUsualButton, &QPushButton::clicked, this, &HistoryInputDialog::removeUsual);
    connect(addUsualButton, &QPushButton::clicked, this, &HistoryInputDialog::addUsual);
    connect(dayButton, &QPushButton::clicked, this, [this] {
        // The dialog closes only when at least one line was booked. Otherwise it stays open with
        // the ticks cleared by takeLine().
        if (bookIntoDay() > 0) accept();
    });
    connect(receiptButton, &QPushButton::clicked, this, [this] {
        if (bookIntoReceipt() > 0) accept();
    });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    // The mode: a shop given, an account given, a category given, else the stored one.
    GoodsNode* category = opening.goods && opening.goods->depth() == 3 ? opening.goods : nullptr;
    if (opening.shop)
        setView(HistoryView::Shop, opening.shop);
    else if (opening.account)
        setView(HistoryView::Account, opening.account);
    else if (category)
        setView(HistoryView::Category, category->id());
    else
        setView(HistoryView(std::min(stored & 0x0F, 2)), 0);
    placeAtStoredPosition();
}

void HistoryInputDialog::placeAtStoredPosition() {
    const BookSettingsBlock& settings = book_.settings();
    const int top = settings.int16At(BookSettingsBlock::kHistoryTop);
    const int left = settings.int16At(BookSettingsBlock::kHistoryLeft);
    QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect work = screen->availableGeometry();
    // A stored corner outside the work area, or within 32 pixels of its right or bottom edge,
    // centres the dialog instead. For example, with a work area from 0 to 1919, a left of 1900 is
    // past 1887 and is centred.
    if (left <= work.left() || left > work.right() - 32 || top <= work.top() || top > work.bottom() - 32) {
        const QSize size = frameGeometry().size();
        move(work.left() + (work.width() - size.width()) / 2,
             work.top() + (work.height() - size.height()) / 2);
    } else {
        move(left, top);
    }
}

bool HistoryInputDialog::open(BookSession& book, const Opening& opening, QWidget* parent) {
    HistoryInputDialog dialog(book, opening, parent);
    dialog.exec();
    // The result depends on whether anything was booked, not on how the dialog closed. A
    // right-click booking closes through accept(), but Close can follow an earlier booking.
    return dialog.booked();
}

void HistoryInputDialog::done(int result) {
    // The mode and the ★ switch are kept for the next time.
    uint8_t byte = uint8_t(int(view_) | (usualOnlyCheck->isChecked() ? kUsualOnlyBit : 0));
    BookSettingsBlock& settings = book_.settings();
    bool changed = settings.setByte(BookSettingsBlock::kHistoryView, byte);
    // Each setter is called before the || so that every value is written, even after an earlier
    // one already reported a change.
    changed = settings.setInt16(BookSettingsBlock::kHistoryTop, pos().y()) || changed;
    changed = settings.setInt16(BookSettingsBlock::kHistoryLeft, pos().x()) || changed;
    if (changed) book_.markSettingsChanged();
    QDialog::done(result);
}

void HistoryInputDialog::setView(HistoryView view, int32_t select) {
    view_ = view;
    Ledger& ledger = book_.ledger();
    (view == HistoryView::Category ? categoryModeButton
     : view == HistoryView::Shop   ? shopModeButton
                                   : accountModeButton)
        ->setChecked(true);
    // The group combo exists only for the shop mode. The shop mode fills its list through
    // fillShops() and returns early, which is why its switch case below is empty.
    groupBox->setVisible(view == HistoryView::Shop);
    if (view == HistoryView::Shop) {
        groupBox->clear();
        // The combo data carries -1 for "no group", the group's number for a real group, and 0 for
        // ungrouped shops. fillShops() and rebuildLines() tell these apart by the data and by
        // index 0.
        groupBox->addItem(QStringLiteral("-- 選択しない --"), -1);
        for (RecordTag* group : ledger.groups())
            if (ledger.record(group)) {
                const ListItem item = readListItem(ledger, group);
                groupBox->addItem(toQString(item.name), item.groupNumber);
            }
        groupBox->addItem(QStringLiteral("** 未分類のお店 **"), 0);
        groupBox->setCurrentIndex(0);
        fillShops(select);
        return;
    }
    // Blocked so that clearing and refilling the list does not rebuild the lines for each row
    // change. rebuildLines() runs once at the end.
    const QSignalBlocker quiet(itemList);
    itemList->clear();
    items_.clear();
    auto add = [&](const QString& text, int32_t item) {
        itemList->addItem(text);
        items_.push_back(item);
    };
    switch (view) {
    case HistoryView::Category:
        add(QStringLiteral("全ての費目"), 0);
        for (const CategoryTotalRow& row : categoryRows(ledger))
            add(toQString(row.category->name()), row.category->id());
        break;
    case HistoryView::Shop:
        break;
    case HistoryView::Account:
        add(QStringLiteral("全ての口座"), 0);
        for (RecordTag* account : ledger.accounts())
            add(toQString(ledger.accountNameOf(account->slot)), account->slot);
        break;
    }
    // The row whose id equals select is chosen, or row 0 ("all") when select is 0 or not found.
    int row = 0;
    for (size_t i = 0; i < items_.size(); ++i)
        if (select != 0 && items_[i] == select) row = int(i);
    itemList->setCurrentRow(row);
    rebuildLines();
}

void HistoryInputDialog::fillShops(int32_t select) {
    Ledger& ledger = book_.ledger();
    const int group = groupBox->currentData().toInt();
    const QSignalBlocker quiet(itemList);
    itemList->clear();
    items_.clear();
    // Without a group every shop; with one its heading and its shops indented.
    itemList->addItem(group < 0 ? QStringLiteral("全てのお店") : groupBox->currentText());
    items_.push_back(0);
    for (RecordTag* shop : group < 0 ? ledger.shops() : ledger.shopsOfGroup(group)) {
        if (!ledger.record(shop)) continue;
        const ListItem item = readListItem(ledger, shop);
        // Records flagged as groups are skipped, so only real shops are listed.
        if (item.group) continue;
        itemList->addItem((group < 0 ? QString() : QStringLiteral("\u3000")) + toQString(item.name));
        items_.push_back(shop->slot);
    }
    int row = 0;
    for (size_t i = 0; i < items_.size(); ++i)
        if (select != 0 && items_[i] == select) row = int(i);
    itemList->setCurrentRow(row);
    rebuildLines();
}

void HistoryInputDialog::rebuildLines() {
    Ledger& ledger = book_.ledger();
    const int row = itemList->currentRow();
    // A current row outside items_ falls back to id 0, the "all" filter.
    HistoryFilter filter{view_, row >= 0 && size_t(row) < items_.size() ? items_[size_t(row)] : 0};
    // Index 0 is "no group". Any other entry narrows the lines to that group's shops, including
    // the ungrouped entry with data 0.
    if (view_ == HistoryView::Shop && groupBox->currentIndex() > 0)
        filter.shopGroup = groupBox->currentData().toInt();
    // The last twelve months up to today, whatever day the book shows.
    lines_ = historyLines(ledger, filter, MDate::today(), usualOnlyCheck->isChecked());
    // Ticks are reset on every rebuild and kept the same length as lines_. takeLine() relies on
    // this when it indexes ticked_ without a bounds check.
    ticked_.assign(lines_.size(), false);
    const QSignalBlocker quiet(lineGrid);
    lineGrid->setRowCount(std::max<int>(1, int(lines_.size())));
    // The placeholder row has no entry in lines_, so currentLine() returns null for it and every
    // list button stays disabled.
    if (lines_.empty()) {
        lineGrid->setItem(0, 0, new QTableWidgetItem(QString()));
        lineGrid->setItem(0, 1, new QTableWidgetItem(QStringLiteral("該当リストなし")));
        for (int c = 2; c < 6; ++c)
            lineGrid->setItem(0, c, new QTableWidgetItem(QString()));
    }
    for (size_t i = 0; i < lines_.size(); ++i) {
        RecordTag* line = lines_[i].record;
        const EntryFields f = readEntry(ledger, line);
        const GoodsNode* goods = ledger.goods().find(f.goods);
        const bool income = goods && goods->isIncome();
        QString name = goods ? toQString(goods->name()) : QString();
        // A quantity above one is appended to the name, and a quantity of one shows the name
        // alone.
        if (f.quantity > 1) name += toQString(formatNumber(f.quantity, u" '\u3000×'#,###"));
        QString note = f.memo ? toQString(ledger.text(f.memo)) : QString();
        // The tag name goes first in the memo column, joined to any memo text with a comma.
        if (f.tag)
            note =
                toQString(ledger.tagName(f.tag)) + (note.isEmpty() ? QString() : QStringLiteral(",") + note);
        const QString texts[6] = {lines_[i].usual ? QStringLiteral("★") : QString(),
                                  name,
                                  toQString(formatNumber(f.amount, income ? u"'+'#,### " : u"#,### ")),
                                  toQString(ledger.accountNameOf(f.account)),
                                  f.shop ? toQString(ledger.shopName(f.shop)) : QStringLiteral(" "),
                                  note};
        for (int c = 0; c < 6; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            if (c == 0) item->setCheckState(Qt::Unchecked);
            if (c == 2) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            lineGrid->setItem(int(i), c, item);
        }
    }
    // Column 1 is made current so that Space and the click handling act on the name cell. Signals
    // are blocked here, so updateButtons() is called directly.
    lineGrid->setCurrentCell(0, 1);
    updateButtons();
}

void HistoryInputDialog::setTicked(int row, bool on) {
    // Out-of-range rows are ignored, which includes -1 when the grid has no current row.
    if (row < 0 || size_t(row) >= ticked_.size()) return;
    ticked_[size_t(row)] = on;
    if (QTableWidgetItem* item = lineGrid->item(row, 0))
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

RecordTag* HistoryInputDialog::currentLine(bool* usual) const {
    const int row = lineGrid->currentRow();
    if (row < 0 || size_t(row) >= lines_.size()) return nullptr;
    // Sets usual only when a line exists, so callers must initialise it first.
    if (usual) *usual = lines_[size_t(row)].usual;
    return lines_[size_t(row)].record;
}

void HistoryInputDialog::updateButtons() {
    bool usual = false;
    const bool any = currentLine(&usual) != nullptr;
    const bool writable = !book_.isReadOnly();
    editUsualButton->setEnabled(writable && any && usual);
    removeUsualButton->setEnabled(writable && any && usual);
    addUsualButton->setEnabled(writable && any && !usual);
}

void HistoryInputDialog::editUsual() {
    bool usual = false;
    RecordTag* line = currentLine(&usual);
    if (!line || !usual || book_.isReadOnly()) return;
    EntryEditorDialog::edit(book_, line, EntryEditorDialog::Mode::UsualItem, this);
    rebuildLines();
}

void HistoryInputDialog::removeUsual() {
    bool usual = false;
    RecordTag* line = currentLine(&usual);
    if (!line || !usual || book_.isReadOnly()) return;
    // The book is committed only when the delete succeeds, but the lines are rebuilt either way.
    if (deleteEntry(book_.ledger(), line, true)) book_.commit();
    rebuildLines();
}

void HistoryInputDialog::addUsual() {
    bool usual = false;
    RecordTag* line = currentLine(&usual);
    if (!line || usual || book_.isReadOnly()) return;
    if (keepUsualItem(book_.ledger(), line)) book_.commit();
    rebuildLines();
}

std::optional<HistoryInputDialog::Taken> HistoryInputDialog::takeLine(size_t row, bool intoReceipt) {
    Ledger& ledger = book_.ledger();
    // Every ticked row is unticked before any check, so a row that is left out ends unticked too.
    if (!ticked_[row]) return std::nullopt;
    setTicked(int(row), false);
    RecordTag* line = lines_[row].record;
    if (isRoughEntry(line)) return std::nullopt;
    const GoodsNode* goods = ledger.goods().find(line->kind);
    // Savings goods are taken only into the day, never into a receipt.
    if (!goods || (intoReceipt && goods->isSavings())) return std::nullopt;
    const HistoryCopy copy = historyCopy(ledger, line);
    Taken taken{copy.fields, MString()};
    if (!copy.accountKnown) {
        // Its account is gone: the user names another, or the line is left out.
        taken.fields.account = SelectionListWindow::select(ledger, 0, kKindAccountItem, this);
        // Cancelling the account choice returns 0, and the line is skipped.
        if (taken.fields.account == 0) return std::nullopt;
    }
    if (const int32_t memo = readEntry(ledger, line).memo) taken.memo = ledger.text(memo);
    return taken;
}

int HistoryInputDialog::bookIntoDay() {
    int count = 0;
    // The loop stops as soon as the book is read-only, and rows after that keep their ticks.
    for (size_t i = 0; i < lines_.size() && !book_.isReadOnly(); ++i) {
        std::optional<Taken> taken = takeLine(i, false);
        if (!taken) continue;
        taken->fields.kindCode = kCodeEntry;
        // Day entries take the date the book is showing, not the line's original date.
        taken->fields.date = book_.currentDate().dateOnly();
        if (storeEntry(book_.ledger(), nullptr, taken->fields, taken->memo.view())) ++count;
    }
    // Everything booked is committed once, after all lines have been stored.
    if (count > 0) {
        book_.commit();
        booked_ = true;
    }
    return count;
}

int HistoryInputDialog::bookIntoReceipt() {
    int count = 0;
    for (size_t i = 0; i < lines_.size() && !book_.isReadOnly(); ++i) {
        std::optional<Taken> taken = takeLine(i, true);
        if (!taken) continue;
        EntryFields& f = taken->fields;
        f.kindCode = kCodeReceiptLine;
        f.date = MDate(uint32_t(kListCodeReceiptLine));
        // The outside tax is taken out of the amount and then cleared. For example, 1100 with 100
        // of outside tax becomes 1000 with 0.
        f.amount -= f.outsideTax;
        f.outsideTax = 0;
        if (RecordTag* pending = storePendingLine(book_.ledger(), nullptr, f, taken->memo.view())) {
            // Receipt lines are only queued on the session and nothing is committed here.
            book_.pendingReceipt().push_back(pending);
            ++count;
        }
    }
    if (count > 0) booked_ = true;
    return count;
}

bool HistoryInputDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineGrid->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex index = lineGrid->indexAt(mouse->position().toPoint());
        // A left click on the tick or name column toggles the tick and makes the name cell
        // current. Returning true keeps the grid from handling the press as well.
        if (index.isValid() && mouse->button() == Qt::LeftButton && index.column() <= 1) {
            lineGrid->setCurrentCell(index.row(), 1);
            setTicked(index.row(), !(size_t(index.row()) < ticked_.size() && ticked_[size_t(index.row())]));
            return true;
        }
        if (index.isValid() && mouse->button() == Qt::RightButton) {
            // Tick and book with the default button, then close.
            setTicked(index.row(), true);
            (dayButton->isDefault() ? dayButton : receiptButton)->click();
            // If the default button booked something, its handler has already accepted and hidden
            // the dialog. Otherwise accept() closes it here anyway.
            if (isVisible()) accept();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == lineGrid && key->key() == Qt::Key_Space) {
            const int row = lineGrid->currentRow();
            setTicked(row, !(row >= 0 && size_t(row) < ticked_.size() && ticked_[size_t(row)]));
            // Space toggles the tick and steps down a row, so a run of lines can be ticked by
            // holding it.
            if (row + 1 < lineGrid->rowCount()) lineGrid->setCurrentCell(row + 1, 1);
            return true;
        }
        // Left and Right move focus between the item list and the grid, which has tab-key
        // navigation turned off.
        if (watched == lineGrid && key->key() == Qt::Key_Left) {
            itemList->setFocus();
            return true;
        }
        if (watched == itemList && key->key() == Qt::Key_Right) {
            lineGrid->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tavimo
