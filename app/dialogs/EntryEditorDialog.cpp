/*
 * Edits one ledger entry, or one of the entry-shaped list records (fixed-charge template,
 * usual-shopping item, pending receipt line), in a modal dialog. The static edit() builds the
 * dialog, whose constructor settles the mode from the record, creates and wires every control in
 * buildWidgets, then copies the record into member state and widgets in load; load must come
 * second because it writes into those widgets. The picker slots change the member ids, the goods
 * or the date and redraw the matching captions. The event filter on the number, memo and search
 * controls drives focus moves, the panel highlight and the shared calculator window. accept
 * composes amount and quantity by the input style, adds the outside tax and passes everything to
 * storeEditedEntry, keeping the returned record in stored_.
 */
#include "app/dialogs/EntryEditorDialog.h"

#include "app/dialogs/CalculatorWindow.h"
#include "app/dialogs/DatePickerPopup.h"
#include "app/dialogs/GoodsPickerDialog.h"
#include "app/dialogs/GoodsSearchDialog.h"
#include "app/dialogs/SelectionListWindow.h"
#include "app/shell/BookSession.h"
#include "app/shell/DialogPlacement.h"
#include "app/shell/HelpOpener.h"
#include "app/shell/QtText.h"
#include "app/widgets/Controls.h"
#include "foundation/DateFormat.h"
#include "foundation/MsgBox.h"
#include "ledger/EntryFields.h"
#include "ledger/FixedCharges.h"
#include "ledger/GoodsNode.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"
#include "ledger/MemoHistory.h"
#include "ledger/ReceiptTax.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputMethod>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <utility>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tavimo {

namespace {

// Placeholder captions for when nothing is chosen; the refresh methods show them whenever the
// matching id is 0 or goods_ is null, and kNoMemoChoice always becomes row 0 of the memo history.
const QString kNoGoods = QStringLiteral("左・右のボタンで品名を選択");
const QString kNoShop = QStringLiteral("お店を選択(任意)");
const QString kNoAccount = QStringLiteral("対象口座を選択");
const QString kNoTag = QStringLiteral("タグを選択");
const QString kNoMemoChoice = QStringLiteral("-- 選択しない --");
// Only the popup's height is capped at this many rows; longer histories scroll inside the list.
constexpr int kMemoRowsShown = 7;

// A number field beside the button whose caption names it.
QLineEdit* makeNumberField(const QString& name, const QString& caption, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setAccessibleName(caption);
    // Twelve characters bound what can be typed; composeAmount and the limit checks in accept
    // still decide whether the value is accepted.
    field->setMaxLength(12);
    field->setAlignment(Qt::AlignRight);
    field->setInputMethodHints(Qt::ImhPreferNumbers | Qt::ImhNoPredictiveText);
    return field;
}

// Return on the main keyboard and Enter on the keypad are treated alike everywhere this is used.
bool isEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// The accessible name follows the text because these captions change with the input style and with
// each choice made.
void setCaption(QPushButton* button, const QString& caption) {
    button->setText(caption);
    button->setAccessibleName(caption);
}

} // namespace

// Returns null without building anything when the book is not open. The dialog lives on the stack,
// so its stored record is read right after exec and before the dialog is destroyed.
RecordTag* EntryEditorDialog::edit(BookSession& book, RecordTag* record, Mode mode, QWidget* parent,
                                   std::optional<QPoint> at) {
    if (!book.isOpen()) return nullptr;
    EntryEditorDialog dialog(book, record, mode, parent);
    connect(&dialog, &EntryEditorDialog::helpRequested, &HelpOpener::instance(), &HelpOpener::open);
    if (at) {
        // Setting WA_Moved makes showEvent skip placeDialog, so the given position is kept.
        dialog.setAttribute(Qt::WA_Moved);
        dialog.move(*at);
    }
    return dialog.exec() == QDialog::Accepted ? dialog.storedRecord() : nullptr;
}

EntryEditorDialog::EntryEditorDialog(BookSession& book, RecordTag* record, Mode mode, QWidget* parent)
    : QDialog(parent), session_(book), book_(book.ledger()), record_(record) {
    setObjectName(QStringLiteral("EntryEditorDialog"));
    // editorModeFor can return a different mode from the requested one for this record. The
    // conversion goes by numeric value in both directions, so the values of Mode must be the ones
    // EditorMode uses.
    mode_ = Mode(editorModeFor(book_, record_, EditorMode(mode)));
    // Widgets must exist before load, which fills them and sets their visibility.
    buildWidgets();
    load();
}

EntryEditorDialog::~EntryEditorDialog() {
    // The calculator window is shared and outlives this dialog; it is hidden only when the field
    // it serves lies inside this dialog, so another window's calculator is left alone.
    if (CalculatorWindow* calculator = CalculatorWindow::shared();
        calculator->target() && calculator->target()->window() == this)
        calculator->hide();
}

