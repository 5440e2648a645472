/*
 * Drives the shopping-list page. Candidate goods are found by the chosen mode, or picked from a
 * category tree. The user ticks them and adds them to, or replaces, the list stored in the book.
 * Notes and ticks edited in the list grid are written back to the book, and the list is sent
 * through a mail URL. candidates_ lines up row by row with the candidate grid. In choose mode,
 * open_ also lines up with it and holds which tree rows are expanded. listed_ lines up with the
 * list grid's rows. refresh fills the mail boxes, the list and the categories, then selects the
 * stored mode, which fills the candidates. filling_ keeps the list grid's own updates from being
 * written back.
 */
#include "app/pages/ShoppingListPage.h"
#include "app/shell/Accessibility.h"

#include "app/pages/PageHost.h"
#include "app/shell/BookSession.h"
#include "app/shell/QtText.h"
#include "app/widgets/Controls.h"
#include "foundation/DateFormat.h"
#include "ledger/GoodsTree.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"
#include "ledger/ShoppingList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <climits>

namespace tavimo {

namespace {

// The tick column is 0 in both grids. The note column is the last of the list grid's five columns.
constexpr int kTickColumn = 0;
constexpr int kNoteColumn = 4;
// The most characters the mail title and address boxes accept.
constexpr int kMailTextLength = 50;
const QString kNothingFound = QStringLiteral("検索抽出なし");

// Rows are selected whole and one at a time. With Tab navigation off, Tab leaves the grid.
QTableWidget* makeGrid(const QString& name, const QString& caption, QWidget* parent) {
    auto* grid = new QTableWidget(parent);
    grid->setObjectName(name);
    grid->setAccessibleName(caption);
    grid->verticalHeader()->hide();
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setTabKeyNavigation(false);
    grid->setAlternatingRowColors(true);
    return grid;
}

QTableWidgetItem* textItem(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    // Without ItemIsEditable, the cell can be selected but not edited in place.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

QTableWidgetItem* tickItem(bool ticked) {
    auto* item = new QTableWidgetItem;
    // The check box is toggled by the user, and the change arrives through itemChanged.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    return item;
}

// Four empty rows with the word in the second row of the goods column.
void showNothingFound(QTableWidget* grid, int goodsColumn) {
    // Every cell gets an empty item, so later code can read item(row, column) without meeting
    // null. These rows have no entry in candidates_ or listed_, so handlers that bound the row by
    // those vectors ignore them.
    grid->setRowCount(4);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < grid->columnCount(); ++column)
            grid->setItem(row, column, textItem(QString()));
    // The message goes in row 1 of the goods column, which is 1 or 2 depending on the grid.
    grid->item(1, goodsColumn)->setText(kNothingFound);
}

// The note editor commits on Enter, when another cell is chosen, or when the page finishes its
// edits (before it is left and before the book goes); not when the focus merely leaves: a window
// closing with the editor open would otherwise commit into a book already closed.
class NoteDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // Remembers the last editor made, so that finish can commit it later. The member is
        // mutable because createEditor is const.
        editor_ = editor;
        return editor;
    }
    // Stores the open editor's text and closes it.
    void finish() {
        // editor_ is cleared first, so a second finish, or one after the editor was destroyed (the
        // QPointer then reads null), does nothing.
        QWidget* editor = editor_;
        editor_ = nullptr;
        if (!editor) return;
        // The text is committed before the editor is closed, while the editor still exists.
        emit commitData(editor);
        emit closeEditor(editor);
    }

protected:
    bool eventFilter(QObject* editor, QEvent* event) override {
        // Returning false for FocusOut passes the event on without the base class's commit on
        // focus loss. Other events go to the base filter as usual.
        if (event->type() == QEvent::FocusOut) return false;
        return QStyledItemDelegate::eventFilter(editor, event);
    }

private:
    mutable QPointer<QWidget> editor_;
};

QComboBox* makeMailBox(const QString& name, const QString& caption, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setAccessibleName(caption);
    box->setEditable(true);
    // Typed text is not added to the list on Enter. Adding it happens only through the register
    // buttons.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->lineEdit()->setMaxLength(kMailTextLength);
    return box;
}

} // namespace

