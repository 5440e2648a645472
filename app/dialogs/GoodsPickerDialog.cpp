/*
 * Shows the ledger's goods categories in a list and, for the highlighted category, a tree of its
 * visible goods, with each tree item holding its GoodsNode pointer. setUp refills the list, picks
 * the row of the current goods' category and opens the tree down to that goods. Each highlight
 * change enables Ok and, when a target field was given, writes the highlighted name into it;
 * cancelling puts back the text the field had at setUp. Ok, Enter, a leaf double-click and a
 * search hit all go through take, which closes the dialog only once it has goods. showEvent drops
 * the dialog below or above the target field.
 */
#include "app/dialogs/GoodsPickerDialog.h"

#include "app/dialogs/GoodsSearchDialog.h"
#include "app/shell/DialogPlacement.h"
#include "app/shell/HelpOpener.h"
#include "app/shell/QtText.h"
#include "app/widgets/Controls.h"
#include "ledger/GoodsBook.h"
#include "ledger/GoodsSearch.h"
#include "ledger/Ledger.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tavimo {

namespace {

// Role under which each tree item stores its GoodsNode as a void*; nodeOf reads it back and gives
// null for a null item.
constexpr int kNodeRole = Qt::UserRole + 1;
// Text of the extra last category row, shown only when setUp offers the balance setting;
// highlighted maps that row to ensureBalanceAdjustment.
const QString kBalanceSetting = QStringLiteral("口座残高を設定する");

GoodsNode* nodeOf(const QTreeWidgetItem* item) {
    return item ? static_cast<GoodsNode*>(item->data(0, kNodeRole).value<void*>()) : nullptr;
}

} // namespace

GoodsPickerDialog::GoodsPickerDialog(Ledger& book, QWidget* parent) : QDialog(parent), book_(book) {
    setObjectName(QStringLiteral("GoodsPickerDialog"));
    setWindowTitle(QStringLiteral("品名の選択"));

    categoryList = new QListWidget(this);
    categoryList->setObjectName(QStringLiteral("categoryList"));
    categoryList->setAccessibleName(QStringLiteral("費目"));
    categoryList->setFixedWidth(130);
    categoryList->installEventFilter(this);

    goodsTree = new QTreeWidget(this);
    goodsTree->setObjectName(QStringLiteral("goodsTree"));
    goodsTree->setAccessibleName(QStringLiteral("品名"));
    goodsTree->setHeaderHidden(true);
    goodsTree->setMinimumSize(220, 300);
    goodsTree->setExpandsOnDoubleClick(false);
    goodsTree->installEventFilter(this);

    okButton = makeButton(QStringLiteral("Ok"), QStringLiteral("okButton"), this);
    searchButton = makeButton(QStringLiteral("検索"), QStringLiteral("searchButton"), this);
    helpButton = makeButton(QStringLiteral("品名選択の使い方"), QStringLiteral("helpButton"), this);
    cancelButton = makeButton(QStringLiteral("Cancel"), QStringLiteral("cancelButton"), this);
    // Hidden until setUp is given a target field, since search starts from that field's text.
    searchButton->setVisible(false);

    auto* lists = new QHBoxLayout;
    lists->addWidget(categoryList);
    lists->addWidget(goodsTree, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(helpButton);
    buttons->addStretch();
    buttons->addWidget(searchButton);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addLayout(buttons);
    setTabOrder(categoryList, goodsTree);
    setTabOrder(goodsTree, okButton);
    setTabOrder(okButton, cancelButton);
    setTabOrder(cancelButton, searchButton);
    setTabOrder(searchButton, helpButton);

    connect(categoryList, &QListWidget::currentRowChanged, this, &GoodsPickerDialog::showCategory);
    connect(goodsTree, &QTreeWidget::currentItemChanged, this, &GoodsPickerDialog::highlightChanged);
    // Expanding on double-click is off, so a single click toggles a parent, while a double-click
    // accepts only on a leaf and does nothing on a parent.
    connect(goodsTree, &QTreeWidget::itemClicked, this, [](QTreeWidgetItem* item) {
        if (item->childCount() > 0) item->setExpanded(!item->isExpanded());
    });
    connect(goodsTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (item->childCount() == 0) accept();
    });
    connect(okButton, &QPushButton::clicked, this, &GoodsPickerDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &GoodsPickerDialog::reject);
    connect(searchButton, &QPushButton::clicked, this, &GoodsPickerDialog::search);
    connect(helpButton, &QPushButton::clicked, this,
            [this] { emit helpRequested(QStringLiteral("selgoods")); });
    // Fills the list even for a caller that never calls setUp; pick calls setUp again with its own
    // arguments.
    setUp(QString(), nullptr);
}

void GoodsPickerDialog::setUp(const QString& title, GoodsNode* current, QLineEdit* target,
                              bool offerBalanceSetting, bool openAbove) {
    setWindowTitle(title.isEmpty() ? QStringLiteral("品名の選択") : title);
    current_ = current;
    target_ = target;
    // Kept so reject can restore the field and search can use what was typed, because the field is
    // overwritten while the user moves through the tree.
    targetText_ = target ? target->text() : QString();
    openAbove_ = openAbove;
    searchButton->setVisible(target != nullptr);
    categories_ = goodsCategories(book_.goods());
    balanceRow_ = offerBalanceSetting;
    // Blocked so clearing and refilling does not fire currentRowChanged into showCategory halfway
    // through.
    categoryList->blockSignals(true);
    categoryList->clear();
    for (GoodsNode* category : categories_)
        categoryList->addItem(toQString(category->name()));
    if (balanceRow_) categoryList->addItem(kBalanceSetting);
    categoryList->blockSignals(false);

    // Row 0 when there is no current goods or its category is not listed; goods in the third
    // category give row 2.
    int row = 0;
    if (GoodsNode* category = GoodsTree::category(current)) {
        const auto found = std::find(categories_.begin(), categories_.end(), category);
        if (found != categories_.end()) row = int(found - categories_.begin());
    }
    categoryList->setCurrentRow(row);
    // Called directly so the tree is filled even if setCurrentRow emits nothing; a second call
    // only rebuilds the same tree.
    showCategory(row);
    if (current) {
        // The goods row, with its ancestors opened.
        for (QTreeWidgetItemIterator it(goodsTree); *it; ++it) {
            if (nodeOf(*it) != current) continue;
            for (QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent())
                up->setExpanded(true);
            goodsTree->setCurrentItem(*it);
            break;
        }
    }
}

