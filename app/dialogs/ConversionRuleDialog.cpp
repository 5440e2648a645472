/*
 * Edits one goods conversion rule: whether it matches text or an amount, the match itself, the
 * goods to book, the money direction and the merge flag. It starts from a stored rule, from a
 * statement line, or empty. A rule takes priority over a line, and the line is then ignored. For a
 * line, the rule fields stay disabled until registerCheck is ticked, and without it OK only gives
 * the line its goods. accept checks the input with checkConversionRuleInput, stores the rule with
 * storeConversionRule and updates the line. edit runs all of this modally and returns the stored
 * rule.
 */
#include "app/dialogs/ConversionRuleDialog.h"

#include "app/dialogs/GoodsPickerDialog.h"
#include "app/shell/DialogPlacement.h"
#include "app/shell/QtText.h"
#include "ledger/ConversionRuleOps.h"
#include "ledger/Ledger.h"
#include "statements/BankData.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tavimo {

namespace {

// modeBox index 0 shows the text wording and index 1 the amount wording.
const QString kTextMatch = QStringLiteral("「内容・摘要」に以下の語句・文字を含む時");
const QString kAmountMatch = QStringLiteral("入出金額が以下の金額の時");
// Shown, in silver, whenever goods_ is 0 or its id is not found in the book.
const QString kNoGoods = QStringLiteral("(右のボタンで品名を選択してください)");

} // namespace

