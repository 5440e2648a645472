/*
 * Shows the book's goods tree in an outline and carries out every edit through the ledger's goods
 * functions, never by changing items directly. rebuild asks goodsOutline for a flat list of nodes
 * with their depths, makes one item per node and keeps the node's address in the item, which
 * nodeOf reads back. Each command takes the selected node, calls the matching ledger function and,
 * when it succeeds, calls changed, which tells the host the book changed and rebuilds the outline
 * around a chosen node. GoodsOutline sends drops to dropped in the same way. While filling_ is
 * set, the selection and item-change handlers ignore the signals the rebuild itself fires.
 */
#include "app/pages/GoodsTreePage.h"

#include "app/dialogs/GoodsPickerDialog.h"
#include "app/pages/PageHost.h"
#include "app/shell/BookSession.h"
#include "app/shell/FileNames.h"
#include "app/shell/Prompts.h"
#include "app/shell/QtText.h"
#include "app/widgets/Controls.h"
#include "foundation/MsgBox.h"
#include "ledger/GoodsTree.h"
#include "ledger/GoodsTreeEdit.h"
#include "ledger/Ledger.h"

#include <QCheckBox>
#include <QDropEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <map>
#include <set>
#include <vector>

namespace tavimo {

namespace {

// Role under which each item keeps its node's address as a quintptr; rebuild writes it and nodeOf
// reads it.
constexpr int kNodeRole = Qt::UserRole + 1;
// Item texts: used itself, in use below, registered by the user.
const QColor kUsedColour(255, 0, 255);
const QColor kInUseColour(0, 128, 0);
const QColor kUserColour(0, 0, 255);

// Turns the number kept under kNodeRole back into a node pointer; a null item, such as itemAt over
// empty space, gives null.
GoodsNode* nodeOf(const QTreeWidgetItem* item) {
    return item ? reinterpret_cast<GoodsNode*>(item->data(0, kNodeRole).value<quintptr>()) : nullptr;
}

// Builds an icon-only, auto-raised tool button. The hint serves as text, tooltip and accessible
// name, so the button is still described although its text is not drawn. Strong focus lets it take
// part in the tab order set in the constructor.
QToolButton* makeTool(const QString& hint, const QString& name, QStyle::StandardPixmap icon,
                      QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(hint);
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setAutoRaise(true);
    return button;
}

} // namespace

// The outline with drag and drop: a drop is carried out by the page through the core, which
// then rebuilds the outline, so Qt moves no item itself.
class GoodsOutline : public QTreeWidget {
public:
    // InternalMove limits dragging to this outline. A closed item opens after the pointer rests on
    // it for a second while dragging.
    explicit GoodsOutline(GoodsTreePage* page) : QTreeWidget(page), page_(page) {
        setDragEnabled(true);
        setAcceptDrops(true);
        setDropIndicatorShown(true);
        setDragDropMode(QAbstractItemView::InternalMove);
        setAutoExpandDelay(1000);
        setAutoScrollMargin(14);
    }

protected:
    // Where the pointer stands: the node, and whether the drop makes a child.
    GoodsNode* target(const QPoint& at, Qt::KeyboardModifiers keys, bool* asChild) const {
        // Null over empty space. A drop makes a child when Ctrl is held or the indicator is on the
        // item itself; otherwise it lands beside the item.
        QTreeWidgetItem* item = itemAt(at);
        *asChild = (keys & Qt::ControlModifier) || dropIndicatorPosition() == QAbstractItemView::OnItem;
        return nodeOf(item);
    }
    // The base call runs first because it updates the drop indicator position that target reads.
    // The core's dropAllowed then decides, and a refused spot is ignored so no drop is offered
    // there. Shift means reassigning rather than moving.
    void dragMoveEvent(QDragMoveEvent* event) override {
        QTreeWidget::dragMoveEvent(event);
        bool asChild = false;
        GoodsNode* onto = target(event->position().toPoint(), event->modifiers(), &asChild);
        const bool reassigning = event->modifiers() & Qt::ShiftModifier;
        if (!dropAllowed(nodeOf(currentItem()), onto, asChild, reassigning)) event->ignore();
    }
    void dropEvent(QDropEvent* event) override {
        bool asChild = false;
        GoodsNode* onto = target(event->position().toPoint(), event->modifiers(), &asChild);
        GoodsNode* dragged = nodeOf(currentItem());
        const bool reassigning = event->modifiers() & Qt::ShiftModifier;
        // The event is accepted but with no action, so Qt moves no item; the page changes the tree
        // through the core and rebuilds.
        event->setDropAction(Qt::IgnoreAction);
        event->accept();
        page_->dropped(dragged, onto, asChild, reassigning);
    }

private:
    GoodsTreePage* page_;
};

// Builds the outline, tool bar, property box and file area, sets the tab order and connects the
// signals. The outline and nameEdit are both filtered, but eventFilter only handles Escape in
// nameEdit.
GoodsTreePage::GoodsTreePage(PageHost& host, QWidget* parent)
    : PageFrame(QStringLiteral("goodsPage"), 750, parent), host_(host) {
    outline = new GoodsOutline(this);
    outline->setObjectName(QStringLiteral("goodsOutline"));
    outline->setAccessibleName(QStringLiteral("品名の管理"));
    outline->setHeaderHidden(true);
    outline->setIndentation(20);
    // Names are changed only through nameEdit and rename, never by editing the item in place.
    outline->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A right click shows no menu; it emits customContextMenuRequested, handled below.
    outline->setContextMenuPolicy(Qt::CustomContextMenu);
    outline->installEventFilter(this);

    addButton = makeTool(QStringLiteral("品名を新規作成"), QStringLiteral("addGoodsButton"),
                         QStyle::SP_FileIcon, this);
    addChildButton = makeTool(QStringLiteral("子ノードに品名を新規作成"), QStringLiteral("addChildButton"),
                              QStyle::SP_FileDialogNewFolder, this);
    deleteButton = makeTool(QStringLiteral("品名を削除"), QStringLiteral("deleteGoodsButton"),
                            QStyle::SP_TrashIcon, this);
    raiseButton =
        makeTool(QStringLiteral("順番を上げる"), QStringLiteral("raiseButton"), QStyle::SP_ArrowUp, this);
    lowerButton =
        makeTool(QStringLiteral("順番を下げる"), QStringLiteral("lowerButton"), QStyle::SP_ArrowDown, this);
    levelUpButton = makeTool(QStringLiteral("一つ上の階層に移動"), QStringLiteral("levelUpButton"),
                             QStyle::SP_ArrowLeft, this);
    levelDownButton = makeTool(QStringLiteral("一つ下の階層に移動"), QStringLiteral("levelDownButton"),
                               QStyle::SP_ArrowRight, this);
    visibilityButton = makeTool(QStringLiteral("表示・非表示切替"), QStringLiteral("visibilityButton"),
                                QStyle::SP_DialogApplyButton, this);
    reassignButton = makeTool(QStringLiteral("付け替え"), QStringLiteral("reassignButton"),
                              QStyle::SP_BrowserReload, this);
    saveButton = makeTool(QStringLiteral("保存"), QStringLiteral("saveGoodsButton"),
                          QStyle::SP_DialogSaveButton, this);
    raiseButton->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up));
    lowerButton->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down));
    levelUpButton->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Left));
    levelDownButton->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Right));

    propertyBox = new QGroupBox(QStringLiteral(" 選択品名のプロパティ "), this);
    propertyBox->setObjectName(QStringLiteral("propertyBox"));
    auto* nameLabel = new QLabel(QStringLiteral("品名"), propertyBox);
    nameEdit = new QLineEdit(propertyBox);
    nameEdit->setObjectName(QStringLiteral("nameEdit"));
    nameEdit->setAccessibleName(nameLabel->text());
    nameEdit->setMaxLength(250);
    nameEdit->installEventFilter(this);
    nameLabel->setBuddy(nameEdit);
    auto* limitLabel = new QLabel(QStringLiteral("半角40文字(漢字等で20文字)以内"), propertyBox);
    renameButton = makeButton(QStringLiteral("品名登録"), QStringLiteral("renameButton"), propertyBox);
    reservedCheck = new QCheckBox(QStringLiteral("システム予約"), propertyBox);
    userRadio = new QRadioButton(QStringLiteral("ユーザー登録品名"), propertyBox);
    defaultRadio = new QRadioButton(QStringLiteral("デフォルト登録品名"), propertyBox);
    privateCheck = new QCheckBox(QStringLiteral("プライベート品名"), propertyBox);
    // Only shows the node's private mark: nothing is connected to it, and it is left out of the
    // tab order.
    privateCheck->setEnabled(false);
    lockCheck = new QCheckBox(QStringLiteral("この品名をロック"), propertyBox);
    // Each button gets its object name from this table and its accessible name from its own text,
    // in one loop.
    const std::pair<QAbstractButton*, const char*> named[] = {{reservedCheck, "reservedCheck"},
                                                              {userRadio, "userRadio"},
                                                              {defaultRadio, "defaultRadio"},
                                                              {privateCheck, "privateCheck"},
                                                              {lockCheck, "lockCheck"}};
    for (const auto& [button, name] : named) {
        button->setObjectName(QString::fromLatin1(name));
        button->setAccessibleName(button->text());
    }
    auto* properties = new QGridLayout(propertyBox);
    properties->addWidget(nameLabel, 0, 0);
    properties->addWidget(nameEdit, 0, 1);
    properties->addWidget(renameButton, 0, 2);
    properties->addWidget(limitLabel, 1, 1, 1, 2);
    properties->addWidget(reservedCheck, 2, 0, 1, 3);
    // Paired side by side, so that the page fits the height of a small screen.
    auto* origin = new QHBoxLayout;
    origin->addWidget(userRadio);
    origin->addWidget(defaultRadio);
    origin->addStretch();
    properties->addLayout(origin, 3, 0, 1, 3);
    auto* marks = new QHBoxLayout;
    marks->addWidget(privateCheck);
    marks->addWidget(lockCheck);
    marks->addStretch();
    properties->addLayout(marks, 4, 0, 1, 3);

    countLabel = new QLabel(this);
    countLabel->setObjectName(QStringLiteral("countLabel"));
    auto* legend = new QLabel(
        QStringLiteral("<span style='color:#ff00ff'>赤色：使用中の品名</span><br>"
                       "<span style='color:#008000'>緑色：子ノードが使用中または予約されている品名</span><br>"
                       "<span style='color:#0000ff'>青色：ユーザー登録品名</span>"),
        this);
    legend->setObjectName(QStringLiteral("legendLabel"));
    fileLabel = new QLabel(this);
    fileLabel->setObjectName(QStringLiteral("fileLabel"));
    fileLabel->setTextFormat(Qt::PlainText);
    // Keeps room for the several lines refresh writes. Bottom alignment keeps the text next to the
    // file buttons below it.
    fileLabel->setMinimumHeight(fileLabel->fontMetrics().lineSpacing() * 4);
    fileLabel->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    selectFileButton =
        makeButton(QStringLiteral("品名ファイルを指定"), QStringLiteral("selectFileButton"), this);
    clearFileButton =
        makeButton(QStringLiteral("ファイル指定を解除"), QStringLiteral("clearFileButton"), this);

    auto* tools = new QHBoxLayout;
    for (QToolButton* b : {addButton, addChildButton, deleteButton, raiseButton, lowerButton, levelUpButton,
                           levelDownButton, visibilityButton, reassignButton, saveButton})
        tools->addWidget(b);
    tools->addStretch();
    auto* left = new QVBoxLayout;
    left->addLayout(tools);
    left->addWidget(outline, 1);
    auto* fileButtons = new QHBoxLayout;
    fileButtons->addWidget(selectFileButton);
    fileButtons->addWidget(clearFileButton);
    auto* right = new QVBoxLayout;
    right->addWidget(propertyBox);
    right->addWidget(countLabel);
    right->addWidget(legend);
    right->addStretch();
    right->addWidget(fileLabel);
    right->addLayout(fileButtons);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 3);
    layout->addLayout(right, 2);

    QWidget* order[] = {outline,      addButton,     addChildButton,   deleteButton,     raiseButton,
                        lowerButton,  levelUpButton, levelDownButton,  visibilityButton, reassignButton,
                        saveButton,   nameEdit,      renameButton,     reservedCheck,    userRadio,
                        defaultRadio, lockCheck,     selectFileButton, clearFileButton};
    // Starting at 1 links each widget to the one before it: the 19 widgets make 18 links, from the
    // outline through the tools and properties to the file buttons.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(outline, &QTreeWidget::currentItemChanged, this, &GoodsTreePage::selectionChanged);
    connect(outline, &QTreeWidget::itemChanged, this, &GoodsTreePage::itemChanged);
    // Opens reassignment directly on the node under the pointer. Empty space and nodes at depth 1
    // or 2 do nothing, the same limit reassign applies.
    connect(outline, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        GoodsNode* node = nodeOf(outline->itemAt(at));
        if (!node || node->depth() <= 2) return;
        outline->setCurrentItem(outline->itemAt(at));
        reassign();
    });
    connect(addButton, &QToolButton::clicked, this, &GoodsTreePage::addAfter);
    connect(addChildButton, &QToolButton::clicked, this, &GoodsTreePage::addChild);
    connect(deleteButton, &QToolButton::clicked, this, &GoodsTreePage::deleteSelected);
    connect(raiseButton, &QToolButton::clicked, this, &GoodsTreePage::raise);
    connect(lowerButton, &QToolButton::clicked, this, &GoodsTreePage::lower);
    connect(levelUpButton, &QToolButton::clicked, this, &GoodsTreePage::levelUp);
    connect(levelDownButton, &QToolButton::clicked, this, &GoodsTreePage::levelDown);
    connect(visibilityButton, &QToolButton::clicked, this, &GoodsTreePage::toggleVisibility);
    connect(reassignButton, &QToolButton::clicked, this, &GoodsTreePage::reassign);
    connect(saveButton, &QToolButton::clicked, this, &GoodsTreePage::saveGoods);
    connect(renameButton, &QPushButton::clicked, this, &GoodsTreePage::rename);
    connect(nameEdit, &QLineEdit::returnPressed, this, &GoodsTreePage::rename);
    // textEdited fires only on typing, not on setText, so filling the edit from showProperties
    // leaves the button disabled until the user edits.
    connect(nameEdit, &QLineEdit::textEdited, this, [this] { renameButton->setEnabled(true); });
    connect(lockCheck, &QCheckBox::clicked, this, &GoodsTreePage::lockToggled);
    // These show the node's marks; clicking them changes nothing.
    for (QAbstractButton* shown :
         {static_cast<QAbstractButton*>(reservedCheck), static_cast<QAbstractButton*>(userRadio),
          static_cast<QAbstractButton*>(defaultRadio)})
        connect(shown, &QAbstractButton::clicked, this, [this] { showProperties(selectedNode()); });
    connect(selectFileButton, &QPushButton::clicked, this, &GoodsTreePage::chooseGoodsFile);
    connect(clearFileButton, &QPushButton::clicked, this, &GoodsTreePage::clearGoodsFile);
}

