// "口座の編集": a new account or an existing one: kind, name, initial balance, and for a credit
// card its repayment terms and paying account.
#pragma once

// Qt first: moc reads the standard library's C++20 headers only after Qt's own.
#include <QDialog>

#include <vector>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace tavimo {

class GoodsNode;
class Ledger;
struct RecordTag;

class AccountEditorDialog : public QDialog {
    Q_OBJECT
public:
    // `account` none: a new account.
    AccountEditorDialog(Ledger& book, RecordTag* account, QWidget* parent = nullptr);

    // After OK: the account that now stands for the one edited (or the new one).
    RecordTag* account() const { return account_; }

    QComboBox* typeBox = nullptr;
    QComboBox* kindBox = nullptr;
    QLineEdit* nameEdit = nullptr;
    QLineEdit* balanceEdit = nullptr;
    QGroupBox* termsGroup = nullptr;
    QComboBox* payerBox = nullptr;
    QComboBox* closingDayBox = nullptr;
    QComboBox* paymentMonthBox = nullptr;
    QComboBox* paymentDayBox = nullptr;
    QComboBox* holidayMoveBox = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void typeChanged(int index);
    void kindChosen(int index);

private:
    void load();

    Ledger& book_;
    RecordTag* account_;
    std::vector<RecordTag*> payers_;
    std::vector<GoodsNode*> typeGoods_;
    bool loading_ = false;
};

} // namespace tavimo
