/*
 * Builds the entry form used by the input sheets: a goods field with a floating list of matches,
 * two number fields whose meaning follows the input mode, a memo with its history menu, account,
 * shop and tag buttons, and the input button. Typing in the goods field searches the book's goods,
 * and the event filter steers the match list with arrows, Enter and Escape. Choosing goods enables
 * input when the book is writable and may prefill the last price. compose then checks the numbers
 * and the account and returns the entry fields. The panel keeps the book, the chosen goods, the
 * mode and the account, shop and tag slots between calls, and setBook must come before anything
 * that needs a book.
 */
#include "app/pages/InputPanel.h"

#include "app/dialogs/CalculatorWindow.h"
#include "app/dialogs/GoodsPickerDialog.h"
#include "app/dialogs/GoodsSearchDialog.h"
#include "app/dialogs/SelectionListWindow.h"
#include "app/shell/BookSession.h"
#include "app/shell/QtText.h"
#include "ledger/GoodsSearch.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"
#include "ledger/MemoHistory.h"
#include "ledger/Prices.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace tavimo {

namespace {

// Captions for the account, shop and tag buttons while their slot is 0; showChoices puts them back
// whenever a choice is cleared.
const QString kNoAccount = QStringLiteral("口座を選択");
const QString kNoShop = QStringLiteral("お店を選択(任意)");
const QString kNoTag = QStringLiteral("タグを選択");
const QString kTagHint =
    QStringLiteral("タグを使用することで、家族別の収支や医療費・仕事で使った経費の把握等に役立ちます。");
// First item of the memo menu; it carries no data, so chooseMemo leaves the memo unchanged when it
// is chosen.
const QString kNoMemoChoice = QStringLiteral("-- 選択しない --");

// Captions by mode: PriceQuantity shows 単価 then 数量, AmountPrice shows 金額 then 単価, and
// AmountQuantity shows 金額 then 数量.
QString firstCaption(InputStyle mode) {
    return mode == InputStyle::PriceQuantity ? QStringLiteral("単価") : QStringLiteral("金額");
}
QString secondCaption(InputStyle mode) {
    return mode == InputStyle::AmountPrice ? QStringLiteral("単価") : QStringLiteral("数量");
}

// Counts both the main Return key and the keypad Enter key.
bool isEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

InputPanel::InputPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("inputPanel"));
    setAutoFillBackground(true);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 4, 6, 4);
    // Each button is made non-auto-default, so that a button holding the focus does not act as a
    // default button for Enter.
    auto button = [this](QPushButton*& b, const char* name, const QString& text) {
        b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAccessibleName(text);
        b->setAutoDefault(false);
    };
    // Every line edit made here gets this panel as its event filter, which is how eventFilter sees
    // the focus and keys of the goods, number and memo fields.
    auto field = [this](QLineEdit*& e, const char* name, const QString& accessible) {
        e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setAccessibleName(accessible);
        e->installEventFilter(this);
    };

    button(goodsButton, "goodsButton", QStringLiteral("品名"));
    field(goodsEdit, "goodsEdit", QStringLiteral("品名"));
    goodsEdit->setPlaceholderText(QStringLiteral("品名の一部を入力"));
    button(searchButton, "searchButton", QStringLiteral("検索と登録"));
    button(moneyButton, "moneyButton", QStringLiteral("金額"));
    field(moneyEdit, "moneyEdit", QStringLiteral("金額"));
    button(valueButton, "valueButton", QStringLiteral("数量"));
    field(valueEdit, "valueEdit", QStringLiteral("数量"));
    moneyEdit->setAlignment(Qt::AlignRight);
    valueEdit->setAlignment(Qt::AlignRight);
    button(memoButton, "memoButton", QStringLiteral("メモ"));
    field(memoEdit, "memoEdit", QStringLiteral("メモ"));
    memoEdit->setToolTip(QStringLiteral("メモは最大50文字です。"));
    // The memo is cut to kMemoUnits characters as it is typed.
    memoEdit->setMaxLength(int(kMemoUnits));
    button(accountButton, "accountButton", kNoAccount);
    button(shopButton, "shopButton", kNoShop);
    button(tagButton, "tagButton", kNoTag);
    tagButton->setToolTip(kTagHint);
    button(inputButton, "inputButton", QStringLiteral("入力"));
    // Input stays disabled until selectGoods enables it, which needs chosen goods and a writable
    // book.
    inputButton->setEnabled(false);
    QFont bold = inputButton->font();
    bold.setBold(true);
    inputButton->setFont(bold);
    calcButton = new QToolButton(this);
    calcButton->setObjectName(QStringLiteral("calcButton"));
    calcButton->setText(QStringLiteral("電卓"));
    calcButton->setAccessibleName(QStringLiteral("電卓"));
    calcButton->setToolTip(QStringLiteral("金額・数量の入力時に電卓を表示します。"));
    // The checked state is read by openCalculator on every focus of a number field and is written
    // to the book's settings when toggled.
    calcButton->setCheckable(true);

    grid->addWidget(goodsButton, 0, 0);
    grid->addWidget(goodsEdit, 0, 1, 1, 3);
    grid->addWidget(searchButton, 0, 4);
    grid->addWidget(moneyButton, 1, 0);
    grid->addWidget(moneyEdit, 1, 1);
    grid->addWidget(valueButton, 1, 2);
    grid->addWidget(valueEdit, 1, 3);
    grid->addWidget(calcButton, 1, 4);
    grid->addWidget(memoButton, 2, 0);
    grid->addWidget(memoEdit, 2, 1, 1, 4);
    grid->addWidget(accountButton, 0, 5);
    grid->addWidget(shopButton, 1, 5);
    grid->addWidget(tagButton, 2, 5);
    // The input button spans all three rows of column 6.
    grid->addWidget(inputButton, 0, 6, 3, 1);
    inputButton->setMinimumWidth(80);
    inputButton->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // The tab chain skips the left-column buttons and the search button: goods, money, value,
    // memo, account, shop, tag, input.
    setTabOrder(goodsEdit, moneyEdit);
    setTabOrder(moneyEdit, valueEdit);
    setTabOrder(valueEdit, memoEdit);
    setTabOrder(memoEdit, accountButton);
    setTabOrder(accountButton, shopButton);
    setTabOrder(shopButton, tagButton);
    setTabOrder(tagButton, inputButton);

    // The matching goods open above the goods field, over whatever stands there.
    matchList = new QListWidget(parent ? parent : this);
    // The list lives in the parent, not the panel, so that it can stand outside the panel's own
    // bounds.
    matchList->setObjectName(QStringLiteral("matchList"));
    matchList->setAccessibleName(QStringLiteral("一致する品名"));
    // Without focus of its own, the list leaves the focus in the goods field, so typing and arrow
    // keys keep reaching eventFilter.
    matchList->setFocusPolicy(Qt::NoFocus);
    matchList->hide();
    // The note shares the list's parent, so showMatches can place both in the same coordinates.
    matchNote = new QLabel(QStringLiteral("↑↓：選択　　[Enter]：決定"), matchList->parentWidget());
    matchNote->setObjectName(QStringLiteral("matchNote"));
    matchNote->setAutoFillBackground(true);
    matchNote->hide();

    // textEdited fires only on the user's typing, so setText in selectGoods or pickGoods never
    // restarts the search or forgets the goods.
    connect(goodsEdit, &QLineEdit::textEdited, this, &InputPanel::goodsTextEdited);
    connect(matchList, &QListWidget::itemClicked, this, [this] { takeMatch(); });
    connect(goodsButton, &QPushButton::clicked, this, &InputPanel::pickGoods);
    connect(searchButton, &QPushButton::clicked, this, &InputPanel::searchGoodsDialog);
    // Toggles the first field between unit price and amount. From AmountPrice a click gives
    // PriceQuantity, because only PriceQuantity counts as on.
    connect(moneyButton, &QPushButton::clicked, this, [this] {
        setMode(mode_ == InputStyle::PriceQuantity ? InputStyle::AmountQuantity : InputStyle::PriceQuantity);
    });
    // Toggles the second field between unit price and quantity. From PriceQuantity a click gives
    // AmountPrice.
    connect(valueButton, &QPushButton::clicked, this, [this] {
        setMode(mode_ == InputStyle::AmountPrice ? InputStyle::AmountQuantity : InputStyle::AmountPrice);
    });
    // Set only by typing or a chosen history memo; compose passes the memo only when it is set.
    connect(memoEdit, &QLineEdit::textEdited, this, [this] { memoEdited_ = true; });
    connect(memoButton, &QPushButton::clicked, this, &InputPanel::chooseMemo);
    connect(accountButton, &QPushButton::clicked, this, &InputPanel::chooseAccount);
    connect(shopButton, &QPushButton::clicked, this, &InputPanel::chooseShop);
    connect(tagButton, &QPushButton::clicked, this, &InputPanel::chooseTag);
    connect(inputButton, &QPushButton::clicked, this, &InputPanel::bookRequested);
    // Without a book, or with a read-only one, nothing is stored and the toggle lasts only as the
    // button's state.
    connect(calcButton, &QToolButton::toggled, this, [this](bool on) {
        if (!book_ || book_->isReadOnly()) return;
        BookSettingsBlock& s = book_->settings();
        const uint8_t option = s.byte(BookSettingsBlock::kInputOption);
        // Only bit 0x10 of the input-option byte follows the button; the byte's other bits are
        // kept.
        s.setByte(BookSettingsBlock::kInputOption, uint8_t(on ? option | 0x10 : option & ~0x10));
    });
    // The calculator is shared by every panel, so calculatorReturned acts only when the field it
    // returns belongs to this panel.
    connect(CalculatorWindow::shared(), &CalculatorWindow::valueReturned, this,
            &InputPanel::calculatorReturned);
    // The default mode until a book supplies its own style through reset.
    setMode(InputStyle::AmountQuantity);
}

