// "口座の付替え": chooses the account whose data all go to another account.
#pragma once

// Qt first: moc reads the standard library's C++20 headers only after Qt's own.
#include <QDialog>

#include <vector>

class QComboBox;
class QPushButton;

namespace tavimo {

class Ledger;
struct RecordTag;

class AccountMoveDialog : public QDialog {
    Q_OBJECT
public:
    AccountMoveDialog(Ledger& book, RecordTag* source, QWidget* parent = nullptr);

    RecordTag* source() const;
    RecordTag* destination() const;

    QComboBox* sourceBox = nullptr;
    QComboBox* destinationBox = nullptr;
    QPushButton* setButton = nullptr;
    QPushButton* cancelButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    RecordTag* chosen(const QComboBox* box) const;

    std::vector<RecordTag*> accounts_;
};

} // namespace tavimo
