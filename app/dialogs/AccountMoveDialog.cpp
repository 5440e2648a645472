/*
 * Lets the user pick a source account and a destination account from one list of the accounts in
 * use. That list is kept in accounts_, so a combo box index maps straight to an account. The
 * source box starts at the account passed in and the destination box starts empty. The set button
 * stays disabled until a destination is chosen. After exec, source() and destination() turn the
 * chosen indices back into accounts, or null.
 */
#include "app/dialogs/AccountMoveDialog.h"

#include "app/shell/DialogPlacement.h"
#include "app/shell/QtText.h"
#include "ledger/Ledger.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tavimo {

AccountMoveDialog::AccountMoveDialog(Ledger& book, RecordTag* source, QWidget* parent)
    : QDialog(parent), accounts_(book.accountsInUse()) {
    setObjectName(QStringLiteral("AccountMoveDialog"));
    setWindowTitle(QStringLiteral("口座の付替え"));
    sourceBox = new QComboBox(this);
    sourceBox->setObjectName(QStringLiteral("sourceBox"));
    sourceBox->setAccessibleName(QStringLiteral("移動元口座"));
    destinationBox = new QComboBox(this);
    destinationBox->setObjectName(QStringLiteral("destinationBox"));
    destinationBox->setAccessibleName(QStringLiteral("移動先口座"));
    for (RecordTag* account : accounts_) {
        const QString name = toQString(book.accountNameOf(account->slot));
        sourceBox->addItem(name);
        destinationBox->addItem(name);
    }
    // If source is not among the accounts in use, the source box keeps the index it got when its
    // first entry was added.
    for (size_t i = 0; i < accounts_.size(); ++i)
        if (accounts_[i] == source) sourceBox->setCurrentIndex(int(i));
    // With -1 no destination is chosen. The connection below enables the set button once an index
    // of 0 or more is picked, and disables it again at -1.
    destinationBox->setCurrentIndex(-1);

    setButton = new QPushButton(QStringLiteral("設定"), this);
    setButton->setObjectName(QStringLiteral("setButton"));
    setButton->setAccessibleName(setButton->text());
    setButton->setEnabled(false);
    setButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("中止"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setAccessibleName(cancelButton->text());
    // Only the set button reacts to Enter.
    cancelButton->setAutoDefault(false);

    auto* form = new QFormLayout;
    auto* sourceLabel = new QLabel(QStringLiteral("移動元口座(&S)"), this);
    sourceLabel->setBuddy(sourceBox);
    auto* destinationLabel = new QLabel(QStringLiteral("移動先口座(&D)"), this);
    destinationLabel->setBuddy(destinationBox);
    form->addRow(sourceLabel, sourceBox);
    form->addRow(destinationLabel, destinationBox);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(setButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(destinationBox, &QComboBox::currentIndexChanged, this,
            [this](int index) { setButton->setEnabled(index >= 0); });
    connect(setButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    destinationBox->setFocus();
}

RecordTag* AccountMoveDialog::chosen(const QComboBox* box) const {
    const int index = box->currentIndex();
    // Null for no choice (-1) or for an index past accounts_.
    return index >= 0 && size_t(index) < accounts_.size() ? accounts_[size_t(index)] : nullptr;
}

RecordTag* AccountMoveDialog::source() const {
    return chosen(sourceBox);
}

RecordTag* AccountMoveDialog::destination() const {
    return chosen(destinationBox);
}

void AccountMoveDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Placement is done only for shows the program asks for, not for spontaneous ones.
    if (!event->spontaneous()) placeDialog(this);
}

} // namespace tavimo