// Null when the host has no open book session; each command checks it before calling the core.
Ledger* GoodsTreePage::book() const {
    BookSession* session = host_.book();
    return session ? &session->ledger() : nullptr;
}

GoodsNode* GoodsTreePage::selectedNode() const {
    return nodeOf(outline->currentItem());
}

// With a book, rebuilds while keeping the current selection, because rebuild falls back to
// selectedNode when given null. The clear button is enabled only when a goods file is stored. The
// path is elided in the middle to 300 pixels.
void GoodsTreePage::refresh() {
    if (!book()) return clear();
    nameEdit->clear();
    rebuild(nullptr);
    BookSession* session = host_.book();
    clearFileButton->setEnabled(session->storedGoodsFile().has_value());
    QString file = QStringLiteral("\n 品名ファイル名:\n\u3000") +
                   fileLabel->fontMetrics().elidedText(session->goodsFilePath(), Qt::ElideMiddle, 300);
    // A read-only goods file gets a note under the path and disables saving.
    const bool readOnly = book()->goods().fileReadOnly();
    if (readOnly) file += QStringLiteral("\n\n\u3000※書込禁止(他のユーザーが使用中のため更新できません)");
    fileLabel->setText(file);
    saveButton->setEnabled(!readOnly);
}

void GoodsTreePage::clear() {
    outline->clear();
    nameEdit->clear();
}

