/*
 * Lists each shop and shop group with its use over a chosen period and lets the user set their
 * stored order. rows_ holds the list that shopUsage reads from the ledger, and fill redraws the
 * four-column table from rows_ after every reload, sort or move. A move swaps the two records in
 * the ledger at once and the same two entries in rows_. A sort only reorders rows_, and OK writes
 * the order of rows_ with storeShopOrder, while Cancel calls loadShopList on the book before
 * closing. Editing shops opens the selection list in edit mode and then reloads, so names and
 * groups changed there appear in the table.
 */
#include "app/dialogs/ShopManagerDialog.h"

#include "app/dialogs/SelectionListWindow.h"
#include "app/shell/DialogPlacement.h"
#include "app/shell/QtText.h"
#include "app/widgets/Controls.h"
#include "foundation/NumberPattern.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"
#include "ledger/SelectionList.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tavimo {

namespace {

// One pattern serves both the amount and the count column, so the two right-aligned columns are
// formatted alike.
constexpr std::u16string_view kCountPattern = u"#,### ";

} // namespace

// Builds and wires the widgets, then calls reload, so the table is already filled when the dialog
// first shows.
ShopManagerDialog::ShopManagerDialog(Ledger& book, MDate today, QWidget* parent)
    : QDialog(parent), book_(book), today_(today) {
    setObjectName(QStringLiteral("ShopManagerDialog"));
    setWindowTitle(QStringLiteral("お店の管理"));

    auto* periodLabel = new QLabel(QStringLiteral("利用状況の集計期間"), this);
    periodBox = new QComboBox(this);
    periodBox->setObjectName(QStringLiteral("periodBox"));
    periodBox->setAccessibleName(periodLabel->text());
    periodLabel->setBuddy(periodBox);
    // The order of these three entries must match the periods table in reload: index 0 six months,
    // 1 one year, 2 everything.
    periodBox->addItems({QStringLiteral("過去６ヶ月の利用状況"), QStringLiteral("過去一年の利用状況"),
                         QStringLiteral("全ての利用状況を集計")});

    shopTable = new QTableWidget(0, 4, this);
    shopTable->setObjectName(QStringLiteral("shopTable"));
    shopTable->setAccessibleName(QStringLiteral("お店の名前"));
    shopTable->setHorizontalHeaderLabels({QStringLiteral("番号"), QStringLiteral("お店の名前"),
                                          QStringLiteral("利用金額"), QStringLiteral("利用点数")});
    shopTable->verticalHeader()->hide();
    shopTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    shopTable->setSelectionMode(QAbstractItemView::SingleSelection);
    // The table is read-only: rows change only through the sort and move buttons or a reload.
    shopTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table for the next control instead of walking its cells, so the tab order set
    // below holds.
    shopTable->setTabKeyNavigation(false);
    shopTable->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    shopTable->setColumnWidth(0, 50);
    shopTable->setColumnWidth(2, 100);
    shopTable->setColumnWidth(3, 80);
    shopTable->setMinimumSize(460, 320);

    noteLabel = new QLabel(QStringLiteral("※グループの金額・点数はグループ内の総計です。"), this);
    noteLabel->setObjectName(QStringLiteral("noteLabel"));

    byAmountButton = makeButton(QStringLiteral("利用金額の多い順"), QStringLiteral("byAmountButton"), this);
    byCountButton = makeButton(QStringLiteral("利用点数の多い順"), QStringLiteral("byCountButton"), this);
    upButton = makeButton(QStringLiteral("選択したお店を一つ上へ"), QStringLiteral("upButton"), this);
    downButton = makeButton(QStringLiteral("選択したお店を一つ下へ"), QStringLiteral("downButton"), this);
    editShopsButton = makeButton(QStringLiteral("お店の作成・編集"), QStringLiteral("editShopsButton"), this);
    okButton = makeButton(QStringLiteral("OK"), QStringLiteral("okButton"), this);
    // Enter presses OK, which stores the order shown.
    okButton->setDefault(true);
    okButton->setAutoDefault(true);
    cancelButton = makeButton(QStringLiteral("キャンセル"), QStringLiteral("cancelButton"), this);

    auto* period = new QHBoxLayout;
    period->addWidget(periodLabel);
    period->addWidget(periodBox, 1);
    auto* side = new QVBoxLayout;
    for (QPushButton* b : {byAmountButton, byCountButton, upButton, downButton, editShopsButton})
        side->addWidget(b);
    side->addStretch();
    auto* middle = new QHBoxLayout;
    middle->addWidget(shopTable, 1);
    middle->addLayout(side);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(noteLabel, 1);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(period);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);

    setTabOrder(periodBox, shopTable);
    setTabOrder(shopTable, byAmountButton);
    setTabOrder(byAmountButton, byCountButton);
    setTabOrder(byCountButton, upButton);
    setTabOrder(upButton, downButton);
    setTabOrder(downButton, editShopsButton);
    setTabOrder(editShopsButton, okButton);
    setTabOrder(okButton, cancelButton);

    // reload rebuilds rows_ from the ledger, so a sort not yet stored with OK is replaced by the
    // order shopUsage returns for the new period.
    connect(periodBox, &QComboBox::currentIndexChanged, this, &ShopManagerDialog::reload);
    connect(byAmountButton, &QPushButton::clicked, this, &ShopManagerDialog::sortByAmount);
    connect(byCountButton, &QPushButton::clicked, this, &ShopManagerDialog::sortByCount);
    connect(upButton, &QPushButton::clicked, this, &ShopManagerDialog::moveUp);
    connect(downButton, &QPushButton::clicked, this, &ShopManagerDialog::moveDown);
    connect(editShopsButton, &QPushButton::clicked, this, &ShopManagerDialog::editShops);
    connect(okButton, &QPushButton::clicked, this, &ShopManagerDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &ShopManagerDialog::reject);
    reload();
    shopTable->setFocus();
}

