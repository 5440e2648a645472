/*
 * Picks one item of a list kind (accounts, shops or tags) from a modal list and returns its id.
 * Shops can be filtered by group through a combo box. Shops and tags also have an edit mode for
 * adding, renaming, reordering, deleting and grouping. rows_ holds one row for each list row and
 * is rebuilt by refill after every change. Each successful change to the ledger sets changed_, and
 * when the dialog finishes the kind's list is rebuilt if changed_ is set. select() sets the
 * anchor, opens on the current id, sets edit mode and then runs the dialog, in that order. Enter
 * or a left click outside edit mode chooses the row and accepts.
 */
#include "app/dialogs/SelectionListWindow.h"

#include "app/dialogs/LineInputDialog.h"
#include "app/shell/DialogPlacement.h"
#include "app/shell/QtText.h"
#include "app/widgets/Controls.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"
#include "ledger/ListItems.h"
#include "ledger/ShopTagOps.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace tavimo {

namespace {

// Kinds other than account items, shops and tags get an empty title.
QString titleOf(int32_t kind) {
    switch (kind) {
    case kKindAccountItem:
        return QStringLiteral("口座の選択");
    case kKindShop:
        return QStringLiteral("お店の選択");
    case kKindTag:
        return QStringLiteral("タグの選択");
    }
    return QString();
}

} // namespace

SelectionListWindow::SelectionListWindow(Ledger& book, int32_t kind, QWidget* parent)
    : QDialog(parent), book_(book), kind_(kind) {
    setObjectName(QStringLiteral("SelectionListWindow"));
    setWindowTitle(titleOf(kind));
    const bool editable = kind == kKindShop || kind == kKindTag;

    groupBox = new QComboBox(this);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    groupBox->setAccessibleName(QStringLiteral("グループを選択"));
    groupBox->setToolTip(QStringLiteral("グループを選択"));
    groupBox->setMaxVisibleItems(13);
    // Shops are the only kind with groups. For other kinds choices_ stays empty, so chooseGroup
    // ignores any activation.
    groupBox->setVisible(kind == kKindShop);

    editButton = makeButton(QStringLiteral("編集"), QStringLiteral("editButton"), this);
    editButton->setCheckable(true);
    newButton = makeButton(QStringLiteral("新規"), QStringLiteral("newButton"), this);
    editButton->setVisible(editable);
    newButton->setVisible(editable);

    itemList = new QListWidget(this);
    itemList->setObjectName(QStringLiteral("itemList"));
    itemList->setAccessibleName(windowTitle());
    itemList->setMinimumSize(220, 260);
    // The list gets the Enter key. Its viewport receives the mouse releases over the items, so
    // both are filtered.
    itemList->installEventFilter(this);
    itemList->viewport()->installEventFilter(this);

    editBar = new QWidget(this);
    editBar->setObjectName(QStringLiteral("editBar"));
    upButton = makeButton(QStringLiteral("上へ移動"), QStringLiteral("upButton"), editBar);
    downButton = makeButton(QStringLiteral("下へ移動"), QStringLiteral("downButton"), editBar);
    deleteButton = makeButton(QStringLiteral("削除"), QStringLiteral("deleteButton"), editBar);
    groupButton = makeButton(QStringLiteral("グループ"), QStringLiteral("groupButton"), editBar);
    renameButton = makeButton(QStringLiteral("修正"), QStringLiteral("renameButton"), editBar);
    groupButton->setVisible(kind == kKindShop);
    auto* bar = new QHBoxLayout(editBar);
    bar->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* b : {upButton, downButton, deleteButton, groupButton, renameButton})
        bar->addWidget(b);
    editBar->setVisible(false);

    auto* header = new QHBoxLayout;
    header->addWidget(groupBox, 1);
    // Uses isVisibleTo because the window is not yet shown, so isVisible would be false for every
    // kind. When the group box is hidden, the stretch pushes the edit and new buttons to the
    // right.
    header->addStretch(groupBox->isVisibleTo(this) ? 0 : 1);
    header->addWidget(editButton);
    header->addWidget(newButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(itemList, 1);
    layout->addWidget(editBar);

    setTabOrder(groupBox, itemList);
    setTabOrder(itemList, editButton);
    setTabOrder(editButton, newButton);
    setTabOrder(newButton, upButton);
    setTabOrder(upButton, downButton);
    setTabOrder(downButton, deleteButton);
    setTabOrder(deleteButton, groupButton);
    setTabOrder(groupButton, renameButton);

    if (kind == kKindShop) {
        choices_ = shopGroupChoices(book_);
        for (const GroupChoice& c : choices_)
            groupBox->addItem(toQString(c.text));
    }
    connect(groupBox, &QComboBox::activated, this, &SelectionListWindow::chooseGroup);
    connect(editButton, &QPushButton::clicked, this, &SelectionListWindow::toggleEditMode);
    connect(newButton, &QPushButton::clicked, this, &SelectionListWindow::makeNew);
    connect(groupButton, &QPushButton::clicked, this, &SelectionListWindow::makeGroup);
    connect(renameButton, &QPushButton::clicked, this, &SelectionListWindow::renameSelected);
    connect(upButton, &QPushButton::clicked, this, &SelectionListWindow::moveUp);
    connect(downButton, &QPushButton::clicked, this, &SelectionListWindow::moveDown);
    connect(deleteButton, &QPushButton::clicked, this, &SelectionListWindow::deleteSelected);
    connect(itemList, &QListWidget::currentRowChanged, this, [this] { updateButtons(); });
    connect(itemList, &QListWidget::itemDoubleClicked, this, [this] {
        if (editMode_) renameSelected();
    });
    // Rebuilds the kind's list once on close if any edit succeeded, whether the dialog was
    // accepted or not.
    connect(this, &QDialog::finished, this, [this] {
        if (changed_) rebuildListOfKind(book_, kind_);
    });
    refill(0);
}