// Records which nodes are open and which is selected, clears the outline and recreates it from
// goodsOutline. Open state is then restored for nodes that are still listed, and select (or the
// previous selection) becomes current. first is true only when the outline was empty, which
// triggers the default opening below.
void GoodsTreePage::rebuild(GoodsNode* select) {
    const bool first = outline->topLevelItemCount() == 0;
    std::set<const GoodsNode*> expanded;
    for (QTreeWidgetItemIterator it(outline); *it; ++it)
        if ((*it)->isExpanded()) expanded.insert(nodeOf(*it));
    if (!select) select = selectedNode();

    // clear and setCheckState fire currentItemChanged and itemChanged; the flag makes
    // selectionChanged and itemChanged return until the fill ends.
    filling_ = true;
    // Filling a large tree takes a moment: say so before the outline goes blank.
    countLabel->setText(QStringLiteral("しばらくお待ちください...."));
    // Paints at once instead of waiting for the event loop, so the wait text is visible during the
    // fill.
    countLabel->repaint();
    outline->clear();
    // Depths start at 1, and an item at depth d is put under atDepth[d-2]. Example for depths
    // 1,2,3,2: the 3 goes under the first 2, and the second 2 goes under the 1. resize(2) then
    // drops the old depth-3 entry, so a following 4 finds size 2 < 3 and becomes top-level instead
    // of attaching to a closed branch.
    std::vector<QTreeWidgetItem*> atDepth; // the last item made at each depth
    // The style reads an icon from its picture files each time it is asked: once per kind here.
    std::map<QStyle::StandardPixmap, QIcon> icons;
    const auto icon = [&](QStyle::StandardPixmap picture) -> const QIcon& {
        auto [at, added] = icons.try_emplace(picture);
        if (added) at->second = style()->standardIcon(picture);
        return at->second;
    };
    const std::vector<OutlineItem> items = goodsOutline(book()->goods());
    QTreeWidgetItem* selectItem = nullptr;
    for (const OutlineItem& o : items) {
        const size_t depth = size_t(o.depth);
        // Depth 1, or a depth that skips a level, has no parent and becomes a top-level item.
        QTreeWidgetItem* parent = depth >= 2 && atDepth.size() >= depth - 1 ? atDepth[depth - 2] : nullptr;
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(outline);
        atDepth.resize(depth);
        atDepth[depth - 1] = item;
        GoodsNode* n = o.node;
        item->setText(0, toQString(n->name()));
        // A number rather than a pointer type: the drag's data carries the roles.
        item->setData(0, kNodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(n)));
        // Checked in this order: category depths get a folder, provisional nodes a question mark,
        // user goods link icons, and other goods an open folder or a file, depending on whether
        // they have children.
        QStyle::StandardPixmap picture =
            o.depth <= kCategoryDepth ? QStyle::SP_DirIcon
            : n->isProvisional()      ? QStyle::SP_MessageBoxQuestion
            : o.user                  ? (o.hasChildren ? QStyle::SP_DirLinkIcon : QStyle::SP_FileLinkIcon)
            : o.hasChildren           ? QStyle::SP_DirOpenIcon
                                      : QStyle::SP_FileIcon;
        item->setIcon(0, icon(picture));
        // Only one colour applies: used itself wins over in use below, which wins over user
        // registered.
        if (o.usedItself)
            item->setForeground(0, kUsedColour);
        else if (o.inUse)
            item->setForeground(0, kInUseColour);
        else if (o.user)
            item->setForeground(0, kUserColour);
        Qt::ItemFlags flags =
            Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
        // The tick is the state picture: shown, hidden, or hidden through the parent.
        if (!n->isReserved() && !n->isProvisional()) {
            flags |= Qt::ItemIsUserCheckable;
            // Hidden is unticked, hidden through a parent is half ticked, and shown is ticked.
            // Reserved and provisional nodes get no box, so they cannot be hidden by clicking.
            item->setCheckState(0, o.hidden           ? Qt::Unchecked
                                   : o.hiddenByParent ? Qt::PartiallyChecked
                                                      : Qt::Checked);
        }
        item->setFlags(flags);
        item->setToolTip(0, o.hidden           ? QStringLiteral("非表示")
                            : o.hiddenByParent ? QStringLiteral("親ノードが非表示")
                                               : QString());
        // Matched by address, so select takes effect only if the node is among the listed items.
        if (n == select) selectItem = item;
    }
    // Runs after all items exist. Nodes that were open stay open, and new nodes start closed.
    for (QTreeWidgetItemIterator it(outline); *it; ++it)
        if (expanded.contains(nodeOf(*it))) (*it)->setExpanded(true);
    filling_ = false;

    countLabel->setText(QStringLiteral("登録品名数：%1").arg(int(items.size()) - 5));
    // Only on the first fill with nothing to select: the root is opened and selected. If its first
    // child has children, that child opens too, and its own first child is opened and selected
    // instead.
    if (first && !selectItem && outline->topLevelItemCount() > 0) {
        QTreeWidgetItem* root = outline->topLevelItem(0);
        root->setExpanded(true);
        selectItem = root;
        if (root->childCount() > 0 && root->child(0)->childCount() > 0) {
            root->child(0)->setExpanded(true);
            selectItem = root->child(0)->child(0);
            selectItem->setExpanded(true);
        }
    }
    // Opens every parent so the selected item can be seen, then scrolls to it.
    if (selectItem) {
        for (QTreeWidgetItem* p = selectItem->parent(); p; p = p->parent())
            p->setExpanded(true);
        outline->setCurrentItem(selectItem);
        outline->scrollToItem(selectItem);
    }
    // Called directly so the panel is also updated when no item is selected and no selection
    // signal arrives.
    showProperties(selectedNode());
}