void InputPanel::setBook(BookSession* book) {
    // The same book again (the date moved): what the user is typing stays.
    if (book && book == book_) return;
    // A null book also gets here each time, so closing the book always clears the panel.
    book_ = book;
    if (book_) {
        // Setting the check from the stored setting must not emit toggled, which would write the
        // setting back.
        const QSignalBlocker quiet(calcButton);
        calcButton->setChecked(book_->settings().calculatorOn());
    }
    // Account and shop slots belong to the previous book, so they are dropped along with the
    // typing.
    reset(true);
}

void InputPanel::reset(bool choices) {
    // The mode returns to the book's stored input style, so a mode toggled by hand lasts only
    // until the next reset.
    setMode(book_ ? inputStyleFrom(book_->settings().inputStyle()) : InputStyle::AmountQuantity);
    goods_ = nullptr;
    goodsEdit->clear();
    moneyEdit->clear();
    // The quantity starts at 1, so a bare amount books one item.
    valueEdit->setText(QStringLiteral("1"));
    memoEdit->clear();
    memoEdited_ = false;
    // The tag is always cleared; account and shop survive unless choices is true, so consecutive
    // entries keep the same payment and shop.
    tag_ = 0;
    if (choices) {
        account_ = 0;
        shop_ = 0;
    }
    inputButton->setEnabled(false);
    hideMatches();
    showChoices();
}