void EntryEditorDialog::buildWidgets() {
    // Goods: the list, the field, the search.
    selectGoodsButton = makeButton(QStringLiteral("品名"), QStringLiteral("selectGoodsButton"), this);
    goodsEdit = new QLineEdit(this);
    goodsEdit->setObjectName(QStringLiteral("goodsEdit"));
    goodsEdit->setAccessibleName(QStringLiteral("品名"));
    // Goods are changed only through the picker and search dialogs, never by typing here.
    goodsEdit->setReadOnly(true);
    goodsEdit->setMaxLength(128);
    goodsEdit->setMinimumWidth(260);
    searchGoodsButton = makeButton(QStringLiteral("検索と登録"), QStringLiteral("searchGoodsButton"), this);
    // Filtered so that a digit typed on this button starts the amount and Tab jumps straight to
    // the amount field.
    searchGoodsButton->installEventFilter(this);

    // The number fields, each on a panel with its button.
    auto panel = [this](const QString& name, QPushButton*& button, const QString& buttonName,
                        const QString& caption, QLineEdit*& field, const QString& fieldName) {
        auto* p = new QWidget(this);
        p->setObjectName(name);
        // Background filling must be on, or the role swaps made by fieldEntered and fieldLeft
        // would not paint the panel highlight.
        p->setAutoFillBackground(true);
        button = makeButton(caption, buttonName, p);
        field = makeNumberField(fieldName, caption, p);
        // The filter gives the field its focus-in and focus-out handling and its Enter key
        // handling.
        field->installEventFilter(this);
        auto* row = new QHBoxLayout(p);
        row->setContentsMargins(3, 3, 3, 3);
        row->addWidget(button);
        row->addWidget(field, 1);
        return p;
    };
    moneyPanel = panel(QStringLiteral("moneyPanel"), moneyButton, QStringLiteral("moneyButton"),
                       QStringLiteral("金額"), moneyEdit, QStringLiteral("moneyEdit"));
    taxPanel = panel(QStringLiteral("taxPanel"), taxButton, QStringLiteral("taxButton"),
                     QStringLiteral("外税"), taxEdit, QStringLiteral("taxEdit"));
    valuePanel = panel(QStringLiteral("valuePanel"), valueButton, QStringLiteral("valueButton"),
                       QStringLiteral("数量"), valueEdit, QStringLiteral("valueEdit"));
    // A new entry starts with quantity 1; load overwrites this for an existing record.
    valueEdit->setText(QStringLiteral("1"));
    calcButton = makeButton(QStringLiteral("電卓"), QStringLiteral("calcButton"), this);
    // Checkable so that its toggled signal can switch calculatorOn_.
    calcButton->setCheckable(true);

    // Memo and its history.
    memoButton = makeButton(QStringLiteral("メモ"), QStringLiteral("memoButton"), this);
    memoEdit = new QLineEdit(this);
    memoEdit->setObjectName(QStringLiteral("memoEdit"));
    memoEdit->setAccessibleName(QStringLiteral("メモ"));
    memoEdit->setMaxLength(128);
    memoEdit->installEventFilter(this);
    memoHistoryList = new QListWidget(this);
    memoHistoryList->setObjectName(QStringLiteral("memoHistoryList"));
    memoHistoryList->setAccessibleName(QStringLiteral("メモの履歴"));
    memoHistoryList->setFrameShape(QFrame::Box);
    // A plain child of the dialog rather than a popup, hidden until showMemoHistory places it over
    // the other widgets.
    memoHistoryList->hide();
    memoHistoryList->installEventFilter(this);

    // Tag, shop, account.
    tagButton = makeButton(kNoTag, QStringLiteral("tagButton"), this);
    shopButton = makeButton(kNoShop, QStringLiteral("shopButton"), this);
    accountButton = makeButton(kNoAccount, QStringLiteral("accountButton"), this);

    // Date.
    dateRow = new QWidget(this);
    dateRow->setObjectName(QStringLiteral("dateRow"));
    // Starts without text; setDate writes the caption.
    dateButton = makeButton(QString(), QStringLiteral("dateButton"), dateRow);
    todayButton = makeButton(QStringLiteral("今日"), QStringLiteral("todayButton"), dateRow);
    yesterdayButton = makeButton(QStringLiteral("昨日"), QStringLiteral("yesterdayButton"), dateRow);
    // Checkable so that setDate can mark which of the two days the chosen date is.
    todayButton->setCheckable(true);
    yesterdayButton->setCheckable(true);
    auto* dates = new QHBoxLayout(dateRow);
    dates->setContentsMargins(0, 0, 0, 0);
    dates->addWidget(dateButton, 1);
    dates->addWidget(todayButton);
    dates->addWidget(yesterdayButton);

    // Fixed-charge template: when, holiday move, fixed or rough, automatic entry.
    fixDataPanel = new QWidget(this);
    fixDataPanel->setObjectName(QStringLiteral("fixDataPanel"));
    // Index 0 means every month and indexes 1 to 12 are the month numbers. Days work the same way,
    // with 0 meaning month end and 1 to 31 the day numbers. load and accept move charge_ values in
    // and out of these indexes directly.
    QStringList months{QStringLiteral("毎月")};
    for (int m = 1; m <= 12; ++m)
        months << QStringLiteral("%1月").arg(m);
    QStringList days{QStringLiteral("月末")};
    for (int d = 1; d <= 31; ++d)
        days << QStringLiteral("%1日").arg(d);
    monthBox = makeListBox(QStringLiteral("月"), QStringLiteral("monthBox"), fixDataPanel, months);
    dayBox = makeListBox(QStringLiteral("日"), QStringLiteral("dayBox"), fixDataPanel, days);
    // The order of these three items is the stored holidayMove value, since load and accept use
    // the combo index as that value.
    moveBox =
        makeListBox(QStringLiteral("休日移動"), QStringLiteral("moveBox"), fixDataPanel,
                    {QStringLiteral("移動しない"), QStringLiteral("翌営業日"), QStringLiteral("前営業日")});
    auto* when = new QHBoxLayout(fixDataPanel);
    when->setContentsMargins(0, 0, 0, 0);
    when->addWidget(monthBox);
    when->addWidget(dayBox);
    when->addWidget(moveBox);
    when->addStretch();
    fixPanel = new QWidget(this);
    fixPanel->setObjectName(QStringLiteral("fixPanel"));
    fixedRadio = new QRadioButton(QStringLiteral("確定額"), fixPanel);
    fixedRadio->setObjectName(QStringLiteral("fixedRadio"));
    fixedRadio->setAccessibleName(fixedRadio->text());
    roughRadio = new QRadioButton(QStringLiteral("概算額"), fixPanel);
    roughRadio->setObjectName(QStringLiteral("roughRadio"));
    roughRadio->setAccessibleName(roughRadio->text());
    autoCheck = new QCheckBox(QStringLiteral("月始めに自動入力する(入力前に確認します)"), fixPanel);
    autoCheck->setObjectName(QStringLiteral("autoCheck"));
    autoCheck->setAccessibleName(autoCheck->text());
    auto* fix = new QHBoxLayout(fixPanel);
    fix->setContentsMargins(0, 0, 0, 0);
    fix->addWidget(fixedRadio);
    fix->addWidget(roughRadio);
    fix->addSpacing(12);
    fix->addWidget(autoCheck);
    fix->addStretch();

    confirmRoughCheck = new QCheckBox(QStringLiteral("概算額を確定する"), this);
    confirmRoughCheck->setObjectName(QStringLiteral("confirmRoughCheck"));
    confirmRoughCheck->setAccessibleName(confirmRoughCheck->text());

    // The href is the key emitted by helpRequested; edit() passes it to HelpOpener.
    helpLink = new QLabel(QStringLiteral("<a href=\"help_14b\">データ編集の使いかた</a>"), this);
    helpLink->setObjectName(QStringLiteral("helpLink"));
    helpLink->setAccessibleName(QStringLiteral("データ編集の使いかた"));
    helpLink->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    okButton = makeButton(QStringLiteral("OK"), QStringLiteral("okButton"), this);
    okButton->setAutoDefault(true);
    cancelButton = makeButton(QStringLiteral("キャンセル"), QStringLiteral("cancelButton"), this);

    // Layout.
    auto* grid = new QGridLayout;
    grid->addWidget(selectGoodsButton, 0, 0);
    grid->addWidget(goodsEdit, 0, 1, 1, 3);
    grid->addWidget(searchGoodsButton, 0, 4);
    auto* numbers = new QHBoxLayout;
    numbers->addWidget(moneyPanel, 2);
    numbers->addWidget(taxPanel, 2);
    numbers->addWidget(valuePanel, 2);
    numbers->addWidget(calcButton);
    grid->addLayout(numbers, 1, 0, 1, 5);
    grid->addWidget(memoButton, 2, 0);
    grid->addWidget(memoEdit, 2, 1, 1, 4);
    auto* choices = new QHBoxLayout;
    choices->addWidget(tagButton, 1);
    choices->addWidget(shopButton, 1);
    choices->addWidget(accountButton, 1);
    grid->addLayout(choices, 3, 0, 1, 5);
    grid->addWidget(dateRow, 4, 0, 1, 5);
    grid->addWidget(fixDataPanel, 5, 0, 1, 5);
    grid->addWidget(fixPanel, 6, 0, 1, 5);
    grid->addWidget(confirmRoughCheck, 7, 0, 1, 5);
    grid->setColumnStretch(1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(helpLink);
    bottom->addStretch();
    bottom->addWidget(okButton);
    bottom->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(bottom);

    // The keyboard's way through the dialog.
    QWidget* order[] = {
        searchGoodsButton, moneyEdit,     taxEdit,    valueEdit,   memoEdit,         okButton,   cancelButton,
        selectGoodsButton, moneyButton,   taxButton,  valueButton, calcButton,       memoButton, tagButton,
        shopButton,        accountButton, dateButton, todayButton, yesterdayButton,  monthBox,   dayBox,
        moveBox,           fixedRadio,    roughRadio, autoCheck,   confirmRoughCheck};
    // Chains each neighbouring pair, so order[0] links to order[1], order[1] to order[2], and so
    // on.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(selectGoodsButton, &QPushButton::clicked, this, &EntryEditorDialog::pickGoods);
    connect(searchGoodsButton, &QPushButton::clicked, this, &EntryEditorDialog::searchGoods);
    connect(moneyButton, &QPushButton::clicked, this, &EntryEditorDialog::switchMoneyStyle);
    connect(valueButton, &QPushButton::clicked, this, &EntryEditorDialog::switchValueStyle);
    // The tax button changes no state; it only redraws the captions.
    connect(taxButton, &QPushButton::clicked, this, &EntryEditorDialog::refreshCaptions);
    connect(calcButton, &QPushButton::toggled, this, &EntryEditorDialog::toggleCalculator);
    connect(memoButton, &QPushButton::clicked, this, &EntryEditorDialog::showMemoHistory);
    // Uses textEdited, which only user typing emits, so the setText in load leaves memoChanged_
    // false and accept then leaves the stored memo untouched.
    connect(memoEdit, &QLineEdit::textEdited, this, [this] { memoChanged_ = true; });
    connect(memoHistoryList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { closeMemoHistory(memoHistoryList->row(item) > 0); });
    connect(tagButton, &QPushButton::clicked, this, &EntryEditorDialog::chooseTag);
    connect(shopButton, &QPushButton::clicked, this, &EntryEditorDialog::chooseShop);
    connect(accountButton, &QPushButton::clicked, this, &EntryEditorDialog::chooseAccount);
    connect(dateButton, &QPushButton::clicked, this, &EntryEditorDialog::pickDate);
    connect(todayButton, &QPushButton::clicked, this, [this] { setDate(MDate::today()); });
    connect(yesterdayButton, &QPushButton::clicked, this, [this] { setDate(MDate::today().previousDay()); });
    connect(okButton, &QPushButton::clicked, this, &EntryEditorDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &EntryEditorDialog::reject);
    connect(helpLink, &QLabel::linkActivated, this, [this](const QString& key) { emit helpRequested(key); });
    // The shared calculator's signal reaches every connected editor; calculatorReturned ignores
    // fields that belong to other windows.
    connect(CalculatorWindow::shared(), &CalculatorWindow::valueReturned, this,
            &EntryEditorDialog::calculatorReturned);
}

void EntryEditorDialog::load() {
    // The calculator preference comes from the book's settings on every open; the calc button only
    // changes it for this dialog.
    calculatorOn_ = book_.settings().calculatorOn();
    const uint8_t* body = nullptr;
    // A linked record's body is fetched from the ledger, an unlinked one carries its own body, and
    // with no record the body stays null and the new-entry branch runs.
    if (record_) body = record_->isLinked() ? book_.record(record_) : record_->body;
    if (body) {
        const EntryFields f = readEntry(body);
        date_ = f.date.dateOnly();
        goods_ = book_.goods().find(f.goods);
        // The stored amount includes the outside tax, so the field shows the pre-tax part. For
        // example, an amount of 1080 with an outside tax of 80 shows 1000 here and 80 in the tax
        // field.
        moneyEdit->setText(QString::number(int64_t(f.amount) - f.outsideTax));
        taxShown_ = f.outsideTax != 0;
        if (taxShown_) taxEdit->setText(QString::number(f.outsideTax));
        int32_t quantity = f.quantity;
        // A fixed charge with no quantity gets 1 or -1 from its fixed-amount byte. The field shows
        // the absolute value, so both cases display as 1.
        if (mode_ == Mode::FixedCharge && quantity == 0) quantity = body[fixedcharge::kFixedAmount] ? 1 : -1;
        valueEdit->setText(QString::number(std::abs(int64_t(quantity))));
        // Tags and shops deleted since the entry was made are dropped.
        tag_ = book_.listItem(f.tag) ? f.tag : 0;
        shop_ = book_.listItem(f.shop) ? f.shop : 0;
        account_ = f.account;
        memoEdit->setText(f.memo != 0 ? toQString(book_.text(f.memo)) : QString());
        // Entries of the statement kind keep their amount; the money field is disabled below.
        amountLocked_ = f.kindCode == kCodeStatement;
        // A rough amount is only recognised in Entry mode; it shows the confirm box, checked from
        // the start.
        rough_ = mode_ == Mode::Entry && isRoughEntry(record_);
    } else {
        date_ = session_.currentDate().dateOnly();
        // Only a new entry takes the input style from the settings; an existing record opens in
        // the default amount-and-quantity style.
        style_ = inputStyleFrom(book_.settings().inputStyle());
    }
    // Receipt lines carry no shop or account, so both are cleared even if the record has them, and
    // their buttons are disabled below.
    if (mode_ == Mode::ReceiptLine) shop_ = account_ = 0;
    if (mode_ == Mode::FixedCharge) charge_ = templateSettingsOf(book_, record_);

    // Title and the parts each mode shows.
    QString title;
    switch (mode_) {
    case Mode::FixedCharge:
        title = QStringLiteral(" 固定費データの編集");
        break;
    case Mode::UsualItem:
        title = QStringLiteral(" いつもの買物データの編集");
        break;
    case Mode::ReceiptLine:
        title = QStringLiteral(" レシートデータの編集");
        break;
    case Mode::Entry:
        title = !record_ ? QStringLiteral(" 家計簿データの新規作成")
                : rough_ ? QStringLiteral(" 家計簿データの編集(概算額の確定)")
                         : QStringLiteral(" 家計簿データの編集");
        break;
    }
    setWindowTitle(title);
    const bool fixedCharge = mode_ == Mode::FixedCharge;
    dateRow->setVisible(mode_ == Mode::Entry);
    fixDataPanel->setVisible(fixedCharge);
    fixPanel->setVisible(fixedCharge);
    confirmRoughCheck->setVisible(rough_);
    confirmRoughCheck->setChecked(rough_);
    taxPanel->setVisible(taxShown_);
    memoEdit->setEnabled(!fixedCharge);
    shopButton->setEnabled(mode_ != Mode::ReceiptLine);
    accountButton->setEnabled(mode_ != Mode::ReceiptLine);
    moneyEdit->setEnabled(!amountLocked_);
    if (fixedCharge) {
        monthBox->setCurrentIndex(charge_.month);
        dayBox->setCurrentIndex(charge_.day);
        moveBox->setCurrentIndex(charge_.holidayMove);
        (charge_.fixedAmount ? fixedRadio : roughRadio)->setChecked(true);
        autoCheck->setChecked(charge_.autoEntry);
        // The check can be changed only when the template says applied, and accept stores applied
        // from this enabled state, so the flag comes back unchanged.
        autoCheck->setEnabled(charge_.applied);
    }
    // Sets the checked state without emitting toggled, so toggleCalculator does not run during
    // loading.
    calcButton->blockSignals(true);
    calcButton->setChecked(calculatorOn_);
    calcButton->blockSignals(false);
    // setDate normalises the date, falls back to today for a null date and writes the date
    // caption.
    setDate(date_);
    refreshGoods();
    refreshCaptions();
    refreshShopAccountTag();
}

void EntryEditorDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Shows from the window system, such as restoring a minimised window, keep the user's focus
    // and position; only the show the program asks for places the dialog and picks the first
    // field.
    if (event->spontaneous()) return;
    if (!testAttribute(Qt::WA_Moved)) placeDialog(this);
    // The amount is what is changed most; the goods are a Shift+Tab away.
    openingFocus_ = true;
    (moneyEdit->isEnabled() ? moneyEdit : valueEdit)->setFocus(Qt::OtherFocusReason);
}