ShoppingListPage::ShoppingListPage(PageHost& host, QWidget* parent)
    : PageFrame(QStringLiteral("shoppingPage"), 630, parent), host_(host) {
    // Candidates.
    modeBox = new QGroupBox(QStringLiteral("品名検索抽出条件"), this);
    modeBox->setObjectName(QStringLiteral("modeBox"));
    auto* modes = new QVBoxLayout(modeBox);
    // One radio button per mode. toggled fires for the button turning off as well, so only the one
    // turning on calls modeChosen.
    for (int mode = 0; mode < kShoppingModeCount; ++mode) {
        auto* button = new QRadioButton(toQString(shoppingModeChoice(ShoppingMode(mode))), modeBox);
        button->setObjectName(QStringLiteral("modeButton%1").arg(mode));
        button->setAccessibleName(button->text());
        modes->addWidget(button);
        modeButtons.push_back(button);
        connect(button, &QRadioButton::toggled, this, [this, mode](bool on) {
            if (on) modeChosen(mode);
        });
    }
    auto* categoryLabel = new QLabel(QStringLiteral("費目"), this);
    categoryBox = new QComboBox(this);
    categoryBox->setObjectName(QStringLiteral("categoryBox"));
    categoryBox->setAccessibleName(categoryLabel->text());
    categoryBox->setMaxVisibleItems(40);
    categoryLabel->setBuddy(categoryBox);
    candidateGrid = makeGrid(QStringLiteral("candidateGrid"), QStringLiteral("候補の品名"), this);
    candidateGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The page filters the grid's key presses to handle ticking and opening rows; see eventFilter.
    candidateGrid->installEventFilter(this);
    tickAllButton = makeButton(QStringLiteral("全選択"), QStringLiteral("tickAllButton"), this);
    clearTicksButton = makeButton(QStringLiteral("全解除"), QStringLiteral("clearTicksButton"), this);
    addButton = makeButton(QStringLiteral("追加"), QStringLiteral("addButton"), this);
    replaceButton = makeButton(QStringLiteral("上書"), QStringLiteral("replaceButton"), this);

    // The list.
    auto* listBox = new QGroupBox(QStringLiteral(" メールで送信するリスト "), this);
    listBox->setObjectName(QStringLiteral("listBox"));
    listGrid = makeGrid(QStringLiteral("listGrid"), QStringLiteral("メールで送信するリスト"), listBox);
    listGrid->setColumnCount(5);
    listGrid->setHorizontalHeaderLabels({QString(), QStringLiteral("費目"), QStringLiteral("品名"),
                                         QStringLiteral("底値"), QStringLiteral("買物メモ")});
    // Only the note items carry ItemIsEditable, so these triggers, AnyKeyPressed included, start
    // editing only in the note column.
    listGrid->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked |
                              QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    listGrid->horizontalHeader()->setSectionResizeMode(kNoteColumn, QHeaderView::Stretch);
    // The delegate is owned by the list grid. finishEdits reaches it again by casting the column's
    // delegate.
    listGrid->setItemDelegateForColumn(kNoteColumn, new NoteDelegate(listGrid));
    listGrid->setColumnWidth(kTickColumn, 30);
    listGrid->setColumnWidth(1, 90);
    listGrid->setColumnWidth(2, 180);
    listGrid->setColumnWidth(3, 80);
    auto* priceNote =
        new QLabel(QStringLiteral("※底値は過去3年の購入データから算出しています\u3000"), listBox);
    priceNote->setWordWrap(true);
    clearListButton = makeButton(QStringLiteral("リスト消去"), QStringLiteral("clearListButton"), listBox);
    tidyListButton = makeButton(QStringLiteral("リスト更新"), QStringLiteral("tidyListButton"), listBox);

    // The mail.
    auto* titleLabel = new QLabel(QStringLiteral("メールタイトル"), this);
    mailTitleBox = makeMailBox(QStringLiteral("mailTitleBox"), titleLabel->text(), this);
    titleLabel->setBuddy(mailTitleBox);
    auto* addressLabel = new QLabel(QStringLiteral("宛先"), this);
    mailAddressBox = makeMailBox(QStringLiteral("mailAddressBox"), addressLabel->text(), this);
    addressLabel->setBuddy(mailAddressBox);
    registerTitleButton = makeButton(QStringLiteral("登録"), QStringLiteral("registerTitleButton"), this);
    registerTitleButton->setAccessibleName(QStringLiteral("メールタイトルを登録"));
    registerAddressButton = makeButton(QStringLiteral("登録"), QStringLiteral("registerAddressButton"), this);
    registerAddressButton->setAccessibleName(QStringLiteral("宛先を登録"));
    addressByMailProgramCheck = new QCheckBox(QStringLiteral("宛先はメールソフトで指定"), this);
    addressByMailProgramCheck->setObjectName(QStringLiteral("addressByMailProgramCheck"));
    addressByMailProgramCheck->setAccessibleName(addressByMailProgramCheck->text());
    withPricesCheck = new QCheckBox(QStringLiteral("底値を付けて送信"), this);
    withPricesCheck->setObjectName(QStringLiteral("withPricesCheck"));
    withPricesCheck->setAccessibleName(withPricesCheck->text());
    withPricesCheck->setChecked(true);
    sendMailButton = makeButton(QStringLiteral("メール送信"), QStringLiteral("sendMailButton"), this);

    // Layout: candidates on the left, the list and the mail on the right.
    auto* category = new QHBoxLayout;
    category->addWidget(categoryLabel);
    category->addWidget(categoryBox, 1);
    auto* tickButtons = new QHBoxLayout;
    for (QPushButton* b : {tickAllButton, clearTicksButton, addButton, replaceButton})
        tickButtons->addWidget(b);
    auto* left = new QVBoxLayout;
    left->addWidget(modeBox);
    left->addLayout(category);
    left->addWidget(candidateGrid, 1);
    left->addLayout(tickButtons);

    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(priceNote, 1);
    listButtons->addWidget(clearListButton);
    listButtons->addWidget(tidyListButton);
    auto* listLayout = new QVBoxLayout(listBox);
    listLayout->addWidget(listGrid, 1);
    listLayout->addLayout(listButtons);
    auto* mail = new QGridLayout;
    mail->addWidget(titleLabel, 0, 0);
    mail->addWidget(mailTitleBox, 0, 1);
    mail->addWidget(registerTitleButton, 0, 2);
    mail->addWidget(addressLabel, 1, 0);
    mail->addWidget(mailAddressBox, 1, 1);
    mail->addWidget(registerAddressButton, 1, 2);
    mail->setColumnStretch(1, 1);
    auto* mailChecks = new QHBoxLayout;
    mailChecks->addWidget(addressByMailProgramCheck);
    mailChecks->addWidget(withPricesCheck);
    mailChecks->addStretch();
    mailChecks->addWidget(sendMailButton);
    auto* right = new QVBoxLayout;
    right->addWidget(listBox, 1);
    right->addLayout(mail);
    right->addLayout(mailChecks);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 2);
    layout->addLayout(right, 3);

    // Tab order follows the layout: modes, category, candidates and their buttons, then the list,
    // the mail boxes and the send button. Each pair links one widget to the next.
    QWidget* order[] = {modeButtons[0],
                        modeButtons[1],
                        modeButtons[2],
                        modeButtons[3],
                        categoryBox,
                        candidateGrid,
                        tickAllButton,
                        clearTicksButton,
                        addButton,
                        replaceButton,
                        listGrid,
                        clearListButton,
                        tidyListButton,
                        mailTitleBox,
                        registerTitleButton,
                        mailAddressBox,
                        registerAddressButton,
                        addressByMailProgramCheck,
                        withPricesCheck,
                        sendMailButton};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(categoryBox, &QComboBox::currentIndexChanged, this, &ShoppingListPage::categoryChosen);
    connect(candidateGrid, &QTableWidget::cellClicked, this, &ShoppingListPage::candidateClicked);
    connect(tickAllButton, &QPushButton::clicked, this, &ShoppingListPage::tickAll);
    connect(clearTicksButton, &QPushButton::clicked, this, &ShoppingListPage::clearTicks);
    connect(addButton, &QPushButton::clicked, this, &ShoppingListPage::addTicked);
    connect(replaceButton, &QPushButton::clicked, this, &ShoppingListPage::replaceWithTicked);
    connect(clearListButton, &QPushButton::clicked, this, &ShoppingListPage::clearList);
    connect(tidyListButton, &QPushButton::clicked, this, &ShoppingListPage::tidyList);
    connect(listGrid, &QTableWidget::itemChanged, this, &ShoppingListPage::listItemChanged);
    connect(registerTitleButton, &QPushButton::clicked, this, &ShoppingListPage::registerTitle);
    connect(registerAddressButton, &QPushButton::clicked, this, &ShoppingListPage::registerAddress);
    connect(sendMailButton, &QPushButton::clicked, this, &ShoppingListPage::sendMail);
    // Typing a letter or digit offers to register the text.
    const auto offer = [](QPushButton* button) {
        return [button](const QString& text) {
            button->setEnabled(
                std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); }));
        };
    };
    connect(mailTitleBox, &QComboBox::editTextChanged, this, offer(registerTitleButton));
    connect(mailAddressBox, &QComboBox::editTextChanged, this, offer(registerAddressButton));
    // Ticking the box disables the address box. sendMail then leaves the address empty.
    connect(addressByMailProgramCheck, &QCheckBox::toggled, mailAddressBox, &QWidget::setDisabled);
}