ConversionRuleDialog::ConversionRuleDialog(Ledger& book, RecordTag* rule, BankData* line, QWidget* parent)
    : QDialog(parent), book_(book), rule_(rule), line_(rule ? nullptr : line) {
    setObjectName(QStringLiteral("ConversionRuleDialog"));
    setWindowTitle(QStringLiteral("品名変換条件の設定"));

    registerCheck = new QCheckBox(QStringLiteral("変換条件を品名変換リストに登録する"), this);
    registerCheck->setObjectName(QStringLiteral("registerCheck"));
    registerCheck->setVisible(line_ != nullptr);
    auto* modeLabel = new QLabel(QStringLiteral("変換条件"), this);
    modeBox = new QComboBox(this);
    modeBox->setObjectName(QStringLiteral("modeBox"));
    modeBox->addItems({QStringLiteral("内容"), QStringLiteral("金額")});
    modeBox->setAccessibleName(modeLabel->text());
    modeLabel->setBuddy(modeBox);
    matchLabel = new QLabel(kTextMatch, this);
    matchEdit = new QLineEdit(this);
    matchEdit->setObjectName(QStringLiteral("matchEdit"));
    // The line's description is cut to the same length, both when it is loaded and when
    // modeChanged compares against it, so the two texts can be equal.
    matchEdit->setMaxLength(int(rule::kTextUnits));
    matchLabel->setBuddy(matchEdit);
    auto* goodsCaption = new QLabel(QStringLiteral("変換する品名"), this);
    goodsLabel = new QLabel(this);
    goodsLabel->setObjectName(QStringLiteral("goodsLabel"));
    goodsLabel->setFrameShape(QFrame::StyledPanel);
    goodsLabel->setMinimumWidth(260);
    goodsButton = new QPushButton(QStringLiteral("品名の選択"), this);
    goodsButton->setObjectName(QStringLiteral("goodsButton"));
    goodsButton->setAccessibleName(goodsButton->text());
    goodsButton->setAutoDefault(false);
    outButton = new QRadioButton(QStringLiteral("出金"), this);
    inButton = new QRadioButton(QStringLiteral("入金"), this);
    bothButton = new QRadioButton(QStringLiteral("入出金"), this);
    typeGroup_ = new QButtonGroup(this);
    // The button ids are the direction values themselves, so checkedId() yields the direction
    // directly.
    typeGroup_->addButton(outButton, kRuleMoneyOut);
    typeGroup_->addButton(inButton, kRuleMoneyIn);
    typeGroup_->addButton(bothButton, kRuleBoth);
    mergeCheck = new QCheckBox(QStringLiteral("同一品名の自動入力データと結合"), this);
    mergeCheck->setObjectName(QStringLiteral("mergeCheck"));
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("キャンセル"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setAutoDefault(false);
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
             registerCheck, outButton, inButton, bothButton, mergeCheck, okButton, cancelButton})
        b->setAccessibleName(b->text());

    auto* mode = new QHBoxLayout;
    mode->addWidget(modeLabel);
    mode->addWidget(modeBox);
    mode->addStretch();
    auto* goodsRow = new QHBoxLayout;
    goodsRow->addWidget(goodsLabel, 1);
    goodsRow->addWidget(goodsButton);
    auto* types = new QHBoxLayout;
    types->addWidget(new QLabel(QStringLiteral("データ種別"), this));
    types->addWidget(outButton);
    types->addWidget(inButton);
    types->addWidget(bothButton);
    types->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(registerCheck);
    layout->addLayout(mode);
    layout->addWidget(matchLabel);
    layout->addWidget(matchEdit);
    layout->addWidget(goodsCaption);
    layout->addLayout(goodsRow);
    layout->addLayout(types);
    layout->addWidget(mergeCheck);
    layout->addLayout(buttons);
    setTabOrder(registerCheck, modeBox);
    setTabOrder(modeBox, matchEdit);
    setTabOrder(matchEdit, goodsButton);
    setTabOrder(goodsButton, outButton);
    setTabOrder(outButton, mergeCheck);
    setTabOrder(mergeCheck, okButton);
    setTabOrder(okButton, cancelButton);

    // An amount rule shows its amount as digits in the match field; a text rule shows its text.
    if (rule_) {
        const ConversionRule r = readConversionRule(book_, rule_);
        modeBox->setCurrentIndex(r.byAmount ? 1 : 0);
        matchEdit->setText(r.byAmount ? QString::number(r.amount) : toQString(r.text));
        goods_ = r.goods;
        setDirections(r.directions);
        mergeCheck->setChecked(r.settles);
    } else if (line_) {
        matchEdit->setText(toQString(line_->description).left(int(rule::kTextUnits)));
        goods_ = line_->goods;
        setDirections(line_->direction);
        mergeCheck->setChecked(line_->settleGoods != 0);
    }
    // Both calls run before the signals are connected, so the starting state is set once; both end
    // in updateEnabled.
    modeChanged();
    showGoods();
    connect(modeBox, &QComboBox::currentIndexChanged, this, &ConversionRuleDialog::modeChanged);
    connect(registerCheck, &QCheckBox::toggled, this, &ConversionRuleDialog::updateEnabled);
    connect(goodsButton, &QPushButton::clicked, this, &ConversionRuleDialog::pickGoods);
    connect(okButton, &QPushButton::clicked, this, &ConversionRuleDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &ConversionRuleDialog::reject);
    matchEdit->setFocus();
}

RecordTag* ConversionRuleDialog::edit(Ledger& book, RecordTag* rule, BankData* line, QWidget* parent) {
    ConversionRuleDialog dialog(book, rule, line, parent);
    return dialog.exec() == QDialog::Accepted ? dialog.storedRule() : nullptr;
}

int ConversionRuleDialog::directions() const {
    const int id = typeGroup_->checkedId();
    // checkedId() is -1 when no radio button is checked, and this returns 0 in that case. accept
    // turns 0 into kRuleBoth.
    return id > 0 ? id : 0;
}

void ConversionRuleDialog::setDirections(int value) {
    // A value in the range kRuleMoneyOut..kRuleBoth fixes the direction: the radio buttons stay
    // disabled and chooseGoods refuses goods that disagree with it. Any other value leaves the
    // direction free and checks no button, because button() finds no such id.
    typeGiven_ = value >= kRuleMoneyOut && value <= kRuleBoth;
    if (QAbstractButton* b = typeGroup_->button(value)) b->setChecked(true);
}

