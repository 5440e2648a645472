/*
 * Edits one account, or makes a new one when `account` is null. load() fills the boxes from
 * loadAccountForm, typeChanged() refills the kind list and enables what a type allows, and
 * accept() gathers the boxes into an AccountForm for saveAccountForm. The dialog closes only when
 * saving returns an account, which then replaces account_. Box rows are tied to data by position:
 * payerBox rows to payers_, kind rows to typeGoods_, and type rows to kinds counted from
 * kKindCash.
 */
#include "app/dialogs/AccountEditorDialog.h"

#include "app/shell/DialogPlacement.h"
#include "app/shell/QtText.h"
#include "app/widgets/Controls.h"
#include "foundation/DateParse.h"
#include "ledger/AccountEditing.h"
#include "ledger/GoodsNode.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tavimo {

namespace {

// "月末", then "1日" to "28日".
void fillDays(QComboBox* box) {
    // Index 0 is the month end and index d is day d, so a stored closing day of 15 selects "15日"
    // and 0 selects "月末".
    box->addItem(QStringLiteral("月末"));
    for (int day = 1; day <= 28; ++day)
        box->addItem(QStringLiteral("%1日").arg(day));
}

} // namespace

AccountEditorDialog::AccountEditorDialog(Ledger& book, RecordTag* account, QWidget* parent)
    : QDialog(parent), book_(book), account_(account) {
    setObjectName(QStringLiteral("AccountEditorDialog"));
    setWindowTitle(QStringLiteral("口座の編集"));

    typeBox = makeListBox(QStringLiteral("口座区分"), QStringLiteral("typeBox"), this);
    // Row i stands for kind kKindCash + i, the mapping that load and accept rely on.
    for (int i = 0; i < kAccountKindCount; ++i)
        typeBox->addItem(toQString(accountKindName(kKindCash + i)));
    kindBox = makeListBox(QStringLiteral("種類"), QStringLiteral("kindBox"), this);
    nameEdit = new QLineEdit(this);
    nameEdit->setObjectName(QStringLiteral("nameEdit"));
    nameEdit->setAccessibleName(QStringLiteral("口座名"));
    nameEdit->setMaxLength(int(kListNameUnits));
    balanceEdit = new QLineEdit(QStringLiteral("0"), this);
    balanceEdit->setObjectName(QStringLiteral("balanceEdit"));
    balanceEdit->setAccessibleName(QStringLiteral("初期残高"));
    balanceEdit->setMaxLength(18);
    balanceEdit->setAlignment(Qt::AlignRight);

    termsGroup = new QGroupBox(QStringLiteral("クレジット・ローンの引落条件"), this);
    termsGroup->setObjectName(QStringLiteral("termsGroup"));
    payerBox = makeListBox(QStringLiteral("引落口座"), QStringLiteral("payerBox"), termsGroup);
    closingDayBox = makeListBox(QStringLiteral("締日"), QStringLiteral("closingDayBox"), termsGroup);
    fillDays(closingDayBox);
    paymentMonthBox = makeListBox(QStringLiteral("引落月"), QStringLiteral("paymentMonthBox"), termsGroup);
    for (int m = 0; m < 4; ++m)
        paymentMonthBox->addItem(toQString(paymentMonthWord(m)));
    paymentDayBox = makeListBox(QStringLiteral("引落日"), QStringLiteral("paymentDayBox"), termsGroup);
    fillDays(paymentDayBox);
    holidayMoveBox = makeListBox(QStringLiteral("休日の場合"), QStringLiteral("holidayMoveBox"), termsGroup);
    holidayMoveBox->addItems(
        {QStringLiteral("移動しない"), QStringLiteral("翌営業日"), QStringLiteral("前営業日")});

    okButton = makeButton(QStringLiteral("OK"), QStringLiteral("okButton"), this, EnterKey::DialogDefault);
    okButton->setDefault(true);
    cancelButton = makeButton(QStringLiteral("キャンセル"), QStringLiteral("cancelButton"), this,
                              EnterKey::DialogDefault);
    // Only OK reacts to Enter as the dialog's default.
    cancelButton->setAutoDefault(false);

    auto* form = new QFormLayout;
    auto addRow = [&](QFormLayout* to, const QString& caption, QWidget* field) {
        // Rows of the main form get numbered mnemonics by position, 口座区分(&1) through 初期残高(&4); the
        // labels of the terms group get none.
        auto* label =
            new QLabel(caption + QStringLiteral("(&%1)").arg(to->rowCount() + 1), field->parentWidget());
        label->setBuddy(field);
        to->addRow(label, field);
    };
    addRow(form, QStringLiteral("口座区分"), typeBox);
    addRow(form, QStringLiteral("種類"), kindBox);
    addRow(form, QStringLiteral("口座名"), nameEdit);
    addRow(form, QStringLiteral("初期残高"), balanceEdit);
    auto* terms = new QFormLayout(termsGroup);
    terms->addRow(QStringLiteral("引落口座"), payerBox);
    terms->addRow(QStringLiteral("締日"), closingDayBox);
    terms->addRow(QStringLiteral("引落月"), paymentMonthBox);
    terms->addRow(QStringLiteral("引落日"), paymentDayBox);
    terms->addRow(QStringLiteral("休日の場合"), holidayMoveBox);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(termsGroup);
    layout->addLayout(buttons);

    connect(typeBox, &QComboBox::currentIndexChanged, this, &AccountEditorDialog::typeChanged);
    connect(kindBox, &QComboBox::activated, this, &AccountEditorDialog::kindChosen);
    connect(okButton, &QPushButton::clicked, this, &AccountEditorDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &AccountEditorDialog::reject);
    load();
}