Ledger* ShoppingListPage::book() const {
    BookSession* session = host_.book();
    // Null while no book is open. Most handlers return early on null.
    return session ? &session->ledger() : nullptr;
}

void ShoppingListPage::refresh() {
    // With no book, the grids, the vectors and the mail boxes are emptied, and nothing is read
    // from settings.
    if (!book()) return clear();
    fillMailBoxes();
    fillList();
    // Signals are blocked so that categoryChosen does not run for each item added. The candidates
    // are filled once, through the mode below.
    categoryBox->blockSignals(true);
    categoryBox->clear();
    for (GoodsNode* category : spendingCategories(book()->goods()))
        categoryBox->addItem(toQString(category->name()), QVariant::fromValue(static_cast<void*>(category)));
    categoryBox->blockSignals(false);
    int mode = book()->settings().byte(BookSettingsBlock::kShoppingMode);
    // A stored value outside the mode range falls back to mode 0.
    if (mode >= kShoppingModeCount) mode = 0;
    // If the button is already checked, setChecked would not emit toggled, so modeChosen is called
    // directly to refill the candidates.
    if (modeButtons[size_t(mode)]->isChecked())
        modeChosen(mode);
    else
        modeButtons[size_t(mode)]->setChecked(true);
}

bool ShoppingListPage::finishEdits() {
    // Commits and closes an open note editor before the page is left or the book closes. It always
    // returns true.
    if (auto* notes = dynamic_cast<NoteDelegate*>(listGrid->itemDelegateForColumn(kNoteColumn)))
        notes->finish();
    return true;
}

