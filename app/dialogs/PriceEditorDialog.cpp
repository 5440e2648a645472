/*
 * Edits the price, outside tax and quantity of an entry in a small modal dialog. The constructor
 * builds one label and edit row per field and hides the tax row when the entry has no outside tax.
 * edit() runs the dialog on a copy of the fields and writes the copy back only on Ok. accept()
 * parses the three texts into a copy through readPriceFields; when a field is refused, that field
 * gets focus with its text selected and the dialog stays open.
 */
#include "app/dialogs/PriceEditorDialog.h"

#include "app/shell/DialogPlacement.h"
#include "app/shell/QtText.h"
#include "ledger/PriceEdit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavimo {

PriceEditorDialog::PriceEditorDialog(const EntryFields& fields, QWidget* parent)
    : QDialog(parent), fields_(fields), withTax_(fields.outsideTax != 0) {
    setObjectName(QStringLiteral("PriceEditorDialog"));
    setWindowTitle(QStringLiteral("価格の修正"));

    priceLabel = new QLabel(withTax_ ? QStringLiteral("税抜価格") : QStringLiteral("税込価格"), this);
    priceEdit = new QLineEdit(QString::number(priceWithoutTax(fields)), this);
    priceEdit->setObjectName(QStringLiteral("priceEdit"));
    taxLabel = new QLabel(QStringLiteral("消費税額"), this);
    taxEdit = new QLineEdit(QString::number(fields.outsideTax), this);
    taxEdit->setObjectName(QStringLiteral("taxEdit"));
    auto* quantityLabel = new QLabel(QStringLiteral("数量"), this);
    quantityEdit = new QLineEdit(QString::number(fields.quantity), this);
    quantityEdit->setObjectName(QStringLiteral("quantityEdit"));
    // Both the setup loop and the grid loop walk this one array, so a row added here gets its
    // buddy, alignment and grid cell together.
    const std::pair<QLabel*, QLineEdit*> rows[] = {
        {priceLabel, priceEdit}, {taxLabel, taxEdit}, {quantityLabel, quantityEdit}};
    for (auto [label, edit] : rows) {
        label->setBuddy(edit);
        edit->setAccessibleName(label->text());
        edit->setAlignment(Qt::AlignRight);
        edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    }
    taxLabel->setVisible(withTax_);
    taxEdit->setVisible(withTax_);

    okButton = new QPushButton(QStringLiteral("Ok"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setAccessibleName(okButton->text());
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setAccessibleName(cancelButton->text());
    // Without auto-default, Enter typed in an edit goes to the default Ok button and not to
    // Cancel.
    cancelButton->setAutoDefault(false);

    auto* grid = new QGridLayout;
    int row = 0;
    for (auto [label, edit] : rows) {
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        ++row;
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setTabOrder(priceEdit, taxEdit);
    setTabOrder(taxEdit, quantityEdit);
    setTabOrder(quantityEdit, okButton);
    setTabOrder(okButton, cancelButton);

    connect(okButton, &QPushButton::clicked, this, &PriceEditorDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &PriceEditorDialog::reject);
    // The price text starts focused and selected, so typing replaces it at once.
    priceEdit->setFocus();
    priceEdit->selectAll();
}

bool PriceEditorDialog::edit(EntryFields& fields, QWidget* parent) {
    PriceEditorDialog dialog(fields, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    // On Cancel the caller's fields are left untouched.
    fields = dialog.fields();
    return true;
}

void PriceEditorDialog::accept() {
    // Parsing goes into a copy, so a refused value never reaches fields_.
    EntryFields read = fields_;
    const PriceField refused =
        readPriceFields(read, toMString(priceEdit->text()).view(), toMString(taxEdit->text()).view(),
                        toMString(quantityEdit->text()).view(), withTax_);
    // Any PriceField value other than the three named ones maps to no edit, and the dialog closes
    // with the parsed values.
    QLineEdit* field = refused == PriceField::Price      ? priceEdit
                       : refused == PriceField::Tax      ? taxEdit
                       : refused == PriceField::Quantity ? quantityEdit
                                                         : nullptr;
    if (field) {
        field->setFocus();
        field->selectAll();
        return;
    }
    fields_ = read;
    QDialog::accept();
}

void PriceEditorDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only shows the program starts are placed. Spontaneous shows come from the window system,
    // such as restoring a minimized window, and keep the current position.
    if (!event->spontaneous()) placeDialog(this);
}

} // namespace tavimo