// ---- goods ----

void EntryEditorDialog::pickGoods() {
    GoodsPickerDialog picker(book_, this);
    // refreshGoods runs afterwards in every case, so the field is redrawn even after Cancel.
    picker.setUp(QString(), goods_, goodsEdit);
    if (picker.exec() == QDialog::Accepted) takeGoods(picker.chosen());
    refreshGoods();
}

void EntryEditorDialog::searchGoods() {
    // The search starts from the current goods name, and newEntry tells the search whether a
    // brand-new entry is being made.
    const QString text = goods_ ? toQString(goods_->name()) : QString();
    const bool newEntry = mode_ == Mode::Entry && !record_;
    takeGoods(GoodsSearchDialog::find(book_, text, goods_, newEntry, this));
}

void EntryEditorDialog::takeGoods(GoodsNode* goods) {
    // Null means the search or picker was cancelled, and the current goods stay.
    if (!goods) return;
    // A receipt line books spending at the shop, never a move of savings.
    if (mode_ == Mode::ReceiptLine && goods->isSavings()) return;
    goods_ = goods;
    refreshGoods();
    QLineEdit* next = moneyEdit->isEnabled() ? moneyEdit : valueEdit;
    next->setFocus(Qt::OtherFocusReason);
    // Hides any on-screen keyboard left open by the goods dialogs.
    if (QInputMethod* im = QGuiApplication::inputMethod()) im->hide();
}