void ShoppingListPage::clear() {
    // The vectors are emptied along with the grid rows, so stale pointers never line up with rows.
    candidates_.clear();
    listed_.clear();
    candidateGrid->setRowCount(0);
    listGrid->setRowCount(0);
    mailTitleBox->clear();
    mailAddressBox->clear();
}

void ShoppingListPage::fillMailBoxes() {
    const auto fill = [this](QComboBox* box, int32_t kind, const QString& prompt, QPushButton* button) {
        // Signals are blocked while filling, so editTextChanged does not enable a register button.
        // The button is then disabled explicitly.
        box->blockSignals(true);
        box->clear();
        for (const MString& text : mailTexts(*book(), kind))
            box->addItem(toQString(text));
        box->lineEdit()->setPlaceholderText(prompt);
        if (box->count() > 0) box->setCurrentIndex(0);
        box->blockSignals(false);
        button->setEnabled(false);
    };
    fill(mailTitleBox, kKindMailTitle, QStringLiteral("（ここにメールタイトルを入力）"), registerTitleButton);
    fill(mailAddressBox, kKindMailAddress, QStringLiteral("（ここにメールアドレスを入力）"),
         registerAddressButton);
}

void ShoppingListPage::modeChosen(int mode) {
    if (!book()) return;
    mode_ = mode;
    // The setting is written, and marked changed, only when the mode differs. Reselecting the
    // stored mode in refresh therefore marks nothing.
    if (book()->settings().byte(BookSettingsBlock::kShoppingMode) != mode) {
        book()->settings().setByte(BookSettingsBlock::kShoppingMode, uint8_t(mode));
        host_.book()->markSettingsChanged();
    }
    modeBox->setTitle(toQString(shoppingModeHeading(ShoppingMode(mode))));
    // Choose mode picks goods from the category tree, so the category box is enabled there.
    // Tick-all is disabled there, and enabled in the other modes.
    const bool choosing = mode == int(ShoppingMode::ChooseYourself);
    categoryBox->setEnabled(choosing);
    tickAllButton->setEnabled(!choosing);
    fillCandidates();
}

