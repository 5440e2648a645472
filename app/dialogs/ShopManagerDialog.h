// "お店の管理": shop groups and shops with their use over a period; sorting and moving them sets
// the stored order, and the selection list makes and edits them.
#pragma once

// Qt first: moc reads the standard library's C++20 headers only after Qt's own.
#include <QDialog>

#include "foundation/DateValue.h"
#include "ledger/ShopUsage.h"

#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace tavimo {

class Ledger;

class ShopManagerDialog : public QDialog {
    Q_OBJECT
public:
    ShopManagerDialog(Ledger& book, MDate today, QWidget* parent = nullptr);

    const std::vector<ShopUsageRow>& rows() const { return rows_; }

    QComboBox* periodBox = nullptr;
    QTableWidget* shopTable = nullptr;
    QLabel* noteLabel = nullptr;
    QPushButton* byAmountButton = nullptr;
    QPushButton* byCountButton = nullptr;
    QPushButton* upButton = nullptr;
    QPushButton* downButton = nullptr;
    QPushButton* editShopsButton = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void reload();
    void sortByAmount();
    void sortByCount();
    void moveUp();
    void moveDown();
    void editShops();

private:
    void fill(int selectRow);
    void moveSelected(bool up);

    Ledger& book_;
    MDate today_;
    std::vector<ShopUsageRow> rows_;
};

} // namespace tavimo
