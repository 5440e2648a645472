/*
 * Shows the book's fixed-charge templates in a table and writes each change straight into the
 * ledger. fill rebuilds rows_ from fixedChargeRows and redraws every cell. Every change path (a
 * click or space on a mark, the entry editor, a deletion) alters the ledger first, sets changed_,
 * then calls fill with the row to keep selected, so the table never holds edits of its own. An
 * event filter on the table and its viewport adds the pointing cursor over the marks and handles
 * the space, Enter and Delete keys. manage runs the dialog modally and reports changed_.
 */
#include "app/dialogs/FixedChargesDialog.h"

#include "app/dialogs/EntryEditorDialog.h"
#include "app/shell/BookSession.h"
#include "app/shell/DialogPlacement.h"
#include "app/shell/QtText.h"
#include "foundation/MsgBox.h"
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

// The table's columns in the order of the header labels set in the constructor; ColumnCount, last,
// is their number (11) and sizes the table and every per-column loop.
enum Column {
    Number,
    Applied,
    Month,
    Day,
    AutoEntry,
    Category,
    Goods,
    Amount,
    Kind,
    Account,
    Move,
    ColumnCount
};

// Cells are enabled and selectable but not editable, so the table itself never changes a value;
// the alignment given is combined with vertical centring.
QTableWidgetItem* textItem(const QString& text, Qt::Alignment align = Qt::AlignLeft) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment(align | Qt::AlignVCenter);
    return item;
}

// Without Qt::ItemIsUserCheckable a click does not flip the box by itself; the mark changes only
// when toggle writes the ledger and fill redraws it from the new row.
QTableWidgetItem* checkItem(bool on) {
    auto* item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    return item;
}

} // namespace

FixedChargesDialog::FixedChargesDialog(BookSession& book, QWidget* parent) : QDialog(parent), book_(book) {
    setObjectName(QStringLiteral("fixedChargesDialog"));
    setWindowTitle(QStringLiteral("固定費の管理"));

    chargeList = new QTableWidget(0, ColumnCount, this);
    chargeList->setObjectName(QStringLiteral("chargeList"));
    chargeList->setAccessibleName(QStringLiteral("固定費の一覧"));
    chargeList->setHorizontalHeaderLabels(
        {QStringLiteral("番号"), QStringLiteral("適用"), QStringLiteral("月"), QStringLiteral("日"),
         QStringLiteral("自動入力"), QStringLiteral("費目"), QStringLiteral("品名"), QStringLiteral("金額"),
         QStringLiteral("種別"), QStringLiteral("入出金口座"), QStringLiteral("休日移動")});
    chargeList->verticalHeader()->hide();
    chargeList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    chargeList->setSelectionBehavior(QAbstractItemView::SelectRows);
    chargeList->setSelectionMode(QAbstractItemView::SingleSelection);
    chargeList->setMouseTracking(true);
    // The viewport gets mouse moves, even with no button held since mouse tracking is on, and the
    // table itself gets key presses; both go to eventFilter.
    chargeList->viewport()->installEventFilter(this);
    chargeList->installEventFilter(this);
    chargeList->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    chargeList->horizontalHeader()->setStretchLastSection(true);
    connect(chargeList, &QTableWidget::cellClicked, this, &FixedChargesDialog::cellClicked);
    // The double-clicked row is checked against rows_ so that the "固定費なし" placeholder row of an
    // empty list opens no editor.
    connect(chargeList, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        if (row >= 0 && row < int(rows_.size())) openEditor(row);
    });
    connect(chargeList, &QTableWidget::itemSelectionChanged, this, &FixedChargesDialog::enableButtons);

    // autoDefault is off so that no button becomes the default when focused; Enter in the list is
    // handled by eventFilter as an edit instead.
    auto button = [this](QPushButton*& b, const char* name, const QString& caption) {
        b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAccessibleName(caption);
        b->setAutoDefault(false);
    };
    button(newButton, "newButton", QStringLiteral("固定費の新規作成"));
    button(editButton, "editButton", QStringLiteral("選択した固定費を編集"));
    button(deleteButton, "deleteButton", QStringLiteral("選択した固定費を削除"));
    button(closeButton, "closeButton", QStringLiteral("Close"));
    connect(newButton, &QPushButton::clicked, this, &FixedChargesDialog::createCharge);
    connect(editButton, &QPushButton::clicked, this, &FixedChargesDialog::editCharge);
    connect(deleteButton, &QPushButton::clicked, this, &FixedChargesDialog::deleteCharge);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

    noteLabel = new QLabel(QStringLiteral("自動入力データは固定費として作成します"), this);
    noteLabel->setObjectName(QStringLiteral("noteLabel"));
    helpLink = new QLabel(QStringLiteral("<a href=\"help_12\">使い方はここをクリック</a>"), this);
    helpLink->setObjectName(QStringLiteral("helpLink"));
    helpLink->setAccessibleName(QStringLiteral("使い方はここをクリック"));
    helpLink->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(helpLink, &QLabel::linkActivated, this, [this](const QString& key) { emit helpRequested(key); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(newButton);
    buttons->addWidget(editButton);
    buttons->addWidget(deleteButton);
    buttons->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(noteLabel);
    bottom->addStretch();
    bottom->addWidget(helpLink);
    bottom->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(chargeList, 1);
    layout->addLayout(bottom);
    resize(900, 420);

    fill(0);
}

// The dialog lives on this stack frame and is gone once the modal loop ends, so only its changed
// flag is passed back.
bool FixedChargesDialog::manage(BookSession& book, QWidget* parent) {
    FixedChargesDialog dialog(book, parent);
    dialog.exec();
    return dialog.bookChanged();
}

void FixedChargesDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The dialog is placed after the base show, and the list takes focus so that the keys handled
    // in eventFilter work at once.
    placeDialog(this);
    chargeList->setFocus();
}