// Greys the placeholder text when no goods are chosen. OK stays disabled until goods exist, and
// the memo history needs goods because it is looked up by goods id.
void EntryEditorDialog::refreshGoods() {
    QPalette palette = goodsEdit->palette();
    palette.setColor(QPalette::Text, goods_ ? QColor(Qt::black) : QColor(192, 192, 192));
    goodsEdit->setPalette(palette);
    goodsEdit->setText(goods_ ? toQString(goods_->name()) : kNoGoods);
    okButton->setEnabled(goods_ != nullptr);
    memoButton->setEnabled(goods_ != nullptr && mode_ != Mode::FixedCharge);
}

// ---- input styles ----

void EntryEditorDialog::switchMoneyStyle() {
    // The money button switches between amount-and-quantity and unit-price-and-quantity. From
    // amount-and-price, it leads to amount-and-quantity.
    style_ = style_ == InputStyle::AmountQuantity ? InputStyle::PriceQuantity : InputStyle::AmountQuantity;
    refreshCaptions();
}

void EntryEditorDialog::switchValueStyle() {
    // The value button switches between amount-and-quantity and amount-and-price. From
    // price-and-quantity, it leads to amount-and-quantity.
    style_ = style_ == InputStyle::AmountQuantity ? InputStyle::AmountPrice : InputStyle::AmountQuantity;
    refreshCaptions();
}

