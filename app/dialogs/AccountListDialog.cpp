/*
 * Shows the book's accounts as a table, one row per account in the order held in rows_, with a
 * check box per row for whether the account is shown. reload replaces rows_ with book_.accounts()
 * and fillRow rebuilds one row's items from it; filling_ is set while items are replaced, so
 * itemChanged writes to the book only for a user's click on a check box. The up and down buttons
 * only reorder rows_ and set orderChanged_. storeOrder writes that order to the book before a
 * create, a delete, a rename that rereads the list, and on close. Creating, editing and moving
 * data each run their own modal dialog, then refill one row or reload the list.
 */
#include "app/dialogs/AccountListDialog.h"

#include "app/dialogs/AccountEditorDialog.h"
#include "app/dialogs/AccountMoveDialog.h"
#include "app/shell/DialogPlacement.h"
#include "app/shell/QtText.h"
#include "app/widgets/Controls.h"
#include "foundation/MsgBox.h"
#include "ledger/AccountChanges.h"
#include "ledger/AccountEditing.h"
#include "ledger/Ledger.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tavimo {

namespace {

// Column indices of accountTable; ColumnCount comes last, so it equals the number of columns and
// sizes the table and its headers.
enum Column { NumberColumn, ShownColumn, KindColumn, NameColumn, RemarkColumn, ColumnCount };

} // namespace

AccountListDialog::AccountListDialog(Ledger& book, QWidget* parent) : QDialog(parent), book_(book) {
    setObjectName(QStringLiteral("AccountListDialog"));
    setWindowTitle(QStringLiteral("口座の管理"));

    // The table starts with no rows; reload adds one per account.
    accountTable = new QTableWidget(0, ColumnCount, this);
    accountTable->setObjectName(QStringLiteral("accountTable"));
    accountTable->setAccessibleName(QStringLiteral("口座"));
    accountTable->setHorizontalHeaderLabels({QStringLiteral("番号"), QStringLiteral("表示"),
                                             QStringLiteral("口座種別"), QStringLiteral("口座名"),
                                             QStringLiteral("備考")});
    accountTable->verticalHeader()->hide();
    accountTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    accountTable->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells cannot be edited in place; only the visibility check box reacts to the user, and it
    // reports through itemChanged.
    accountTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    accountTable->setTabKeyNavigation(false);
    accountTable->setColumnWidth(NumberColumn, 44);
    accountTable->setColumnWidth(ShownColumn, 44);
    accountTable->setColumnWidth(KindColumn, 80);
    accountTable->setColumnWidth(NameColumn, 160);
    accountTable->horizontalHeader()->setSectionResizeMode(RemarkColumn, QHeaderView::Stretch);
    accountTable->setMinimumSize(700, 300);

    upButton = makeButton(QStringLiteral("一つ上へ移動"), QStringLiteral("upButton"), this);
    downButton = makeButton(QStringLiteral("一つ下へ移動"), QStringLiteral("downButton"), this);
    resetButton = makeButton(QStringLiteral("初期状態に戻す"), QStringLiteral("resetButton"), this);
    newButton = makeButton(QStringLiteral("新規作成"), QStringLiteral("newButton"), this);
    editButton = makeButton(QStringLiteral("選択口座を編集"), QStringLiteral("editButton"), this);
    deleteButton = makeButton(QStringLiteral("選択口座を削除"), QStringLiteral("deleteButton"), this);
    moveDataButton = makeButton(QStringLiteral("口座の付替え"), QStringLiteral("moveDataButton"), this);
    closeButton = makeButton(QStringLiteral("閉じる"), QStringLiteral("closeButton"), this);
    helpButton = makeButton(QStringLiteral("使い方はここをクリック"), QStringLiteral("helpButton"), this);
    helpButton->setFlat(true);
    noteLabel = new QLabel(
        QStringLiteral(
            "※（ 口座種別について）「預貯金」は普通預金や通常貯金、「貯蓄」は定期預金や養老保険などです。"),
        this);
    noteLabel->setObjectName(QStringLiteral("noteLabel"));
    noteLabel->setWordWrap(true);

    auto* side = new QVBoxLayout;
    for (QPushButton* b :
         {upButton, downButton, resetButton, newButton, editButton, deleteButton, moveDataButton})
        side->addWidget(b);
    side->addStretch();
    auto* middle = new QHBoxLayout;
    middle->addWidget(accountTable, 1);
    middle->addLayout(side);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(noteLabel, 1);
    bottom->addWidget(helpButton);
    bottom->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);

    setTabOrder(accountTable, upButton);
    setTabOrder(upButton, downButton);
    setTabOrder(downButton, resetButton);
    setTabOrder(resetButton, newButton);
    setTabOrder(newButton, editButton);
    setTabOrder(editButton, deleteButton);
    setTabOrder(deleteButton, moveDataButton);
    setTabOrder(moveDataButton, helpButton);
    setTabOrder(helpButton, closeButton);

    connect(upButton, &QPushButton::clicked, this, &AccountListDialog::moveUp);
    connect(downButton, &QPushButton::clicked, this, &AccountListDialog::moveDown);
    connect(resetButton, &QPushButton::clicked, this, &AccountListDialog::resetOrder);
    connect(newButton, &QPushButton::clicked, this, &AccountListDialog::createAccount);
    connect(editButton, &QPushButton::clicked, this, &AccountListDialog::editAccount);
    connect(deleteButton, &QPushButton::clicked, this, &AccountListDialog::deleteAccount);
    connect(moveDataButton, &QPushButton::clicked, this, &AccountListDialog::moveData);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(helpButton, &QPushButton::clicked, this,
            [this] { emit helpRequested(QStringLiteral("help_a0")); });
    connect(accountTable, &QTableWidget::itemChanged, this, &AccountListDialog::itemChanged);
    // A double click on the visibility column is left to its check box; on any other column it
    // opens the editor for the current row.
    connect(accountTable, &QTableWidget::cellDoubleClicked, this, [this](int, int column) {
        if (column != ShownColumn) editAccount();
    });
    // Fills the table and selects the first row, if there is one.
    reload(0);
    accountTable->setFocus();
}

