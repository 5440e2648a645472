/*
 * Asks for today's balance of each account in use and books each balance given as a
 * balance-adjustment entry dated today. The constructor takes accountsInUse() once into accounts_
 * and makes one field per account in the same order, so balanceEdits[i] belongs to accounts_[i].
 * accept() first reads and checks every field, then books one entry for each balance that differs
 * from the book's, counting them in booked_.
 */
#include "app/dialogs/OpeningBalancesDialog.h"

#include "app/shell/DialogPlacement.h"
#include "app/shell/QtText.h"
#include "foundation/DateParse.h"
#include "foundation/NumberPattern.h"
#include "ledger/Balances.h"
#include "ledger/EntryFields.h"
#include "ledger/EntryOps.h"
#include "ledger/GoodsBook.h"
#include "ledger/GoodsIds.h"
#include "ledger/Ledger.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavimo {

OpeningBalancesDialog::OpeningBalancesDialog(Ledger& book, QWidget* parent) : QDialog(parent), book_(book) {
    setObjectName(QStringLiteral("OpeningBalancesDialog"));
    setWindowTitle(QStringLiteral("口座残高の設定"));
    auto* intro = new QLabel(
        QStringLiteral(
            "今日の時点で、それぞれの口座にいくらありますか？\n"
            "入力した金額になるように、今日の日付で残高調整を記入します。\n"
            "クレジットカードは、支払前の利用額をマイナスで入力します。空欄の口座はそのままです。"),
        this);
    intro->setObjectName(QStringLiteral("introLabel"));
    auto* form = new QFormLayout;
    accounts_ = book_.accountsInUse();
    // Balances are read at the day after today, the same date accept() compares against.
    const std::vector<double> now = balancesAt(book_, accounts_, MDate::today().addDays(1));
    for (size_t i = 0; i < accounts_.size(); ++i) {
        const QString name = toQString(book_.accountNameOf(accounts_[i]->slot));
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("balanceEdit%1").arg(i));
        edit->setAccessibleName(name);
        edit->setAlignment(Qt::AlignRight);
        // The book's balance as a hint: a field left empty keeps it.
        edit->setPlaceholderText(toQString(formatNumber(int32_t(now[i]), u"#,##0")));
        auto* label = new QLabel(name, this);
        label->setBuddy(edit);
        auto* row = new QHBoxLayout;
        row->addWidget(edit);
        row->addWidget(new QLabel(QStringLiteral("円"), this));
        form->addRow(label, row);
        balanceEdits.push_back(edit);
    }
    setButton = new QPushButton(QStringLiteral("設定"), this);
    setButton->setObjectName(QStringLiteral("setButton"));
    setButton->setAccessibleName(setButton->text());
    setButton->setDefault(true);
    skipButton = new QPushButton(QStringLiteral("後で設定する"), this);
    skipButton->setObjectName(QStringLiteral("skipButton"));
    skipButton->setAccessibleName(skipButton->text());
    // The skip button is not auto-default, so Enter in a field goes to the set button.
    skipButton->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(setButton);
    buttons->addWidget(skipButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(setButton, &QPushButton::clicked, this, &OpeningBalancesDialog::accept);
    connect(skipButton, &QPushButton::clicked, this, &OpeningBalancesDialog::reject);
}

void OpeningBalancesDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    placeDialog(this);
}

void OpeningBalancesDialog::accept() {
    // Every field is read before anything is booked, so a refused number books nothing.
    std::vector<std::optional<int32_t>> wanted(accounts_.size());
    for (size_t i = 0; i < accounts_.size(); ++i) {
        const QString text = balanceEdits[i]->text().trimmed();
        if (text.isEmpty()) continue;
        // AmountAnySign lets negative amounts through, as needed for credit-card usage entered as
        // a minus.
        const AmountInput amount = parseAmount(toMString(text).view(), AmountAnySign);
        if (amount.refused) {
            // A refused field gets focus with its text selected, and the dialog stays open with
            // nothing booked.
            balanceEdits[i]->setFocus();
            balanceEdits[i]->selectAll();
            return;
        }
        wanted[i] = amount.value;
    }
    const MDate today = MDate::today();
    // When ensureBalanceAdjustment gives null, no account is booked, but the dialog still closes
    // as accepted.
    GoodsNode* adjustment = ensureBalanceAdjustment(book_.goods());
    // Balances are read again here, not taken from the constructor, so the comparison uses the
    // book as it is now.
    const std::vector<double> now = balancesAt(book_, accounts_, today.addDays(1));
    for (size_t i = 0; i < accounts_.size(); ++i) {
        // A balance the book has already needs no adjustment.
        if (!adjustment || !wanted[i] || double(*wanted[i]) == now[i]) continue;
        EntryFields f;
        f.date = today;
        f.goods = adjustment->id();
        f.account = accounts_[i]->slot;
        f.amount = *wanted[i];
        f.quantity = 1;
        // booked_ counts only the entries storeEntry reports as stored.
        if (storeEntry(book_, nullptr, f)) ++booked_;
    }
    QDialog::accept();
}

} // namespace tavimo