// The first field is the unit price only in the price-and-quantity style; otherwise it is the
// amount, captioned as before-tax while the tax panel shows. The second field is the unit price
// only in the amount-and-price style and the quantity otherwise, so no style shows two price
// fields.
void EntryEditorDialog::refreshCaptions() {
    const QString amount = taxShown_ ? QStringLiteral("税別") : QStringLiteral("金額");
    const QString first = style_ == InputStyle::PriceQuantity ? QStringLiteral("単価") : amount;
    const QString second =
        style_ == InputStyle::AmountPrice ? QStringLiteral("単価") : QStringLiteral("数量");
    setCaption(moneyButton, first);
    moneyEdit->setAccessibleName(first);
    setCaption(valueButton, second);
    valueEdit->setAccessibleName(second);
}

// ---- shop, account, tag ----

void EntryEditorDialog::chooseTag() {
    // The result is taken even when it is 0, so choosing nothing clears the tag.
    tag_ = SelectionListWindow::select(book_, tag_, kKindTag, this, false, tagButton);
    refreshShopAccountTag();
}

void EntryEditorDialog::chooseShop() {
    const int32_t shop = SelectionListWindow::select(book_, shop_, kKindShop, this, false, shopButton);
    // As with the tag, a 0 result clears the shop.
    shop_ = shop;
    // The shop is paid the way it was paid the first time.
    if (shop != 0)
        if (const int32_t account = accountOfFirstEntryAtShop(book_, shop)) account_ = account;
    refreshShopAccountTag();
}