// Rebuilds rather than searching the existing items, so the outline is fresh and the node's
// parents are opened by rebuild.
void GoodsTreePage::selectNode(GoodsNode* node) {
    rebuild(node);
}

void GoodsTreePage::selectionChanged() {
    if (!filling_) showProperties(selectedNode());
}

// A null node clears the name and the reserved and private ticks. The user radio follows
// isUserGoods and the default radio is its opposite. Only user goods can be renamed. The lock box
// shows isLocked and is enabled only where lockAllowed permits. The rename button stays off until
// the user edits.
void GoodsTreePage::showProperties(GoodsNode* node) {
    nameEdit->setText(node ? toQString(node->name()) : QString());
    const bool user = isUserGoods(node);
    reservedCheck->setChecked(node && node->isReserved());
    userRadio->setChecked(user);
    defaultRadio->setChecked(!user);
    nameEdit->setEnabled(user);
    privateCheck->setChecked(node && node->isPrivate());
    lockCheck->setChecked(isLocked(node));
    lockCheck->setEnabled(lockAllowed(node));
    renameButton->setEnabled(false);
}

// The host is told first, then the outline is rebuilt around select, or around the current
// selection when select is null.
void GoodsTreePage::changed(GoodsNode* select) {
    host_.bookChanged();
    rebuild(select);
}

