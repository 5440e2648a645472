// "口座残高の設定": today's balance of each account, asked on a new book and later from the
// settings menu, so that the first purchases start from the money really there. Each balance
// given is booked as a balance adjustment of today; an empty field leaves its account alone.
#pragma once

#include <QDialog>

#include <vector>

class QLineEdit;
class QPushButton;

namespace tavimo {

class Ledger;
struct RecordTag;

class OpeningBalancesDialog : public QDialog {
    Q_OBJECT
public:
    explicit OpeningBalancesDialog(Ledger& book, QWidget* parent = nullptr);

    // The field of each account in use, in the order of the accounts.
    std::vector<QLineEdit*> balanceEdits;
    QPushButton* setButton = nullptr;
    QPushButton* skipButton = nullptr;
    // The number of adjustments booked by the set button.
    int booked() const { return booked_; }

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    Ledger& book_;
    std::vector<RecordTag*> accounts_;
    int booked_ = 0;
};

} // namespace tavimo