void EntryEditorDialog::chooseAccount() {
    const int32_t account =
        SelectionListWindow::select(book_, account_, kKindAccountItem, this, false, accountButton);
    // Unlike the tag and the shop, a 0 result here keeps the current account, so the account
    // cannot be cleared this way.
    if (account != 0) account_ = account;
    refreshShopAccountTag();
}

void EntryEditorDialog::refreshShopAccountTag() {
    setCaption(shopButton, shop_ != 0 ? toQString(book_.shopName(shop_)) : kNoShop);
    setCaption(accountButton, account_ != 0 ? toQString(book_.accountNameOf(account_)) : kNoAccount);
    setCaption(tagButton, tag_ != 0 ? toQString(book_.tagName(tag_)) : kNoTag);
}

// ---- date ----

void EntryEditorDialog::pickDate() {
    // The popup is shared; its callback sends the picked day through setDate, like the today and
    // yesterday buttons do.
    DatePickerPopup* picker = DatePickerPopup::shared(this);
    picker->open(dateButton, date_, &book_, DatePickerPopup::kDayMode, false,
                 [this](MDate date) { setDate(date); });
}

// Every date change passes through here, so date_ always holds a day with no time part and is
// never null.
void EntryEditorDialog::setDate(MDate date) {
    date_ = date.dateOnly();
    if (date_.isNull()) date_ = MDate::today();
    QString text = toQString(formatDate(date_, u"/L"));
    text += u'(' + toQString(MString(weekdayName(date_.weekday()))) + u')';
    setCaption(dateButton, text);
    const MDate today = MDate::today();
    // The check marks are recomputed on each change. A click on an already checked today button
    // unchecks it, and this sets it back because the date is still today.
    todayButton->setChecked(date_.sameDay(today));
    yesterdayButton->setChecked(date_.sameDay(today.previousDay()));
}

// ---- memo history ----

void EntryEditorDialog::showMemoHistory() {
    // The history is looked up by goods id, so there is none to show without goods.
    if (!goods_) return;
    memoHistoryList->clear();
    memoHistoryList->addItem(kNoMemoChoice);
    for (const MString& memo : memoHistory(book_, goods_->id()))
        memoHistoryList->addItem(toQString(memo));
    // Just above the memo field, as wide as it, at most seven rows high.
    const int rowHeight = std::max(memoHistoryList->sizeHintForRow(0), 16);
    const int rows = std::min(memoHistoryList->count(), kMemoRowsShown);
    const int height = rows * rowHeight + 2 * memoHistoryList->frameWidth() + 2;
    const QPoint field = memoEdit->mapTo(this, QPoint(0, 0));
    // The top is clamped at 0, so near the top of the dialog the list overlaps the memo field
    // instead of leaving the window.
    memoHistoryList->setGeometry(field.x(), std::max(0, field.y() - height), memoEdit->width(), height);
    // Row 0 starts current, so pressing Enter at once keeps the memo as it is.
    memoHistoryList->setCurrentRow(0);
    memoHistoryList->show();
    memoHistoryList->raise();
    memoHistoryList->setFocus(Qt::OtherFocusReason);
}