// The slots are not checked here; showChoices asks the ledger for their names.
void InputPanel::setChoices(int32_t account, int32_t shop) {
    account_ = account;
    shop_ = shop;
    showChoices();
}

// Only the captions and mode_ change; the typed numbers stay and are read under the new mode by
// compose and fillPrice.
void InputPanel::setMode(InputStyle mode) {
    mode_ = mode;
    moneyButton->setText(firstCaption(mode));
    moneyButton->setAccessibleName(firstCaption(mode));
    moneyEdit->setAccessibleName(firstCaption(mode));
    valueButton->setText(secondCaption(mode));
    valueButton->setAccessibleName(secondCaption(mode));
    valueEdit->setAccessibleName(secondCaption(mode));
}

// A slot shows its name only with a book open and a nonzero slot; otherwise the button shows the
// placeholder.
void InputPanel::showChoices() {
    Ledger* book = book_ ? &book_->ledger() : nullptr;
    const QString account = book && account_ ? toQString(book->accountNameOf(account_)) : kNoAccount;
    const QString shop = book && shop_ ? toQString(book->shopName(shop_)) : kNoShop;
    const QString tag = book && tag_ ? toQString(book->tagName(tag_)) : kNoTag;
    accountButton->setText(account);
    accountButton->setAccessibleName(account);
    shopButton->setText(shop);
    shopButton->setAccessibleName(shop);
    tagButton->setText(tag);
    tagButton->setAccessibleName(tag);
    // With no tag, the tooltip goes back to the hint text instead of the empty choice.
    tagButton->setToolTip(tag_ ? tag : kTagHint);
}

// ---- goods ----

