// "口座残高一覧": the balances of the accounts in use and of the account groups today, with the
// change within the accounting month; read only.
#pragma once

// Qt first: moc reads the standard library's C++20 headers only after Qt's own.
#include <QDialog>

#include "foundation/DateValue.h"

class QPushButton;
class QTableWidget;

namespace tavimo {

class Ledger;

class AccountBalancesWindow : public QDialog {
    Q_OBJECT
public:
    AccountBalancesWindow(Ledger& book, MDate today, QWidget* parent = nullptr);

    QTableWidget* balanceTable = nullptr;
    QPushButton* closeButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace tavimo