int32_t SelectionListWindow::select(Ledger& book, int32_t current, int32_t kind, QWidget* parent,
                                    bool editMode, QWidget* anchor) {
    SelectionListWindow window(book, kind, parent);
    window.setAnchor(anchor);
    window.openOn(current);
    window.setEditMode(editMode);
    // Cancelling returns the id the caller passed in, unchanged.
    return window.exec() == QDialog::Accepted ? window.chosenId() : current;
}

void SelectionListWindow::openOn(int32_t current) {
    chosen_ = current;
    // For shops, the group holding the current shop is shown first, so that the shop appears in
    // the list it is selected in.
    if (kind_ == kKindShop)
        chooseGroupNumber(groupChoiceOfShop(book_, current), current);
    else
        refill(current);
}

void SelectionListWindow::setEditMode(bool on) {
    const bool editable = kind_ == kKindShop || kind_ == kKindTag;
    // Account items can never enter edit mode, whatever the caller asks.
    editMode_ = on && editable;
    editButton->setChecked(editMode_);
    editBar->setVisible(editMode_);
    updateButtons();
}

void SelectionListWindow::toggleEditMode() {
    setEditMode(!editMode_);
    itemList->setFocus();
}

// Selects the row whose id equals `id`. An id of 0 never matches. Otherwise the fallback row is
// clamped into range: with five rows a fallback of 7 selects row 4.
void SelectionListWindow::refill(int32_t id, int fallback) {
    rows_ = selectionRows(book_, kind_, groupChoice_);
    itemList->clear();
    int select = -1;
    for (size_t i = 0; i < rows_.size(); ++i) {
        auto* item = new QListWidgetItem(toQString(rows_[i].text), itemList);
        if (rows_[i].group) {
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
        }
        if (id != 0 && rows_[i].id == id) select = int(i);
    }
    if (select < 0) select = std::clamp(fallback, 0, int(rows_.size()) - 1);
    itemList->setCurrentRow(select);
    updateButtons();
}

void SelectionListWindow::chooseGroupNumber(int choice, int32_t selectId) {
    groupChoice_ = choice;
    for (size_t i = 0; i < choices_.size(); ++i)
        if (choices_[i].choice == choice) groupBox->setCurrentIndex(int(i));
    // The fallback row is 0 for the all-shops view and 1 for any other group.
    refill(selectId, choice == kAllShopsChoice ? 0 : 1);
}

void SelectionListWindow::chooseGroup(int index) {
    if (index < 0 || size_t(index) >= choices_.size()) return;
    chooseGroupNumber(choices_[size_t(index)].choice, 0);
    itemList->setFocus();
}

int SelectionListWindow::currentRow() const {
    return itemList->currentRow();
}

int32_t SelectionListWindow::idAt(int row) const {
    return row >= 0 && size_t(row) < rows_.size() ? rows_[size_t(row)].id : 0;
}