void AccountEditorDialog::load() {
    // loading_ keeps kindChosen from writing a name while the boxes are being filled.
    loading_ = true;
    // Only bank accounts in use can pay; payers_ keeps them in the same order as payerBox, so an
    // index maps to its account.
    for (RecordTag* a : book_.accountsInUse())
        if (a->kind == kKindBank) {
            payers_.push_back(a);
            payerBox->addItem(toQString(accountName(book_.record(a))));
        }
    AccountForm form;
    if (account_) form = loadAccountForm(book_, account_);
    typeBox->setCurrentIndex(form.kind - kKindCash);
    // Called directly because setCurrentIndex emits no change when the index is already current,
    // as with a cash account on a freshly filled box.
    typeChanged(typeBox->currentIndex());
    nameEdit->setText(toQString(form.name));
    closingDayBox->setCurrentIndex(form.terms.closingDay);
    paymentMonthBox->setCurrentIndex(form.terms.monthOffset);
    paymentDayBox->setCurrentIndex(form.terms.paymentDay);
    holidayMoveBox->setCurrentIndex(form.terms.holidayMove);
    // An existing account shows its balance, has its type and kind locked, and gets its stored
    // payer chosen if that is still a bank in use; otherwise payerBox stays on its first row.
    if (account_) {
        balanceEdit->setText(QString::number(form.initialBalance));
        // A kind cannot be changed.
        typeBox->setEnabled(false);
        kindBox->setEnabled(false);
        for (size_t i = 0; i < payers_.size(); ++i)
            if (payers_[i] == form.payer) payerBox->setCurrentIndex(int(i));
    }
    loading_ = false;
    nameEdit->setFocus();
}

void AccountEditorDialog::typeChanged(int index) {
    const int32_t kind = kKindCash + index;
    kindBox->clear();
    typeGoods_.clear();
    // Electronic accounts list card names with no goods nodes, so typeGoods_ stays empty and
    // accept sets no typeGoods for them.
    if (kind == kKindElectronicAccount) {
        for (std::u16string_view card : emoneyCardNames())
            kindBox->addItem(toQString(card));
    } else {
        typeGoods_ = accountTypeGoods(book_, kind);
        for (const GoodsNode* node : typeGoods_)
            kindBox->addItem(toQString(node->name()));
    }
    // No kind is preselected. The kind list can be chosen only for a new electronic, savings or
    // investment account, and the payment terms only for a card.
    kindBox->setCurrentIndex(-1);
    kindBox->setEnabled(!account_ && (kind == kKindElectronicAccount || kind == kKindSavingsAccount ||
                                      kind == kKindInvestmentAccount));
    termsGroup->setEnabled(kind == kKindCard);
}

void AccountEditorDialog::kindChosen(int index) {
    if (loading_ || index < 0) return;
    // Fills an empty name with the chosen kind's text, and never overwrites a name already typed.
    if (nameEdit->text().trimmed().isEmpty()) nameEdit->setText(kindBox->itemText(index));
}

void AccountEditorDialog::accept() {
    const AmountInput balance = parseAmount(toMString(balanceEdit->text()).view(), AmountAnySign);
    // A refused amount keeps the dialog open, with the balance selected for retyping.
    if (balance.refused) {
        balanceEdit->setFocus();
        balanceEdit->selectAll();
        return;
    }
    AccountForm form;
    form.kind = kKindCash + typeBox->currentIndex();
    form.name = toMString(nameEdit->text());
    const int chosen = kindBox->currentIndex();
    // An index outside typeGoods_, as with no choice or an e-money card, leaves typeGoods at the
    // form's default.
    if (chosen >= 0 && size_t(chosen) < typeGoods_.size()) form.typeGoods = typeGoods_[size_t(chosen)];
    form.initialBalance = balance.value;
    // The four terms are given by position, so their order has to follow what the terms type
    // takes.
    form.terms = {paymentDayBox->currentIndex(), paymentMonthBox->currentIndex(),
                  holidayMoveBox->currentIndex(), closingDayBox->currentIndex()};
    const int payer = payerBox->currentIndex();
    form.payer = payer >= 0 && size_t(payer) < payers_.size() ? payers_[size_t(payer)] : nullptr;
    AccountFormFault fault = AccountFormFault::None;
    RecordTag* saved = saveAccountForm(book_, account_, form, &fault);
    // On failure the dialog stays open; only a name fault moves the focus, and other faults leave
    // it where it was.
    if (!saved) {
        if (fault == AccountFormFault::Name) {
            nameEdit->setFocus();
            nameEdit->selectAll();
        }
        return;
    }
    // account_ now holds the saved record, for a new account as well.
    account_ = saved;
    QDialog::accept();
}

void AccountEditorDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Placed only for shows the program asks for, not for spontaneous ones from the window system.
    if (!event->spontaneous()) placeDialog(this);
}

} // namespace tavimo