// The core inserts the new goods after the selection and is passed null when nothing is selected.
// On success the new node is selected, and its name is selected in the edit ready for typing.
void GoodsTreePage::addAfter() {
    if (!book()) return;
    if (GoodsNode* made = addGoodsAfter(*book(), selectedNode())) {
        changed(made);
        nameEdit->setFocus();
        nameEdit->selectAll();
    }
}

void GoodsTreePage::addChild() {
    if (!book()) return;
    if (GoodsNode* made = addChildGoods(*book(), selectedNode())) {
        changed(made);
        nameEdit->setFocus();
        nameEdit->selectAll();
    }
}

void GoodsTreePage::deleteSelected() {
    GoodsNode* node = selectedNode();
    if (!book() || !node) return;
    // The row after (or before) the deleted one takes the selection.
    QTreeWidgetItem* item = outline->currentItem();
    QTreeWidgetItem* near = outline->itemBelow(item);
    // Uses the item above when nothing is below or the item below lies in another branch. Example:
    // deleting the last child of A, whose next row is A's sibling B, selects the previous child,
    // or A itself when it was the only child.
    if (!near || near->parent() != item->parent()) near = outline->itemAbove(item);
    GoodsNode* next = nodeOf(near);
    // next is found before deleting, while the item is still in the outline.
    if (deleteUserGoods(*book(), node)) changed(next);
}