int SelectionListWindow::currentGroupNumber() const {
    // Any choice at or below zero counts as group 0.
    return groupChoice_ > 0 ? groupChoice_ : 0;
}

void SelectionListWindow::chooseRow(int row) {
    if (row < 0 || size_t(row) >= rows_.size()) return;
    chosen_ = rows_[size_t(row)].id;
    accept();
}

// `group` is both input and output. It presets the dialog's group box and afterwards holds the
// chosen group number, 0 when no valid group is chosen. An empty name is treated like a cancel.
std::optional<QString> SelectionListWindow::askShop(const QString& title, const QString& name, int& group) {
    // The groups a shop can go into: none, then each shop group.
    QStringList names;
    std::vector<int> numbers;
    for (const GroupChoice& c : choices_) {
        // The ungrouped choice is left out, and other choices at or below zero are stored as 0.
        if (c.choice == kUngroupedShopsChoice) continue;
        names << toQString(c.text);
        numbers.push_back(std::max(0, c.choice));
    }
    LineInputDialog input(title, name, int(kListNameUnits), QString(), names, true, this);
    const auto preset = std::find(numbers.begin(), numbers.end(), group);
    input.groupBox->setCurrentIndex(preset == numbers.end() ? 0 : int(preset - numbers.begin()));
    std::optional<QString> answer = input.ask();
    const int chosen = input.chosenGroup();
    group = chosen >= 0 && size_t(chosen) < numbers.size() ? numbers[size_t(chosen)] : 0;
    if (answer && answer->isEmpty()) return std::nullopt;
    return answer;
}

void SelectionListWindow::makeNew() {
    RecordTag* made = nullptr;
    if (kind_ == kKindShop) {
        int group = currentGroupNumber();
        const std::optional<QString> name = askShop(QStringLiteral("お店の名前を入力"), QString(), group);
        if (!name) return;
        const MString text = toMString(*name);
        // Shops are created with the name and group given in the dialog. Other kinds are created
        // in the shown group without asking.
        made = newListItemInGroup(book_, kind_, group, text.view());
    } else {
        made = newListItemInGroup(book_, kind_, currentGroupNumber());
    }
    if (!made) return;
    changed_ = true;
    // A new shop given a group while the ungrouped view is shown would not be listed there, so the
    // view switches to all shops to show it.
    if (kind_ == kKindShop && groupChoice_ == kUngroupedShopsChoice &&
        readListItem(book_, made).groupNumber != 0)
        groupChoice_ = kAllShopsChoice;
    // The new item's slot serves as its row id when refill looks for it.
    refill(made->slot);
    itemList->setFocus();
}

void SelectionListWindow::makeGroup() {
    if (kind_ != kKindShop) return;
    RecordTag* made = newListItemInGroup(book_, kKindShopGroup, 0);
    if (!made) return;
    changed_ = true;
    choices_ = shopGroupChoices(book_);
    groupBox->clear();
    for (const GroupChoice& c : choices_)
        groupBox->addItem(toQString(c.text));
    const ListItem group = readListItem(book_, made);
    // Shows the new group when the record reads back as a group, otherwise all shops, and selects
    // it by its slot.
    chooseGroupNumber(group.group ? group.groupNumber : kAllShopsChoice, made->slot);
    itemList->setFocus();
}

void SelectionListWindow::renameSelected() {
    const int row = currentRow();
    // Row 0 and no selection both create a new item instead of renaming.
    if (row <= 0) {
        makeNew();
        return;
    }
    RecordTag* item = rows_[size_t(row)].item;
    const bool group = rows_[size_t(row)].group;
    if (kind_ == kKindShop && !group) {
        if (!renameShop(item)) return;
    } else if (!renameListItem(book_, item)) {
        return;
    }
    changed_ = true;
    // The list is rebuilt now as well as on close, so the refill below sees the new name and
    // place.
    rebuildListOfKind(book_, kind_);
    if (kind_ == kKindShop && !group && groupChoice_ != kAllShopsChoice &&
        groupChoice_ != groupChoiceOfShop(book_, item->slot)) {
        // The shop left the shown group: all shops are shown.
        chooseGroupNumber(kAllShopsChoice, item->slot);
    } else if (group) {
        const int choice = groupChoice_;
        choices_ = shopGroupChoices(book_);
        groupBox->clear();
        for (const GroupChoice& c : choices_)
            groupBox->addItem(toQString(c.text));
        chooseGroupNumber(choice, item->slot);
    } else {
        // Passes the old row as fallback so the selection stays in place if the slot is not found.
        refill(item->slot, row);
    }
    itemList->setFocus();
}