void FixedChargesDialog::fill(int selectRow) {
    rows_ = fixedChargeRows(book_.ledger());
    // At least one row is kept: with no templates, row 0 holds empty cells with "固定費なし" in the
    // goods column, and selectedIndex treats that row as no selection because rows_ is empty.
    chargeList->setRowCount(std::max<int>(1, int(rows_.size())));
    if (rows_.empty()) {
        for (int c = 0; c < ColumnCount; ++c)
            chargeList->setItem(0, c, textItem(c == Goods ? QStringLiteral("固定費なし") : QString()));
    }
    for (int r = 0; r < int(rows_.size()); ++r) {
        const FixedChargeRow& row = rows_[size_t(r)];
        chargeList->setItem(r, Number, textItem(QString::number(r + 1), Qt::AlignRight));
        chargeList->setItem(r, Applied, checkItem(row.applied));
        chargeList->setItem(r, Month, textItem(toQString(row.month)));
        chargeList->setItem(r, Day, textItem(toQString(row.day)));
        chargeList->setItem(r, AutoEntry, checkItem(row.autoEntry));
        chargeList->setItem(r, Category, textItem(toQString(row.category)));
        chargeList->setItem(r, Goods, textItem(toQString(row.goods)));
        QTableWidgetItem* amount = textItem(toQString(row.amount), Qt::AlignRight);
        // Income amounts are blue; the silver pass below skips them, so an unapplied income keeps
        // its blue.
        if (row.income) amount->setForeground(Qt::blue);
        chargeList->setItem(r, Amount, amount);
        chargeList->setItem(r, Kind, textItem(toQString(row.kind)));
        chargeList->setItem(r, Account, textItem(toQString(row.account)));
        chargeList->setItem(r, Move, textItem(toQString(row.move)));
        // A template that takes no part is drawn in silver.
        if (!row.applied)
            for (int c = 0; c < ColumnCount; ++c)
                if (c != Amount || !row.income)
                    chargeList->item(r, c)->setForeground(QColor(0xC0, 0xC0, 0xC0));
    }
    // The row to keep is clamped to the new list: deleting the last of three templates (index 2)
    // leaves two, and row 1 is selected; fill(-1) after a new charge selects row 0.
    if (!rows_.empty()) chargeList->selectRow(std::clamp(selectRow, 0, int(rows_.size()) - 1));
    enableButtons();
}