void GoodsTreePage::raise() {
    // selectedNode still reads the old outline at this point, so the moved node is selected again
    // after the rebuild.
    if (book() && raiseInOrder(*book(), selectedNode())) changed(selectedNode());
}

void GoodsTreePage::lower() {
    if (book() && lowerInOrder(*book(), selectedNode())) changed(selectedNode());
}

void GoodsTreePage::levelUp() {
    if (book() && moveLevelUp(*book(), selectedNode())) changed(selectedNode());
}

void GoodsTreePage::levelDown() {
    if (book() && moveLevelDown(*book(), selectedNode())) changed(selectedNode());
}

void GoodsTreePage::toggleVisibility() {
    if (book() && toggleHidden(*book(), selectedNode())) changed(selectedNode());
}

// Fires when a tick is clicked. The core toggles the hidden state without reading the new check
// state.
void GoodsTreePage::itemChanged(QTreeWidgetItem* item, int) {
    if (filling_ || !book()) return;
    GoodsNode* node = nodeOf(item);
    toggleHidden(*book(), node);
    // Rebuilt either way: a refused change puts the picture back.
    QMetaObject::invokeMethod(
        this, [this, node] { changed(node); }, Qt::QueuedConnection);
}

// Only user goods can be renamed. When the core refuses the name, focus goes back to the edit so
// it can be corrected.
void GoodsTreePage::rename() {
    GoodsNode* node = selectedNode();
    if (!book() || !node || !isUserGoods(node)) return;
    if (renameUserGoods(*book(), node, toMString(nameEdit->text()).view())) {
        changed(node);
        return;
    }
    nameEdit->setFocus();
}