void ShoppingListPage::categoryChosen(int) {
    // Category changes matter only in choose mode, and are ignored in the other modes.
    if (mode_ == int(ShoppingMode::ChooseYourself)) fillCandidates();
}

void ShoppingListPage::fillCandidates() {
    candidates_.clear();
    // clear also removes the header labels, so each branch sets them again.
    candidateGrid->clear();
    const bool choosing = mode_ == int(ShoppingMode::ChooseYourself);
    if (choosing) {
        candidateGrid->setColumnCount(2);
        candidateGrid->setHorizontalHeaderLabels({QString(), QStringLiteral("品名")});
        candidateGrid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
        auto* category = static_cast<GoodsNode*>(categoryBox->currentData().value<void*>());
        if (category)
            book()->goods().walk(category, [&](GoodsNode* n) {
                if (n != category && !n->isHidden()) candidates_.push_back(n);
            });
    } else {
        candidateGrid->setColumnCount(4);
        candidateGrid->setHorizontalHeaderLabels(
            {QString(), QStringLiteral("費目"), QStringLiteral("品名"), QStringLiteral("前回購入日")});
        candidateGrid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
        candidateGrid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Interactive);
    }
    candidateGrid->setColumnWidth(kTickColumn, 30);
    std::vector<ShoppingCandidate> found;
    if (!choosing) {
        // In the other modes the candidates come from the book for today's date. found stays in
        // the same order as candidates_, so found[row] matches row.
        found = shoppingCandidates(*book(), ShoppingMode(mode_), MDate::today());
        for (const ShoppingCandidate& c : found)
            candidates_.push_back(c.goods);
    }
    // An empty result shows the message in the goods column, which is 1 in choose mode and 2
    // otherwise.
    if (candidates_.empty()) return showNothingFound(candidateGrid, choosing ? 1 : 2);
    candidateGrid->setRowCount(int(candidates_.size()));
    for (int row = 0; row < int(candidates_.size()); ++row) {
        GoodsNode* goods = candidates_[size_t(row)];
        // Found candidates start ticked. Candidates picked from the tree start unticked.
        candidateGrid->setItem(row, kTickColumn, tickItem(!choosing));
        if (choosing) {
            // In choose mode the name cell is left blank here, and setOpen writes it below.
            candidateGrid->setItem(row, 1, textItem(QString()));
            continue;
        }
        const GoodsNode* category = GoodsTree::category(goods);
        candidateGrid->setItem(row, 1, textItem(category ? toQString(category->name()) : QString()));
        candidateGrid->setItem(row, 2, textItem(toQString(goods->name())));
        candidateGrid->setItem(row, 3, textItem(toQString(formatDate(found[size_t(row)].lastBought, u"/S"))));
    }
    if (choosing) {
        // All tree rows start closed. Only rows with no closed goods above them show.
        open_.assign(candidates_.size(), false);
        for (int row = 0; row < int(candidates_.size()); ++row)
            setOpen(row, false);
        showOpenRows();
    }
    candidateGrid->setCurrentCell(0, kTickColumn);
}

