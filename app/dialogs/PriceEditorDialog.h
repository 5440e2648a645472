// The price editor of an entry's amount cell: price without tax, outside tax and quantity. The
// caller stores the entry.
#pragma once

// Qt first: moc reads the standard library's C++20 headers only after Qt's own.
#include <QDialog>

#include "ledger/EntryFields.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tavimo {

class PriceEditorDialog : public QDialog {
    Q_OBJECT
public:
    explicit PriceEditorDialog(const EntryFields& fields, QWidget* parent = nullptr);

    // True when Ok wrote amount, outside tax and quantity into `fields`.
    static bool edit(EntryFields& fields, QWidget* parent = nullptr);

    const EntryFields& fields() const { return fields_; }

    QLabel* priceLabel = nullptr;
    QLineEdit* priceEdit = nullptr;
    QLabel* taxLabel = nullptr;
    QLineEdit* taxEdit = nullptr;
    QLineEdit* quantityEdit = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    EntryFields fields_;
    bool withTax_ = false;
};

} // namespace tavimo