void EntryEditorDialog::closeMemoHistory(bool keepText) {
    // Does nothing when the list is already hidden, which lets reject and both key handlers call
    // this freely.
    if (!memoHistoryList->isVisible()) return;
    const int row = memoHistoryList->currentRow();
    if (keepText && row > 0) {
        memoEdit->setText(memoHistoryList->item(row)->text());
        memoChanged_ = true;
    }
    memoHistoryList->hide();
    memoEdit->setFocus(Qt::OtherFocusReason);
    // Puts the cursor at the end so the user can keep typing after the chosen memo.
    memoEdit->setCursorPosition(int(memoEdit->text().size()));
}

// ---- calculator ----

void EntryEditorDialog::toggleCalculator(bool on) {
    // Turning the calculator on opens nothing yet; it opens the next time a number field is
    // entered.
    calculatorOn_ = on;
    CalculatorWindow* calculator = CalculatorWindow::shared();
    if (!on && calculator->isVisible()) calculator->hide();
}

QLineEdit* EntryEditorDialog::calculatorField() const {
    CalculatorWindow* calculator = CalculatorWindow::shared();
    // Returns the field the calculator is working on, or null while the calculator is hidden.
    return calculator->isVisible() ? calculator->target() : nullptr;
}

void EntryEditorDialog::fieldEntered(QLineEdit* field) {
    QWidget* panel = field->parentWidget();
    // This role is reset to Window in fieldLeft; the panels fill their background so it shows.
    panel->setBackgroundRole(QPalette::Highlight);
    // The field's first focus comes when the window is first active, not when the user came.
    if (std::exchange(openingFocus_, false) || !calculatorOn_) return;
    CalculatorWindow* calculator = CalculatorWindow::shared();
    // The field takes the focus back when the calculator opened for it.
    if (calculator->isVisible() && calculator->target() == field) return;
    // With the tax panel shown, the calculator is anchored at the money panel's lower right
    // corner.
    if (taxShown_) {
        calculator->open(field, moneyPanel->mapToGlobal(QPoint(moneyPanel->width(), moneyPanel->height())));
    } else {
        // Opens upward from the lower right corner of the quantity panel.
        calculator->open(field, valuePanel->mapToGlobal(QPoint(valuePanel->width(), valuePanel->height())),
                         true);
    }
}

void EntryEditorDialog::fieldLeft(QLineEdit* field) {
    field->parentWidget()->setBackgroundRole(QPalette::Window);
    // Hides the calculator only when it serves the field being left.
    if (calculatorField() == field) CalculatorWindow::shared()->hide();
}

void EntryEditorDialog::calculatorReturned(QLineEdit* field) {
    // Accepting a calculator value moves on to the next field, as Enter does.
    if (field && field->window() == this) moveOnFrom(field);
}

// Follows the same order as the Enter key in the event filter: money, then tax if shown, then
// quantity, then memo.
void EntryEditorDialog::moveOnFrom(QLineEdit* field) {
    if (field == moneyEdit) {
        (taxShown_ ? taxEdit : valueEdit)->setFocus(Qt::TabFocusReason);
    } else if (field == taxEdit) {
        valueEdit->setFocus(Qt::TabFocusReason);
    } else if (field == valueEdit) {
        memoEdit->setFocus(Qt::TabFocusReason);
    }
}

// ---- keys ----