void ShoppingListPage::setOpen(int row, bool open) {
    const GoodsNode* goods = candidates_[size_t(row)];
    open_[size_t(row)] = open;
    // Goods with no children get a plain space, so names line up with the marked rows.
    const QString marker = !goods->hasChildren() ? QStringLiteral("\u3000")
                           : open                ? QStringLiteral("▼")
                                                 : QStringLiteral("▶");
    // Two ideographic spaces for each level beyond 4. For example, depth 6 gives 4 spaces, and
    // depth 4 or less gives none.
    const QString indent(std::max(0, goods->depth() - 4) * 2, u'\u3000');
    QTableWidgetItem* item = candidateGrid->item(row, 1);
    item->setText(indent + marker + toQString(goods->name()));
    // Read without the marks: the name, and whether the row opens, apart.
    item->setData(Qt::AccessibleTextRole, toQString(goods->name()));
    if (goods->hasChildren()) item->setData(Qt::AccessibleDescriptionRole, rowOpenState(open));
}

// Worked example with depths 5, 6, 7, 5, where the first row is closed and has children. Row 0
// shows and sets hiddenBelow to 5. Rows 1 and 2 are deeper, so they hide. Row 3 has depth 5, which
// is at most 5, so the limit resets and the row shows.
void ShoppingListPage::showOpenRows() {
    // A row shows while every goods above it (below the category) is open.
    int hiddenBelow = INT_MAX; // rows deeper than this lie under a closed goods
    for (int row = 0; row < int(candidates_.size()); ++row) {
        const int depth = candidates_[size_t(row)]->depth();
        if (depth <= hiddenBelow) hiddenBelow = INT_MAX;
        candidateGrid->setRowHidden(row, depth > hiddenBelow);
        // Only a closed goods that is itself shown (depth less than the limit) sets the limit. A
        // closed goods inside an already hidden branch does not raise or lower it.
        if (depth < hiddenBelow && !open_[size_t(row)] && candidates_[size_t(row)]->hasChildren())
            hiddenBelow = depth;
    }
}

void ShoppingListPage::candidateClicked(int row, int column) {
    // Only a click on the name cell of a goods with children, in choose mode, opens or closes a
    // row. Clicks on the tick column are left to the check box.
    if (mode_ != int(ShoppingMode::ChooseYourself) || column != 1 || row < 0 ||
        row >= int(candidates_.size()) || !candidates_[size_t(row)]->hasChildren())
        return;
    setOpen(row, !open_[size_t(row)]);
    showOpenRows();
}

std::vector<GoodsNode*> ShoppingListPage::tickedGoods() const {
    std::vector<GoodsNode*> ticked;
    // Bounded by both sizes, so the message rows, which have no candidates, are never read.
    for (int row = 0; row < int(candidates_.size()) && row < candidateGrid->rowCount(); ++row)
        if (candidateGrid->item(row, kTickColumn)->checkState() == Qt::Checked)
            ticked.push_back(candidates_[size_t(row)]);
    return ticked;
}

void ShoppingListPage::tickAll() {
    // The loop runs over candidates_, so the message rows are never ticked.
    for (int row = 0; row < int(candidates_.size()); ++row)
        candidateGrid->item(row, kTickColumn)->setCheckState(Qt::Checked);
}

void ShoppingListPage::clearTicks() {
    for (int row = 0; row < int(candidates_.size()); ++row)
        candidateGrid->item(row, kTickColumn)->setCheckState(Qt::Unchecked);
}

void ShoppingListPage::addTicked() {
    if (!book()) return;
    addToShoppingList(tickedGoods());
    // Every list edit ends here, telling the host and refilling the list from the book.
    changed();
}

void ShoppingListPage::replaceWithTicked() {
    if (!book()) return;
    replaceShoppingList(*book(), tickedGoods());
    changed();
}

void ShoppingListPage::clearList() {
    if (!book()) return;
    clearShoppingList(*book());
    changed();
}

void ShoppingListPage::tidyList() {
    if (!book()) return;
    tidyShoppingList(*book());
    changed();
}

void ShoppingListPage::changed() {
    host_.bookChanged();
    fillList();
}