void ShopManagerDialog::reload() {
    static constexpr UsagePeriod periods[] = {UsagePeriod::SixMonths, UsagePeriod::Year,
                                              UsagePeriod::Everything};
    // A current index of -1 (nothing chosen) is clamped to 0 and counts as six months.
    const int index = std::clamp(periodBox->currentIndex(), 0, 2);
    rows_ = shopUsage(book_, periods[index], today_);
    fill(0);
}

void ShopManagerDialog::fill(int selectRow) {
    // Dropping every row first ensures that no item from a longer earlier list stays behind.
    shopTable->setRowCount(0);
    bool anyShop = false;
    // Only a row that is not a group counts as a shop: a list of groups alone shows the
    // placeholder.
    for (const ShopUsageRow& r : rows_)
        anyShop = anyShop || !r.group;
    // With no shop the table gets exactly one row for the placeholder, e.g. two group rows give a
    // count of 1 and neither group is shown.
    const int count = anyShop ? int(rows_.size()) : 1;
    shopTable->setRowCount(count);
    auto put = [this](int row, int column, const QString& text, Qt::Alignment align) {
        auto* item = new QTableWidgetItem(text);
        item->setTextAlignment(align | Qt::AlignVCenter);
        shopTable->setItem(row, column, item);
    };
    if (!anyShop) {
        put(0, 1, QStringLiteral("お店は未登録"), Qt::AlignLeft);
        return;
    }
    for (int i = 0; i < count; ++i) {
        const ShopUsageRow& r = rows_[size_t(i)];
        // The number column shows the 1-based display position, not an id, so after a move the
        // rows are still numbered 1 to n.
        put(i, 0, QString::number(i + 1), Qt::AlignRight);
        put(i, 1, toQString(r.name), Qt::AlignLeft);
        put(i, 2, toQString(formatNumber(r.amount, kCountPattern)), Qt::AlignRight);
        put(i, 3, toQString(formatNumber(r.count, kCountPattern)), Qt::AlignRight);
    }
    // The clamp keeps the selection inside the table, e.g. row 5 with 3 rows selects row 2.
    shopTable->selectRow(std::clamp(selectRow, 0, count - 1));
}

void ShopManagerDialog::sortByAmount() {
    // true orders by amount; the ledger keeps its order until accept calls storeShopOrder.
    sortShopUsage(rows_, true);
    fill(0);
}

void ShopManagerDialog::sortByCount() {
    sortShopUsage(rows_, false);
    fill(0);
}

void ShopManagerDialog::moveSelected(bool up) {
    const int row = shopTable->currentRow();
    const int other = up ? row - 1 : row + 1;
    // No selection gives -1, and a move past either end gives an out-of-range `other` (the top row
    // moved up gives -1), so nothing happens.
    if (row < 0 || other < 0 || size_t(row) >= rows_.size() || size_t(other) >= rows_.size()) return;
    // The ledger and rows_ are swapped together so their orders stay the same; fill(other) keeps
    // the moved row selected, e.g. row 3 moved up leaves row 2 selected.
    swapListRecords(book_, rows_[size_t(row)].item, rows_[size_t(other)].item);
    std::swap(rows_[size_t(row)], rows_[size_t(other)]);
    fill(other);
    shopTable->setFocus();
}

void ShopManagerDialog::moveUp() {
    moveSelected(true);
}

void ShopManagerDialog::moveDown() {
    moveSelected(false);
}

void ShopManagerDialog::editShops() {
    const int row = shopTable->currentRow();
    // Only a shop row hands its slot to the list as the current choice; a group row or no
    // selection hands 0.
    const int32_t current = row >= 0 && size_t(row) < rows_.size() && !rows_[size_t(row)].group
                                ? rows_[size_t(row)].item->slot
                                : 0;
    // The returned id is not used: in edit mode the list changes the shops in the book itself.
    SelectionListWindow::select(book_, current, kKindShop, this, true);
    // Rebuilds rows_ and the table so that new, renamed or deleted shops show, with row 0
    // selected.
    reload();
}

void ShopManagerDialog::accept() {
    storeShopOrder(book_, rows_);
    QDialog::accept();
}

void ShopManagerDialog::reject() {
    book_.loadShopList();
    QDialog::reject();
}

void ShopManagerDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only a show requested by the program places the dialog; a spontaneous show comes from the
    // window system and keeps its position.
    if (!event->spontaneous()) placeDialog(this);
}

} // namespace tavimo