void AccountListDialog::reload(int selectRow) {
    // rows_ is replaced by the book's current order, so a reorder not yet stored is dropped unless
    // storeOrder ran first.
    rows_ = book_.accounts();
    // setItem and setCheckState emit itemChanged, and the flag stops itemChanged from writing
    // those changes to the book.
    filling_ = true;
    accountTable->setRowCount(int(rows_.size()));
    for (int row = 0; row < int(rows_.size()); ++row)
        fillRow(row);
    filling_ = false;
    // The requested row is clamped into range. For example, after the last of six rows is deleted,
    // a request for row 5 in the five-row list selects row 4.
    if (!rows_.empty()) accountTable->selectRow(std::clamp(selectRow, 0, int(rows_.size()) - 1));
}

void AccountListDialog::fillRow(int row) {
    RecordTag* account = rows_[size_t(row)];
    // The old flag is restored rather than cleared. reload calls fillRow while filling_ is already
    // set, and clearing it here would let the next rows' setItem calls reach itemChanged.
    const bool wasFilling = filling_;
    filling_ = true;
    auto put = [this, row](int column, const QString& text, Qt::Alignment align = Qt::AlignLeft) {
        auto* item = new QTableWidgetItem(text);
        item->setTextAlignment(align | Qt::AlignVCenter);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        accountTable->setItem(row, column, item);
        return item;
    };
    // Numbers are 1-based positions in rows_, so a row's number changes whenever it is refilled at
    // a new place.
    put(NumberColumn, QString::number(row + 1), Qt::AlignRight);
    QTableWidgetItem* shown = put(ShownColumn, QString(), Qt::AlignCenter);
    // An account for which accountReserved is true gets a partial check mark and no user-checkable
    // flag, so its visibility cannot be changed here. The others show checked unless hidden.
    if (accountReserved(account)) {
        shown->setCheckState(Qt::PartiallyChecked);
    } else {
        shown->setFlags(shown->flags() | Qt::ItemIsUserCheckable);
        shown->setCheckState(accountHidden(account) ? Qt::Unchecked : Qt::Checked);
    }
    put(KindColumn, toQString(accountKindName(account->kind)));
    put(NameColumn, toQString(accountName(book_.record(account))));
    put(RemarkColumn, toQString(accountRemark(book_, account)));
    filling_ = wasFilling;
}

