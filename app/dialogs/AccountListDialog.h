// "口座の管理": the book's accounts in their list order, with their visibility; moving,
// creating, editing, deleting accounts and moving all data of one account to another.
#pragma once

// Qt first: moc reads the standard library's C++20 headers only after Qt's own.
#include <QDialog>

#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace tavimo {

class Ledger;
struct RecordTag;

class AccountListDialog : public QDialog {
    Q_OBJECT
public:
    AccountListDialog(Ledger& book, QWidget* parent = nullptr);

    // The accounts in the rows' order.
    const std::vector<RecordTag*>& rows() const { return rows_; }

    QTableWidget* accountTable = nullptr;
    QPushButton* upButton = nullptr;
    QPushButton* downButton = nullptr;
    QPushButton* resetButton = nullptr;
    QPushButton* newButton = nullptr;
    QPushButton* editButton = nullptr;
    QPushButton* deleteButton = nullptr;
    QPushButton* moveDataButton = nullptr;
    QPushButton* closeButton = nullptr;
    QPushButton* helpButton = nullptr;
    QLabel* noteLabel = nullptr;

    void done(int result) override;

signals:
    void helpRequested(const QString& page);

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void moveUp();
    void moveDown();
    void resetOrder();
    void createAccount();
    void editAccount();
    void deleteAccount();
    void moveData();
    void itemChanged(QTableWidgetItem* item);

private:
    void reload(int selectRow);
    void fillRow(int row);
    void moveSelected(bool up);
    void storeOrder();
    RecordTag* selected() const;

    Ledger& book_;
    std::vector<RecordTag*> rows_;
    bool orderChanged_ = false;
    bool filling_ = false;
};

} // namespace tavimo