void InputPanel::selectGoods(GoodsNode* goods, bool focusAmount) {
    // The match list closes first, because the field's text is about to be replaced by the goods'
    // name.
    hideMatches();
    goods_ = goods;
    goodsEdit->setText(goods ? toQString(goods->name()) : QString());
    // Input is enabled only when there are goods and the book is writable; null goods disable it
    // again.
    inputButton->setEnabled(goods != nullptr && book_ && !book_->isReadOnly());
    // The amount is refilled, or just cleared, on every selection, so an amount typed for other
    // goods never carries over.
    fillPrice();
    // With focusAmount, the amount is focused and selected so that typing replaces the prefilled
    // price.
    if (goods && focusAmount) {
        moneyEdit->setFocus();
        moneyEdit->selectAll();
    }
}

void InputPanel::fillPrice() {
    // Cleared first, so that every early return leaves an empty amount rather than a stale one.
    moneyEdit->clear();
    // No prefill without goods or a book, or while the book's last-unit-price setting byte is 0.
    if (!goods_ || !book_ || !book_->settings().byte(BookSettingsBlock::kLastUnitPrice)) return;
    // The lookup takes the goods, the current mode as an int and the chosen shop; a result of 0
    // leaves the field empty.
    const int32_t price = lastPrice(book_->ledger(), goods_->id(), int(mode_), shop_);
    if (price != 0) moneyEdit->setText(QString::number(price));
}

void InputPanel::startAmount(const QString& text) {
    // The focus comes first: its FocusIn may open the calculator on the field, and the given text
    // then replaces whatever the field held.
    moneyEdit->setFocus();
    moneyEdit->setText(text);
}

void InputPanel::goodsTextEdited(const QString& text) {
    // Any edit forgets the goods and disables input until a match or a dialog picks goods again.
    goods_ = nullptr;
    inputButton->setEnabled(false);
    // Blank text, or no book, just closes the list without searching.
    if (!book_ || text.trimmed().isEmpty()) {
        hideMatches();
        return;
    }
    const GoodsSearchResult result = searchGoods(book_->goods(), toMString(text).view());
    // matches_ and the list rows stay parallel, so row i of matchList is matches_[i]; takeMatch
    // relies on this.
    matches_.clear();
    matchList->clear();
    for (const GoodsSearchRow& row : result.rows) {
        matches_.push_back(row.node);
        matchList->addItem(toQString(row.name));
    }
    if (matches_.empty()) {
        hideMatches();
        return;
    }
    // An exact match preselects the row the search marked; otherwise row -1 leaves no row current
    // until an arrow or Enter sets one.
    showMatches(result.exactMatch ? result.selected : -1);
}

void InputPanel::showMatches(int row) {
    QWidget* host = matchList->parentWidget();
    // At least 16 pixels, so the division below never divides by zero.
    const int rowHeight = std::max(matchList->sizeHintForRow(0), 16);
    const QPoint fieldTop = goodsEdit->mapTo(host, QPoint(0, 0));
    const int noteHeight = matchNote->sizeHint().height();
    // The list's bottom meets the note's top, and the note's bottom meets the field's top. For
    // example, with the field at y 300, a 20-pixel note and 18-pixel rows, room is 276 and up to
    // 15 rows show.
    const int room = std::max(fieldTop.y() - noteHeight - 4, rowHeight);
    // At least one row always shows, even when room is smaller than a row, and never more rows
    // than there are matches.
    const int rows = std::min(int(matches_.size()), std::max(1, room / rowHeight));
    const int height = rows * rowHeight + 2 * matchList->frameWidth();
    // The list is as wide as the goods field but never narrower than 240 pixels.
    const int width = std::max(goodsEdit->width(), 240);
    matchList->setGeometry(fieldTop.x(), fieldTop.y() - height - noteHeight, width, height);
    matchNote->setGeometry(fieldTop.x(), fieldTop.y() - noteHeight, width, noteHeight);
    // A row of -1 leaves no current row.
    matchList->setCurrentRow(row);
    matchList->show();
    matchNote->show();
    // Raised so that both stand over whatever siblings share their parent.
    matchList->raise();
    matchNote->raise();
}

void InputPanel::hideMatches() {
    matchList->hide();
    matchNote->hide();
}

