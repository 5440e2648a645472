/*
 * Shows the book's goods conversion rules in a five-column table and lets them be created, edited,
 * deleted, reordered and have their merge flag toggled. Each action changes the book through the
 * ledger's rule operations and then rebuilds the whole table with fill, naming the rule that
 * should stay selected. rows_ is the snapshot behind the table: a table row index maps to
 * rows_[row].rule, so indices are only valid until the next fill. Creating and editing go through
 * the modal ConversionRuleDialog::edit.
 */
#include "app/dialogs/ConversionListDialog.h"

#include "app/dialogs/ConversionRuleDialog.h"
#include "app/shell/DialogPlacement.h"
#include "app/shell/QtText.h"
#include "app/widgets/Controls.h"
#include "ledger/Ledger.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tavimo {

namespace {

// The merge column shows each rule's settles flag; a click there toggles the flag in the book
// instead of opening the editor, and a double click there does not open the editor either.
constexpr int kMergeColumn = 1;

} // namespace

ConversionListDialog::ConversionListDialog(Ledger& book, QWidget* parent) : QDialog(parent), book_(book) {
    setObjectName(QStringLiteral("ConversionListDialog"));
    setWindowTitle(QStringLiteral("品名変換リストの一覧"));

    ruleTable = new QTableWidget(0, 5, this);
    ruleTable->setObjectName(QStringLiteral("ruleTable"));
    ruleTable->setAccessibleName(windowTitle());
    ruleTable->setHorizontalHeaderLabels({QStringLiteral("番号"), QStringLiteral("結合"),
                                          QStringLiteral("変換条件"), QStringLiteral("一致語句"),
                                          QStringLiteral("記帳する品名")});
    ruleTable->verticalHeader()->hide();
    ruleTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    ruleTable->setSelectionMode(QAbstractItemView::SingleSelection);
    ruleTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without this, Tab would move between cells; turned off, Tab leaves the table and follows the
    // button order set below.
    ruleTable->setTabKeyNavigation(false);
    ruleTable->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);
    ruleTable->setColumnWidth(0, 44);
    ruleTable->setColumnWidth(1, 44);
    ruleTable->setColumnWidth(2, 96);
    ruleTable->setColumnWidth(3, 180);
    ruleTable->setMinimumSize(560, 300);

    noteLabel = new QLabel(QStringLiteral("※条件はリストの上から順番に適用されます。"), this);
    noteLabel->setObjectName(QStringLiteral("noteLabel"));
    newButton = makeButton(QStringLiteral("新規作成"), QStringLiteral("newButton"), this);
    editButton = makeButton(QStringLiteral("選択した条件を編集"), QStringLiteral("editButton"), this);
    deleteButton = makeButton(QStringLiteral("選択した条件を削除"), QStringLiteral("deleteButton"), this);
    upButton = makeButton(QStringLiteral("選択条件を一つ上へ"), QStringLiteral("upButton"), this);
    downButton = makeButton(QStringLiteral("選択条件を一つ下へ"), QStringLiteral("downButton"), this);
    closeButton = makeButton(QStringLiteral("Close"), QStringLiteral("closeButton"), this);
    closeButton->setDefault(true);

    auto* side = new QVBoxLayout;
    for (QPushButton* b : {newButton, editButton, deleteButton, upButton, downButton})
        side->addWidget(b);
    side->addStretch();
    auto* middle = new QHBoxLayout;
    middle->addWidget(ruleTable, 1);
    middle->addLayout(side);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(noteLabel, 1);
    bottom->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);
    setTabOrder(ruleTable, newButton);
    setTabOrder(newButton, editButton);
    setTabOrder(editButton, deleteButton);
    setTabOrder(deleteButton, upButton);
    setTabOrder(upButton, downButton);
    setTabOrder(downButton, closeButton);

    connect(newButton, &QPushButton::clicked, this, &ConversionListDialog::makeNew);
    connect(editButton, &QPushButton::clicked, this, &ConversionListDialog::editSelected);
    connect(deleteButton, &QPushButton::clicked, this, &ConversionListDialog::deleteSelected);
    connect(upButton, &QPushButton::clicked, this, &ConversionListDialog::moveUp);
    connect(downButton, &QPushButton::clicked, this, &ConversionListDialog::moveDown);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(ruleTable, &QTableWidget::cellClicked, this, &ConversionListDialog::cellClicked);
    // Double clicking any column except the merge column opens the editor on the current row,
    // which the first click of the double click has already selected.
    connect(ruleTable, &QTableWidget::cellDoubleClicked, this, [this](int, int column) {
        if (column != kMergeColumn) editSelected();
    });
    fill(nullptr);
    ruleTable->setFocus();
}