// The book is marked changed only when the core accepts. showProperties always resets the box to
// the node's real lock state, so a refused change puts the tick back.
void GoodsTreePage::lockToggled(bool locked) {
    GoodsNode* node = selectedNode();
    if (book() && setLocked(*book(), node, locked)) host_.bookChanged();
    showProperties(node);
}

// Goods at depth 1 or 2 cannot be reassigned. The picker lets the user choose only a place for the
// bookings.
void GoodsTreePage::reassign() {
    GoodsNode* from = selectedNode();
    if (!book() || !from || from->depth() <= 2) return;
    GoodsPickerDialog picker(*book(), this);
    picker.setUp(QStringLiteral("付け替えたい品名を選択してください"), from);
    picker.setPlaceOnly(true);
    if (picker.exec() != QDialog::Accepted || !picker.chosen()) return;
    reassignTo(from, picker.chosen());
}

// The progress dialog is window-modal, has no cancel button and appears only if the work lasts
// over 300 ms. Each callback resets the maximum to the total and the value to the count seen so
// far. After success the target is looked up again by the id saved beforehand and selected.
bool GoodsTreePage::reassignTo(GoodsNode* from, GoodsNode* to) {
    QProgressDialog progress(QStringLiteral("付け替えています..."), QString(), 0, 100, this);
    progress.setObjectName(QStringLiteral("reassignProgress"));
    progress.setWindowTitle(QStringLiteral("付け替え"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    progress.setAutoClose(false);
    const int32_t target = to->id();
    const bool done = reassignGoods(*book(), from, to, [&](int seen, int total) {
        progress.setMaximum(total);
        progress.setValue(seen);
    });
    progress.close();
    if (done) changed(book()->goods().find(target));
    return done;
}

// A Shift drop reassigns, checked once more with dropAllowed. Any other drop goes to dropGoods,
// and the dragged node is selected afterwards.
void GoodsTreePage::dropped(GoodsNode* dragged, GoodsNode* target, bool asChild, bool reassigning) {
    if (!book() || !dragged || !target) return;
    if (reassigning) {
        if (dropAllowed(dragged, target, asChild, true)) reassignTo(dragged, target);
        return;
    }
    if (dropGoods(*book(), dragged, target, asChild)) changed(dragged);
}

void GoodsTreePage::saveGoods() {
    // Commits the whole session; refresh disables the button when the goods file is read-only.
    if (BookSession* session = host_.book()) session->commit();
}

// The dialog opens in the program folder. The chosen file is loaded into a separate GoodsTree and
// closed again, and nothing is recorded when it fails to load. The path is recorded only after the
// user answers yes, and only a successful record enables the clear button and marks the book
// changed.
void GoodsTreePage::chooseGoodsFile() {
    BookSession* session = host_.book();
    if (!session) return;
    const QString path = prompts().openFile(this, QStringLiteral("品名ファイルの選択"),
                                            toQString(book()->folders().program), kGoodsFileFilter);
    if (path.isEmpty()) return;
    GoodsTree probe;
    if (!probe.load(toMString(path), true)) return;
    probe.closeFile();
    MString question(u"次回からこの品名ファイルを使用しますか？\n\n品名ファイル：\n");
    question += toMString(path);
    if (MsgBox(question, MString(), MsgQuestion) != MsgAnswerYes) return;
    if (session->recordGoodsFile(path)) {
        clearFileButton->setEnabled(true);
        host_.bookChanged();
    }
}

// Does nothing unless a file is stored. Recording an empty path removes the stored file, and the
// message says this takes effect from the next time.
void GoodsTreePage::clearGoodsFile() {
    BookSession* session = host_.book();
    if (!session || !session->storedGoodsFile()) return;
    session->recordGoodsFile(QString());
    MsgBox(u"品名ファイル指定を解除しました。\n\nファイル指定解除は次回から有効になります。");
    clearFileButton->setEnabled(false);
    host_.bookChanged();
}

// Escape in the name edit discards what was typed by reloading the selected node's properties, and
// the key is consumed.
bool GoodsTreePage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == nameEdit && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        showProperties(selectedNode());
        return true;
    }
    return PageFrame::eventFilter(watched, event);
}

} // namespace tavimo