void InputPanel::takeMatch() {
    // Guards against a stale row or a closed book before the row indexes matches_.
    const int row = matchList->currentRow();
    if (row < 0 || size_t(row) >= matches_.size() || !book_) return;
    // The matched node goes through takeChosenGoods; only a non-null result becomes the panel's
    // goods.
    GoodsNode* goods = takeChosenGoods(book_->ledger(), matches_[size_t(row)], nullptr);
    if (goods) selectGoods(goods);
}

// Without a book there is nothing to pick from.
void InputPanel::pickGoods() {
    if (!book_) return;
    // When the dialog gives no goods, the field goes back to the current goods' name, or to empty,
    // dropping any half-typed text.
    if (GoodsNode* goods = GoodsPickerDialog::pick(book_->ledger(), QString(), goods_, goodsEdit, this, true))
        selectGoods(goods);
    else
        goodsEdit->setText(goods_ ? toQString(goods_->name()) : QString());
}

void InputPanel::searchGoodsDialog() {
    if (!book_) return;
    // Starts the search from the typed text; a found node is taken like a list match before it is
    // selected.
    if (GoodsNode* goods = GoodsSearchDialog::find(book_->ledger(), goodsEdit->text(), goods_, true, this))
        if (GoodsNode* taken = takeChosenGoods(book_->ledger(), goods, nullptr)) selectGoods(taken);
}

// ---- memo, account, shop, tag ----

void InputPanel::chooseMemo() {
    // Without goods there is no history to offer, so the button only focuses the memo field.
    if (!book_ || !goods_) {
        memoEdit->setFocus();
        return;
    }
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("memoHistoryMenu"));
    menu.addAction(kNoMemoChoice);
    // History entries carry true as data, so the none item and a dismissed menu both leave the
    // memo as it is.
    for (const MString& memo : memoHistory(book_->ledger(), goods_->id()))
        menu.addAction(toQString(memo))->setData(true);
    // The menu opens just below the memo button.
    QAction* chosen = menu.exec(memoButton->mapToGlobal(QPoint(0, memoButton->height())));
    if (chosen && chosen->data().toBool()) {
        memoEdit->setText(chosen->text());
        memoEdited_ = true;
    }
    memoEdit->setFocus();
    // The cursor goes to the end of the text with nothing selected, ready for appending.
    memoEdit->end(false);
}

// Every choice needs a book, because the selection lists read from its ledger.
void InputPanel::chooseAccount() {
    if (!book_) return;
    // The returned slot is stored as is, and showChoices shows its name.
    account_ =
        SelectionListWindow::select(book_->ledger(), account_, kKindAccountItem, this, false, accountButton);
    showChoices();
}

void InputPanel::chooseShop() {
    if (!book_) return;
    shop_ = SelectionListWindow::select(book_->ledger(), shop_, kKindShop, this, false, shopButton);
    showChoices();
    // The last price can depend on the shop, so the amount is refilled, but only while it is
    // empty; a typed amount is kept.
    if (goods_ && moneyEdit->text().isEmpty()) fillPrice();
}

void InputPanel::chooseTag() {
    if (!book_) return;
    tag_ = SelectionListWindow::select(book_->ledger(), tag_, kKindTag, this, false, tagButton);
    showChoices();
}

// ---- composing ----

std::optional<InputPanel::Composed> InputPanel::compose(MDate date) {
    // No entry without a book, without goods, or while the book is read-only.
    if (!book_ || !goods_ || book_->isReadOnly()) return std::nullopt;
    // The two texts are read under the current mode, and quantities are rounded half up.
    const ComposedAmount amount =
        composeAmount(mode_, toMString(moneyEdit->text()).view(), toMString(valueEdit->text()).view(),
                      QuantityRounding::HalfUp);
    switch (amount.outcome) {
    case ComposedAmount::Outcome::Ok:
        break;
    // A refusal of the second field focuses the value field; any other refusal focuses the money
    // field.
    case ComposedAmount::Outcome::SecondField:
        valueEdit->setFocus();
        return std::nullopt;
    default:
        moneyEdit->setFocus();
        return std::nullopt;
    }
    Ledger& book = book_->ledger();
    // A zero slot, or one no longer in the ledger, falls back to the book's first account and
    // shows it; a book with no accounts yields nothing.
    if (!account_ || !book.accountBySlot(account_)) {
        if (book.accounts().empty()) return std::nullopt;
        account_ = book.accounts().front()->slot;
        showChoices();
    }
    Composed out;
    // Only the date part of the given date is kept.
    out.fields.date = date.dateOnly();
    out.fields.goods = goods_->id();
    out.fields.kindCode = kCodeEntry;
    out.fields.account = account_;
    out.fields.shop = shop_;
    out.fields.tag = tag_;
    out.fields.amount = amount.amount;
    out.fields.quantity = amount.quantity;
    // The memo is left empty unless the memo field was edited, so an untouched memo gives no memo.
    if (memoEdited_) out.memo = toMString(memoEdit->text());
    // The account is recorded as last used here, before the caller stores anything.
    book.setLastUsedAccount(book.accountBySlot(account_));
    return out;
}