void ShoppingListPage::fillList() {
    // filling_ stops listItemChanged from treating the setItem calls below as user edits.
    filling_ = true;
    listed_.clear();
    // clearContents keeps the row count. The empty branch sets it to 4, and the other branch to
    // the number of rows.
    listGrid->clearContents();
    const std::vector<ShoppingListRow> rows = shoppingListRows(*book(), MDate::today());
    if (rows.empty()) {
        showNothingFound(listGrid, 2);
        filling_ = false;
        return;
    }
    listGrid->setRowCount(int(rows.size()));
    for (int row = 0; row < int(rows.size()); ++row) {
        const ShoppingListRow& r = rows[size_t(row)];
        listed_.push_back(r.goods);
        // Every listed row starts ticked. Unticking it clears the goods' list flag in
        // listItemChanged.
        listGrid->setItem(row, kTickColumn, tickItem(true));
        listGrid->setItem(row, 1, textItem(toQString(r.category)));
        listGrid->setItem(row, 2, textItem(toQString(r.goods->name())));
        QTableWidgetItem* price = textItem(toQString(lowestPriceText(r.lowestPrice)));
        price->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        listGrid->setItem(row, 3, price);
        auto* note = new QTableWidgetItem(toQString(r.note));
        note->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        listGrid->setItem(row, kNoteColumn, note);
    }
    filling_ = false;
}

void ShoppingListPage::listItemChanged(QTableWidgetItem* item) {
    // Rows at or past listed_.size(), such as the message rows, are ignored. Changes to the
    // category, name or price columns return below without telling the host.
    if (filling_ || !book() || item->row() >= int(listed_.size())) return;
    GoodsNode* goods = listed_[size_t(item->row())];
    if (item->column() == kTickColumn) {
        // The goods stays shown until "リスト更新".
        if (item->checkState() == Qt::Checked)
            goods->display |= kDispInShoppingList;
        else
            goods->display &= uint16_t(~kDispInShoppingList);
    } else if (item->column() == kNoteColumn) {
        // The note is stored trimmed of surrounding spaces.
        setShoppingNote(*book(), goods, toMString(item->text().trimmed()).view());
    } else {
        return;
    }
    host_.bookChanged();
}

void ShoppingListPage::registerTitle() {
    if (!book()) return;
    const QString text = mailTitleBox->currentText();
    // The text is added to the box, and the book marked changed, only when registerMailText
    // returns true. Either way the button is disabled afterwards.
    if (registerMailText(*book(), kKindMailTitle, toMString(text).view())) {
        mailTitleBox->addItem(text);
        host_.bookChanged();
    }
    registerTitleButton->setEnabled(false);
}

void ShoppingListPage::registerAddress() {
    if (!book()) return;
    const QString text = mailAddressBox->currentText();
    if (registerMailText(*book(), kKindMailAddress, toMString(text).view())) {
        mailAddressBox->addItem(text);
        host_.bookChanged();
    }
    registerAddressButton->setEnabled(false);
}

void ShoppingListPage::sendMail() {
    if (!book()) return;
    ShoppingMail mail;
    if (!addressByMailProgramCheck->isChecked())
        mail.address = toMString(mailAddressBox->currentText().trimmed());
    mail.title = toMString(mailTitleBox->currentText());
    mail.withPrices = withPricesCheck->isChecked();
    // The mail is built from the book's list as it stands, not from the grid cells.
    const std::vector<ShoppingListRow> rows = shoppingListRows(*book(), MDate::today());
    const MString address = shoppingMailAddress(mail, rows);
    // Every character outside plain ASCII is encoded already: the address goes as it is.
    QDesktopServices::openUrl(
        QUrl::fromEncoded(QByteArray::fromStdString(address.toUtf8()), QUrl::StrictMode));
}

bool ShoppingListPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == candidateGrid && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int row = candidateGrid->currentRow();
        // Enter, Return or Space flips the current row's tick. Returning true keeps the grid from
        // also handling the key. The row bound excludes the message rows.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space) &&
            row >= 0 && row < int(candidates_.size())) {
            QTableWidgetItem* tick = candidateGrid->item(row, kTickColumn);
            tick->setCheckState(tick->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            return true;
        }
        // In choose mode, Right opens and Left closes a goods with children. Other arrow presses
        // fall through to the grid's normal movement.
        if ((key->key() == Qt::Key_Right || key->key() == Qt::Key_Left) &&
            mode_ == int(ShoppingMode::ChooseYourself) && row >= 0 && row < int(candidates_.size()) &&
            candidates_[size_t(row)]->hasChildren()) {
            setOpen(row, key->key() == Qt::Key_Right);
            showOpenRows();
            return true;
        }
    }
    return PageFrame::eventFilter(watched, event);
}

} // namespace tavimo