void AccountListDialog::itemChanged(QTableWidgetItem* item) {
    // Ignores changes made while rows are filled, and any column but visibility.
    if (filling_ || item->column() != ShownColumn) return;
    const int row = item->row();
    if (row < 0 || size_t(row) >= rows_.size()) return;
    // Anything but a full check hides the account. The row is then refilled so that it shows the
    // book's state after the change.
    setAccountHidden(book_, rows_[size_t(row)], item->checkState() != Qt::Checked);
    fillRow(row);
}

RecordTag* AccountListDialog::selected() const {
    const int row = accountTable->currentRow();
    // Null when no row is current, or when the current row lies past rows_.
    return row >= 0 && size_t(row) < rows_.size() ? rows_[size_t(row)] : nullptr;
}

void AccountListDialog::moveSelected(bool up) {
    const int row = accountTable->currentRow();
    const int other = up ? row - 1 : row + 1;
    // Does nothing with no current row, or at the edge: for example, moving row 0 up gives other =
    // -1 and returns.
    if (row < 0 || other < 0 || size_t(row) >= rows_.size() || size_t(other) >= rows_.size()) return;
    std::swap(rows_[size_t(row)], rows_[size_t(other)]);
    fillRow(row);
    fillRow(other);
    accountTable->selectRow(other);
    // Only rows_ has changed; the book gets the new order in storeOrder.
    orderChanged_ = true;
    accountTable->setFocus();
}

void AccountListDialog::moveUp() {
    moveSelected(true);
}

void AccountListDialog::moveDown() {
    moveSelected(false);
}

void AccountListDialog::storeOrder() {
    if (!orderChanged_) return;
    storeAccountOrder(book_, rows_);
    orderChanged_ = false;
}

void AccountListDialog::resetOrder() {
    // Any answer but yes leaves the order alone. After a reset, orderChanged_ is cleared so that a
    // discarded reorder is not written back later.
    if (MsgBox(u"よろしいですか？", MString(), MsgWarning) != MsgAnswerYes) return;
    resetAccountOrder(book_);
    orderChanged_ = false;
    reload(0);
}

void AccountListDialog::createAccount() {
    AccountEditorDialog editor(book_, nullptr, this);
    if (editor.exec() != QDialog::Accepted) return;
    // Before the new account is moved, either the pending reorder is written or, with none
    // pending, the book's account lists are rebuilt.
    if (orderChanged_)
        storeOrder();
    else
        book_.buildAccountLists();
    // The new account is moved to the front of the order, and reload(0) selects the first row.
    moveAccountFirst(book_, editor.account());
    reload(0);
}

void AccountListDialog::editAccount() {
    RecordTag* account = selected();
    if (!account) return;
    // The row is read before the editor runs, so that the same row can be refilled or reselected
    // afterwards.
    const int row = accountTable->currentRow();
    AccountEditorDialog editor(book_, account, this);
    if (editor.exec() != QDialog::Accepted) return;
    // A rename that had to move the data stands in a new record: the list is read again.
    if (editor.account() != account) {
        storeOrder();
        reload(row);
        return;
    }
    // The same record still stands for the account, so only this row's text needs renewing.
    fillRow(row);
}

void AccountListDialog::deleteAccount() {
    RecordTag* account = selected();
    if (!account) return;
    const int row = accountTable->currentRow();
    // A pending reorder is written before the delete, because the reload that follows rereads the
    // order from the book.
    storeOrder();
    // The list is reread only when the delete reports success; reload(row) then keeps the
    // selection at the same place, clamped.
    if (tavimo::deleteAccount(book_, account)) reload(row);
}

void AccountListDialog::moveData() {
    RecordTag* account = selected();
    if (!account) return;
    AccountMoveDialog form(book_, account, this);
    if (form.exec() != QDialog::Accepted) return;
    // Merges only when both combo boxes hold a choice. The source comes from the form and may
    // differ from the account selected here.
    if (RecordTag* source = form.source(); source && form.destination())
        mergeAccounts(book_, form.destination(), source, true);
    reload(accountTable->currentRow());
}

void AccountListDialog::done(int result) {
    // Runs on every close, whether OK or not: the pending order is stored and keepOneAccountShown
    // is applied before the dialog finishes.
    storeOrder();
    keepOneAccountShown(book_);
    QDialog::done(result);
}

void AccountListDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Placement is done only for shows the program asks for, not for spontaneous ones that come
    // from the window system.
    if (!event->spontaneous()) placeDialog(this);
}

} // namespace tavimo