bool EntryEditorDialog::eventFilter(QObject* watched, QEvent* event) {
    // Focus events are handled first and never consumed. Only key presses go on to the branches
    // below.
    auto* field = qobject_cast<QLineEdit*>(watched);
    const bool numberField = field && (field == moneyEdit || field == taxEdit || field == valueEdit);
    if (numberField && event->type() == QEvent::FocusIn) {
        fieldEntered(field);
    } else if (numberField && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // The calculator's own window taking the activation does not leave the field.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) fieldLeft(field);
    } else if (watched == memoEdit && event->type() == QEvent::FocusOut) {
        // Commits any unfinished input-method text when leaving the memo, so the text is in the
        // field before accept reads it.
        if (QInputMethod* im = QGuiApplication::inputMethod()) im->commit();
    } else if (watched == memoHistoryList && event->type() == QEvent::FocusOut) {
        // Losing focus hides the list without copying a memo and without pulling focus back to the
        // memo field.
        memoHistoryList->hide();
    }
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);

    if (watched == searchGoodsButton) {
        // A digit starts the amount; Tab goes there without typing.
        const QString text = key->text();
        // Only ASCII digits 0 to 9 pass, because the code-point check rules out the other Unicode
        // digits that isDigit accepts.
        if (text.size() == 1 && text[0].isDigit() && text[0].unicode() < 0x80 && moneyEdit->isEnabled()) {
            moneyEdit->setFocus(Qt::OtherFocusReason);
            // Any selection in the field is removed before the digit is added.
            if (moneyEdit->hasSelectedText()) moneyEdit->del();
            moneyEdit->setText(moneyEdit->text() + text);
            moneyEdit->setCursorPosition(int(moneyEdit->text().size()));
            return true;
        }
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) {
            (moneyEdit->isEnabled() ? moneyEdit : valueEdit)->setFocus(Qt::TabFocusReason);
            return true;
        }
    } else if (numberField && isEnter(key) && calculatorField() != field) {
        if (field == valueEdit) {
            // Enter in the quantity field moves to OK only when OK is enabled, that is, once goods
            // are chosen; otherwise the key is just swallowed.
            if (okButton->isEnabled()) okButton->setFocus(Qt::TabFocusReason);
        } else if (field == moneyEdit) {
            (taxShown_ ? taxEdit : valueEdit)->setFocus(Qt::TabFocusReason);
        } else {
            valueEdit->setFocus(Qt::TabFocusReason);
        }
        // Consumed so Enter moves the focus instead of pressing the default button.
        return true;
    } else if (watched == memoHistoryList) {
        if (isEnter(key)) {
            closeMemoHistory(true);
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            closeMemoHistory(false);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- OK and Cancel ----

void EntryEditorDialog::accept() {
    // Without goods nothing is stored and the dialog stays open.
    if (!goods_) return;
    // Amount and quantity by the input style, with the limits and their messages.
    const ComposedAmount composed =
        composeAmount(style_, toMString(moneyEdit->text()).view(), toMString(valueEdit->text()).view(),
                      QuantityRounding::TowardZero);
    switch (composed.outcome) {
    case ComposedAmount::Outcome::Ok:
        break;
    // The outcome names the field to blame. The focus goes there and the dialog stays open.
    case ComposedAmount::Outcome::FirstField:
        (moneyEdit->isEnabled() ? moneyEdit : valueEdit)->setFocus(Qt::OtherFocusReason);
        return;
    case ComposedAmount::Outcome::SecondField:
        valueEdit->setFocus(Qt::OtherFocusReason);
        return;
    case ComposedAmount::Outcome::Refused:
        // Style 2 breaks the quantity's limit, style 1 the total's.
        (style_ == InputStyle::AmountPrice || !moneyEdit->isEnabled() ? valueEdit : moneyEdit)
            ->setFocus(Qt::OtherFocusReason);
        return;
    }
    // For example, an amount of 1000 with a tax of 80 gives a total of 1080, with 80 stored as the
    // outside tax; load splits these back apart.
    int64_t total = composed.amount;
    int32_t tax = 0;
    if (taxShown_) {
        tax = int32_t(taxFieldValue(toMString(taxEdit->text()).view()));
        // The tax may not be negative or larger than the pre-tax amount.
        if (tax < 0 || tax > total) {
            taxEdit->setFocus(Qt::OtherFocusReason);
            return;
        }
        total += tax;
        // The limit is checked again because the pre-tax amount can be within the limit while the
        // amount plus tax is over it.
        if (total > kAmountLimit) {
            MsgBox(MString(kTotalTooLargeMessage));
            taxEdit->setFocus(Qt::OtherFocusReason);
            return;
        }
    }

    EditedValues values;
    values.date = date_;
    values.goods = goods_->id();
    values.shop = shop_;
    values.account = account_;
    values.tag = tag_;
    values.amount = int32_t(total);
    values.quantity = composed.quantity;
    values.outsideTax = tax;
    // An untouched memo leaves values.memo at its default.
    if (memoChanged_) values.memo = toMString(memoEdit->text());
    values.confirmRough = confirmRoughCheck->isChecked();
    if (mode_ == Mode::FixedCharge) {
        // A combo with no current item gives -1; it is stored as 0.
        values.charge.month = std::max(0, monthBox->currentIndex());
        values.charge.day = std::max(0, dayBox->currentIndex());
        values.charge.holidayMove = std::max(0, moveBox->currentIndex());
        values.charge.fixedAmount = fixedRadio->isChecked();
        // Stored from the enabled state, which load set from charge_.applied.
        values.charge.applied = autoCheck->isEnabled();
        values.charge.autoEntry = autoCheck->isChecked();
    }
    // stored_ can be null when the store refuses. The dialog still closes as accepted, and edit()
    // then returns null.
    stored_ = storeEditedEntry(book_, &session_.buffers(), record_, EditorMode(mode_), values);
    QDialog::accept();
}

void EntryEditorDialog::reject() {
    // When the memo history is open, reject only closes it and the dialog stays open.
    if (memoHistoryList->isVisible()) {
        closeMemoHistory(false);
        return;
    }
    stored_ = nullptr;
    QDialog::reject();
}

} // namespace tavimo