void ConversionRuleDialog::modeChanged() {
    const bool amount = modeBox->currentIndex() == 1;
    matchLabel->setText(amount ? kAmountMatch : kTextMatch);
    matchEdit->setAccessibleName(matchLabel->text());
    // For a line, switching to amount replaces the description with the line's amount, but only
    // while the field still holds the unedited description. Typed text is kept, and switching back
    // to text does not restore the description.
    if (line_ && amount && !rule_ &&
        matchEdit->text() == toQString(line_->description).left(int(rule::kTextUnits)))
        matchEdit->setText(QString::number(line_->amount));
    updateEnabled();
}

void ConversionRuleDialog::showGoods() {
    const GoodsNode* goods = goods_ ? book_.goods().find(goods_) : nullptr;
    goodsLabel->setText(goods ? toQString(goods->name()) : kNoGoods);
    goodsLabel->setStyleSheet(goods ? QString() : QStringLiteral("color: silver;"));
    goodsLabel->setAccessibleName(QStringLiteral("変換する品名"));
    updateEnabled();
}

// The direction buttons are enabled only when the direction is not fixed and the chosen goods is
// savings. In every other case the direction follows the goods through chooseGoods.
void ConversionRuleDialog::updateEnabled() {
    // A line's choice applies to it alone until it is to be kept as a rule.
    const bool ruleFields = !line_ || registerCheck->isChecked();
    modeBox->setEnabled(ruleFields);
    matchEdit->setEnabled(ruleFields);
    mergeCheck->setEnabled(ruleFields);
    const GoodsNode* goods = goods_ ? book_.goods().find(goods_) : nullptr;
    const bool free = !typeGiven_ && goods && goods->isSavings();
    for (QAbstractButton* b : typeGroup_->buttons())
        b->setEnabled(free);
}

bool ConversionRuleDialog::chooseGoods(GoodsNode* goods) {
    // A null goods, for example from a cancelled picker, changes nothing.
    if (!goods) return false;
    if (typeGiven_) {
        if (!goodsAgreesWithDirections(goods, directions())) return false;
    } else if (QAbstractButton* b = typeGroup_->button(directionsForGoods(goods))) {
        b->setChecked(true);
    }
    goods_ = goods->id();
    showGoods();
    return true;
}

void ConversionRuleDialog::pickGoods() {
    GoodsNode* current = goods_ ? book_.goods().find(goods_) : nullptr;
    // The picker opens on the current goods; a refusal from chooseGoods leaves the earlier goods
    // in place.
    chooseGoods(GoodsPickerDialog::pick(book_, QStringLiteral("変換する品名を入力"), current, nullptr, this));
}

void ConversionRuleDialog::accept() {
    // The rule is kept when there is no line, or when the line's registerCheck asks for it.
    const bool keepRule = !line_ || registerCheck->isChecked();
    ConversionRule r;
    r.byAmount = modeBox->currentIndex() == 1;
    const MString match = toMString(matchEdit->text().trimmed());
    if (keepRule) {
        if (!checkConversionRuleInput(r.byAmount, match.view(), goods_, r.amount)) {
            matchEdit->setFocus();
            return;
        }
    } else if (!checkConversionRuleInput(false, u"-", goods_, r.amount)) {
        return;
    }
    // An amount rule keeps the default text, and the amount comes from the check above.
    if (!r.byAmount) r.text = match;
    r.goods = goods_;
    r.directions = directions() ? directions() : kRuleBoth;
    r.settles = mergeCheck->isChecked();
    if (keepRule) {
        // With rule_ null, the result is whatever storeConversionRule makes of a new rule. A null
        // result keeps the dialog open, and edit later returns stored_.
        stored_ = storeConversionRule(book_, rule_, r);
        if (!stored_) return;
    }
    // The line gets the goods whether or not the rule is kept. settleGoods is set only when a kept
    // rule merges, and it is never cleared here.
    if (line_) {
        line_->goods = goods_;
        if (keepRule && r.settles) line_->settleGoods = goods_;
    }
    QDialog::accept();
}

void ConversionRuleDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) placeDialog(this);
}

} // namespace tavimo