// ---- keys ----

void InputPanel::enterIn(QLineEdit* field) {
    // In the money field, Enter books only when input is enabled and the book's enter-books
    // setting byte is nonzero; otherwise it moves to the value field. In the value or memo field
    // it books only when input is enabled, and otherwise does nothing.
    const bool canBook = inputButton->isEnabled();
    if (field == moneyEdit) {
        if (canBook && book_ && book_->settings().byte(BookSettingsBlock::kEnterBooks))
            emit bookRequested();
        else
            valueEdit->setFocus();
    } else if (canBook) {
        emit bookRequested();
    }
}

void InputPanel::openCalculator(QLineEdit* field) {
    // Nothing opens while the calculator button is unchecked or while the calculator already
    // serves this field.
    CalculatorWindow* calc = CalculatorWindow::shared();
    // Opening gives the focus back to the field: only the first focus opens it.
    if (!calcButton->isChecked() || openingCalculator_ || (calc->isVisible() && calc->target() == field))
        return;
    // The flag stays set during openBeside, so the FocusIn it causes is ignored; it is cleared
    // afterwards so that a later focus can open the calculator again.
    openingCalculator_ = true;
    // Beside the panel, so that the goods and the fields being typed stay in view.
    calc->openBeside(field, QRect(mapToGlobal(QPoint(0, 0)), size()));
    openingCalculator_ = false;
}

void InputPanel::calculatorReturned(QLineEdit* field) {
    // A returned value acts like Enter in the field, so it may book or move on to the value field.
    if (field == moneyEdit || field == valueEdit) enterIn(field);
}

// A FocusIn is not consumed: after openCalculator it still falls through to the base filter.
bool InputPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && (watched == moneyEdit || watched == valueEdit))
        openCalculator(static_cast<QLineEdit*>(watched));
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Keys in the goods field drive the match list.
    if (watched == goodsEdit) {
        const bool open = matchList->isVisible();
        // With the list closed, Down reruns the search for the current text and selects the first
        // row, while Up reopens the previous matches on their last row. With no matches the key is
        // still consumed.
        if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) {
            const bool down = key->key() == Qt::Key_Down;
            if (!open) {
                if (down) goodsTextEdited(goodsEdit->text());
                if (matches_.empty()) return true;
                showMatches(down ? 0 : int(matches_.size()) - 1);
                return true;
            }
            const int row = matchList->currentRow();
            const int last = int(matches_.size()) - 1;
            // Moves one row and clamps at the ends. Down from no row (-1) gives 0, Down on the
            // last row stays there, and Up from 0 or -1 gives 0.
            matchList->setCurrentRow(down ? (row < 0 ? 0 : std::min(row + 1, last)) : std::max(row - 1, 0));
            return true;
        }
        // Enter is always consumed in the goods field. With the list closed and goods chosen it
        // moves on to the amount; with neither it does nothing.
        if (isEnter(key)) {
            if (open) {
                // Enter on an open list takes its selected goods, or its first.
                if (matchList->currentRow() < 0) matchList->setCurrentRow(0);
                // Taking the match closes the list through selectGoods, which also moves on to the
                // amount.
                takeMatch();
            } else if (goods_)
                moneyEdit->setFocus();
            return true;
        }
        // Escape is consumed only while the list is open; otherwise it passes on.
        if (key->key() == Qt::Key_Escape && open) {
            hideMatches();
            return true;
        }
        // Every other key goes to the goods field itself.
        return false;
    }
    // Enter in a number or memo field goes to enterIn and is consumed.
    if ((watched == moneyEdit || watched == valueEdit || watched == memoEdit) && isEnter(key)) {
        enterIn(static_cast<QLineEdit*>(watched));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tavimo