bool SelectionListWindow::renameShop(RecordTag* shop) {
    if (!book_.record(shop)) return false;
    const ListItem item = readListItem(book_, shop);
    QString name = toQString(item.name);
    int group = item.groupNumber;
    // Asked again while the name belongs to another shop.
    for (;;) {
        const std::optional<QString> answer = askShop(QStringLiteral("お店の編集"), name, group);
        if (!answer) return false;
        const MString text = toMString(*answer);
        if (!renameListItemTo(book_, shop, text.view())) {
            name = *answer;
            continue;
        }
        // The group is set only after the rename succeeds.
        setShopGroup(book_, shop, group);
        return true;
    }
}

void SelectionListWindow::moveSelected(bool up) {
    const int row = currentRow();
    if (!canMoveSelectionRow(rows_, row, up)) return;
    const int other = up ? row - 1 : row + 1;
    RecordTag* item = rows_[size_t(row)].item;
    // Both records are swapped in the ledger. The list is then refilled and the moved item
    // reselected by its slot.
    if (!swapListRecords(book_, item, rows_[size_t(other)].item)) return;
    changed_ = true;
    refill(item->slot);
    itemList->setFocus();
}

void SelectionListWindow::moveUp() {
    moveSelected(true);
}

void SelectionListWindow::moveDown() {
    moveSelected(false);
}

void SelectionListWindow::deleteSelected() {
    const int row = currentRow();
    // Row 0 cannot be deleted, matching the delete button being enabled only from row 1.
    if (row <= 0) return;
    // Copied by value because refill replaces rows_.
    const SelectionRow target = rows_[size_t(row)];
    const bool shownGroup = target.group;
    if (!deleteListItem(book_, target.item)) return;
    changed_ = true;
    if (shownGroup) {
        choices_ = shopGroupChoices(book_);
        groupBox->clear();
        for (const GroupChoice& c : choices_)
            groupBox->addItem(toQString(c.text));
        // After a group is deleted, its choice may no longer exist, so all shops are shown.
        chooseGroupNumber(kAllShopsChoice, 0);
    } else {
        // Selects the row above the deleted one: deleting row 3 selects row 2.
        refill(0, row - 1);
    }
    itemList->setFocus();
}

void SelectionListWindow::updateButtons() {
    const int row = currentRow();
    upButton->setEnabled(canMoveSelectionRow(rows_, row, true));
    downButton->setEnabled(canMoveSelectionRow(rows_, row, false));
    deleteButton->setEnabled(row > 0);
}

bool SelectionListWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == itemList && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter chooses and accepts even in edit mode. The event is consumed so the dialog's own
        // default-button handling does not also run.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            chooseRow(currentRow());
            return true;
        }
    }
    // In edit mode clicks only select, leaving double-click to rename. Otherwise a left release
    // over an item chooses it at once.
    if (watched == itemList->viewport() && event->type() == QEvent::MouseButtonRelease && !editMode_) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        QListWidgetItem* item = itemList->itemAt(mouse->position().toPoint());
        if (mouse->button() == Qt::LeftButton && item) {
            chooseRow(itemList->row(item));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void SelectionListWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore after minimising, and leave
    // the position alone.
    if (event->spontaneous()) return;
    if (!anchor_) {
        placeDialog(this);
        return;
    }
    // Below the field that opened it, or above it when the screen ends first.
    const QRect field(anchor_->mapToGlobal(QPoint(0, 0)), anchor_->size());
    const QRect work = anchor_->screen() ? anchor_->screen()->availableGeometry() : QRect();
    const QSize size = frameGeometry().size();
    int top = field.bottom() + 1;
    // Flips above the field when the window would pass the screen's work area. A field at 680–700
    // with a 300-high window and the work area ending at 899 would put the top at 701, and 1001 is
    // past 899, so the top becomes 380.
    if (work.isValid() && top + size.height() > work.bottom()) top = field.top() - size.height();
    int left = field.left();
    // Keeps the right edge inside the work area, but never pushes the left edge past the work
    // area's left side.
    if (work.isValid()) left = std::max(work.left(), std::min(left, work.right() + 1 - size.width()));
    // The top never goes above the work area. Without a valid screen the computed top is used as
    // is.
    move(left, std::max(work.isValid() ? work.top() : top, top));
}

} // namespace tavimo