int FixedChargesDialog::selectedIndex() const {
    const QList<QTableWidgetItem*> items = chargeList->selectedItems();
    // With single selection all selected items share one row, so the first item is enough; the
    // range check turns the placeholder row of an empty list into -1.
    const int row = items.isEmpty() ? -1 : items.front()->row();
    return row >= 0 && row < int(rows_.size()) ? row : -1;
}

void FixedChargesDialog::enableButtons() {
    const bool selected = selectedIndex() >= 0;
    editButton->setEnabled(selected);
    deleteButton->setEnabled(selected);
}

void FixedChargesDialog::toggle(int row, int column) {
    // Clicks outside the list or on a read-only book do nothing; a click in any column other than
    // the two marks reaches the plain return below and changes nothing.
    if (row < 0 || row >= int(rows_.size()) || book_.isReadOnly()) return;
    const FixedChargeRow& charge = rows_[size_t(row)];
    if (column == Applied)
        setFixedChargeApplied(book_.ledger(), charge.record, !charge.applied);
    else if (column == AutoEntry)
        setFixedChargeAutoEntry(book_.ledger(), charge.record, !charge.autoEntry);
    else
        return;
    changed_ = true;
    // The whole list is rebuilt from the ledger, then the current cell is put back on the clicked
    // mark so the keyboard stays where it was.
    fill(row);
    chargeList->setCurrentCell(row, column);
}

void FixedChargesDialog::cellClicked(int row, int column) {
    toggle(row, column);
}

bool FixedChargesDialog::eventFilter(QObject* watched, QEvent* event) {
    // The cursor becomes a pointing hand only over an existing row in the Applied or AutoEntry
    // column; rowAt gives -1 below the last row.
    if (watched == chargeList->viewport() && event->type() == QEvent::MouseMove) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        const int column = chargeList->columnAt(at.x());
        const bool onMark = chargeList->rowAt(at.y()) >= 0 && (column == Applied || column == AutoEntry);
        chargeList->viewport()->setCursor(onMark ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    if (watched == chargeList && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space) {
            // The marks can be toggled from the keyboard on their cells.
            toggle(chargeList->currentRow(), chargeList->currentColumn());
            // The space is taken even off the mark columns, where toggle does nothing, so the
            // table never sees it.
            return true;
        }
        // Enter edits and Delete deletes only with a real row selected; otherwise the key goes on
        // to the base filter.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && selectedIndex() >= 0) {
            editCharge();
            return true;
        }
        if (key->key() == Qt::Key_Delete && selectedIndex() >= 0) {
            deleteCharge();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FixedChargesDialog::openEditor(int index) {
    if (book_.isReadOnly()) return;
    // A negative index means a new template, handed to the editor as a null record; a cancelled
    // editor returns null and the list stays as it was.
    RecordTag* record = index >= 0 ? rows_[size_t(index)].record : nullptr;
    RecordTag* stored = EntryEditorDialog::edit(book_, record, EntryEditorDialog::Mode::FixedCharge, this);
    if (!stored) return;
    changed_ = true;
    // fill keeps the index (row 0 for a new template), then the loop moves the selection to
    // whichever row holds the stored record, since it need not sit at that index.
    fill(index);
    for (int r = 0; r < int(rows_.size()); ++r)
        if (rows_[size_t(r)].record == stored) chargeList->selectRow(r);
}

void FixedChargesDialog::createCharge() {
    openEditor(-1);
}

void FixedChargesDialog::editCharge() {
    if (const int index = selectedIndex(); index >= 0) openEditor(index);
}

void FixedChargesDialog::deleteCharge() {
    const int index = selectedIndex();
    // Nothing happens without a selection or on a read-only book, and the question comes before
    // any change.
    if (index < 0 || book_.isReadOnly()) return;
    if (MsgBox(MString(u"削除してよろしいですか？"), MString(), MsgQuestion) != MsgAnswerYes) return;
    // changed_ is set only when the ledger reports a deletion, but the list is refilled either
    // way, keeping the same index clamped to the shorter list.
    if (deleteFixedCharge(book_.ledger(), rows_[size_t(index)].record)) changed_ = true;
    fill(index);
    chargeList->setFocus();
}

} // namespace tavimo