// Rebuilds every row from the book. The first row is selected by default and is replaced by the
// row whose rule equals `select`. With `select` null, or no match, the first row stays selected.
// An empty list selects nothing and disables edit and delete; the up and down buttons stay enabled
// and rely on selectedRule returning null.
void ConversionListDialog::fill(RecordTag* select) {
    rows_ = conversionListRows(book_);
    ruleTable->setRowCount(int(rows_.size()));
    int selected = rows_.empty() ? -1 : 0;
    for (size_t i = 0; i < rows_.size(); ++i) {
        const ConversionListRow& r = rows_[i];
        const int row = int(i);
        auto* number = new QTableWidgetItem(toQString(r.number));
        number->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ruleTable->setItem(row, 0, number);
        auto* merge = new QTableWidgetItem;
        // ItemIsUserCheckable is left out, so the view never flips the box by itself. The box only
        // mirrors the book, and cellClicked changes it by writing the book and refilling.
        merge->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        merge->setCheckState(r.settles ? Qt::Checked : Qt::Unchecked);
        ruleTable->setItem(row, kMergeColumn, merge);
        ruleTable->setItem(row, 2, new QTableWidgetItem(toQString(r.condition)));
        ruleTable->setItem(row, 3, new QTableWidgetItem(toQString(r.match)));
        ruleTable->setItem(row, 4, new QTableWidgetItem(toQString(r.goodsName)));
        if (r.rule == select) selected = row;
    }
    if (selected >= 0) ruleTable->selectRow(selected);
    editButton->setEnabled(!rows_.empty());
    deleteButton->setEnabled(!rows_.empty());
}

// Maps the current table row to its rule through rows_. It is null when no row is current or the
// row is past the snapshot.
RecordTag* ConversionListDialog::selectedRule() const {
    const int row = ruleTable->currentRow();
    return row >= 0 && size_t(row) < rows_.size() ? rows_[size_t(row)].rule : nullptr;
}

// A null rule opens an empty editor for a new rule. The table is refilled even after a cancel: it
// selects the stored rule when there is one, otherwise the rule it was opened on, which for a new
// rule means the first row.
void ConversionListDialog::editRule(RecordTag* rule) {
    RecordTag* stored = ConversionRuleDialog::edit(book_, rule, nullptr, this);
    fill(stored ? stored : rule);
    ruleTable->setFocus();
}

void ConversionListDialog::makeNew() {
    editRule(nullptr);
}

void ConversionListDialog::editSelected() {
    if (RecordTag* rule = selectedRule()) editRule(rule);
}

void ConversionListDialog::deleteSelected() {
    // The index is read before fill, because fill resets the selection to the first row.
    const int row = ruleTable->currentRow();
    RecordTag* rule = selectedRule();
    if (!rule || !deleteConversionRuleAsked(book_, rule)) return;
    fill(nullptr);
    // Keeps the cursor at the deleted position, clamped to the new last row. For example, deleting
    // index 4 of 5 rows leaves 4 rows and selects index 3, while deleting index 1 selects the row
    // that moved up into index 1.
    if (!rows_.empty()) ruleTable->selectRow(std::min(row, int(rows_.size()) - 1));
    ruleTable->setFocus();
}

void ConversionListDialog::moveSelected(bool up) {
    RecordTag* rule = selectedRule();
    // When the move is refused, the table is left as it was. Otherwise the refill reselects the
    // moved rule, so repeated presses keep moving the same rule.
    if (!rule || !moveConversionRule(book_, rule, up)) return;
    fill(rule);
    ruleTable->setFocus();
}

void ConversionListDialog::moveUp() {
    moveSelected(true);
}

void ConversionListDialog::moveDown() {
    moveSelected(false);
}

void ConversionListDialog::cellClicked(int row, int column) {
    if (column != kMergeColumn || row < 0 || size_t(row) >= rows_.size()) return;
    RecordTag* rule = rows_[size_t(row)].rule;
    // The new value comes from the rows_ snapshot, not from the item's check state, and the refill
    // then shows what the book now holds.
    setConversionRuleSettles(book_, rule, !rows_[size_t(row)].settles);
    fill(rule);
}

void ConversionListDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Places the dialog only when the program shows it. Spontaneous show events come from the
    // window system, for example on a restore, and leave the position alone.
    if (!event->spontaneous()) placeDialog(this);
}

} // namespace tavimo