GoodsNode* GoodsPickerDialog::pick(Ledger& book, const QString& title, GoodsNode* current, QLineEdit* target,
                                   QWidget* parent, bool offerBalanceSetting) {
    GoodsPickerDialog dialog(book, parent);
    connect(&dialog, &GoodsPickerDialog::helpRequested, &HelpOpener::instance(), &HelpOpener::open);
    dialog.setUp(title, current, target, offerBalanceSetting);
    return dialog.exec() == QDialog::Accepted ? dialog.chosen() : nullptr;
}

// Builds the subtree recursively from visibleChildren; every node deeper than the category is
// shaded and savings goods are drawn in blue.
QTreeWidgetItem* GoodsPickerDialog::addNode(QTreeWidgetItem* parent, GoodsNode* node, int categoryDepth) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(goodsTree);
    item->setText(0, toQString(node->name()));
    item->setData(0, kNodeRole, QVariant::fromValue(static_cast<void*>(node)));
    if (node->isSavings()) item->setForeground(0, QColor(0, 0, 160));
    if (node->depth() != categoryDepth) item->setBackground(0, QColor(246, 246, 236));
    for (GoodsNode* child : visibleChildren(book_.goods(), node))
        addNode(item, child, categoryDepth);
    return item;
}

void GoodsPickerDialog::showCategory(int row) {
    goodsTree->clear();
    // A row out of range, such as the balance row (index equal to categories_.size()) or -1,
    // leaves the tree empty.
    if (row >= 0 && size_t(row) < categories_.size()) {
        GoodsNode* category = categories_[size_t(row)];
        QTreeWidgetItem* top = addNode(nullptr, category, category->depth());
        top->setExpanded(true);
        goodsTree->setCurrentItem(top);
    }
    // Run even for an empty tree so the Ok button and the field follow the new category.
    highlightChanged();
}

GoodsNode* GoodsPickerDialog::highlighted() const {
    if (balanceRow_ && categoryList->currentRow() == int(categories_.size()))
        return ensureBalanceAdjustment(book_.goods());
    return nodeOf(goodsTree->currentItem());
}

void GoodsPickerDialog::highlightChanged() {
    GoodsNode* node = highlighted();
    okButton->setEnabled(node != nullptr);
    // A null highlight leaves the field's text as it was.
    if (target_ && node) target_->setText(toQString(node->name()));
}

void GoodsPickerDialog::take(GoodsNode* goods) {
    if (!goods) return;
    // In place-only mode the node is kept as it is; otherwise takeChosenGoods may return null, and
    // then the dialog stays open with nothing chosen.
    GoodsNode* taken = placeOnly_ ? goods : takeChosenGoods(book_, goods, current_);
    if (!taken) return;
    chosen_ = taken;
    if (target_) target_->setText(toQString(taken->name()));
    QDialog::accept();
}

void GoodsPickerDialog::accept() {
    take(highlighted());
}

void GoodsPickerDialog::reject() {
    // Undoes the names the highlight wrote into the field.
    if (target_) target_->setText(targetText_);
    chosen_ = nullptr;
    QDialog::reject();
}

void GoodsPickerDialog::search() {
    if (!target_) return;
    // Searches with the text from before the list opened, not the highlighted name the field now
    // shows.
    GoodsNode* found = GoodsSearchDialog::find(book_, targetText_, current_, balanceRow_, this);
    if (found) take(found);
}

// Shift+Down moves from the categories to the tree and Shift+Up back; Left on a collapsed child
// collapses its parent and moves there; Enter in either list accepts.
bool GoodsPickerDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool shift = key->modifiers() & Qt::ShiftModifier;
    if (watched == categoryList && shift && key->key() == Qt::Key_Down) {
        goodsTree->setFocus();
        return true;
    }
    if (watched == goodsTree) {
        QTreeWidgetItem* item = goodsTree->currentItem();
        if (shift && key->key() == Qt::Key_Up) {
            categoryList->setFocus();
            return true;
        }
        if (key->key() == Qt::Key_Left && item && !item->isExpanded() && item->parent()) {
            item->parent()->setExpanded(false);
            goodsTree->setCurrentItem(item->parent());
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    if (watched == categoryList && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void GoodsPickerDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only shows the program asks for reposition the dialog, so one the window system sends does
    // not move it.
    if (event->spontaneous()) return;
    if (!target_ || !target_->isVisible()) {
        placeDialog(this);
        return;
    }
    // A drop-down under the field, above it when it would leave the screen.
    const QRect field(target_->mapToGlobal(QPoint(0, 0)), target_->size());
    const QRect work = target_->screen()->availableGeometry();
    const QSize size = frameGeometry().size();
    int top = field.bottom() + 1;
    if (openAbove_ || top + size.height() > work.bottom()) top = field.top() - size.height();
    const int left = std::max(work.left(), std::min(field.left(), work.right() + 1 - size.width()));
    move(left, std::max(work.top(), top));
}

} // namespace tavimo
