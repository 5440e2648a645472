// "固定費の管理": the fixed-charge templates of the book, their applied and automatic-entry
// marks toggled in the list, made and edited in the entry editor, deleted after a question.
// Changes are made to the book as they happen.
#pragma once

// Qt first: moc reads the standard library's C++20 headers only after Qt's own.
#include <QDialog>

#include "ledger/FixedChargeList.h"

#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

namespace tavimo {

class BookSession;

class FixedChargesDialog : public QDialog {
    Q_OBJECT
public:
    FixedChargesDialog(BookSession& book, QWidget* parent = nullptr);

    // Opens the dialog modally; true when the book was changed.
    static bool manage(BookSession& book, QWidget* parent);

    const std::vector<FixedChargeRow>& rows() const { return rows_; }
    bool bookChanged() const { return changed_; }

    QTableWidget* chargeList = nullptr;
    QPushButton* newButton = nullptr;
    QPushButton* editButton = nullptr;
    QPushButton* deleteButton = nullptr;
    QLabel* noteLabel = nullptr;
    QLabel* helpLink = nullptr;
    QPushButton* closeButton = nullptr;

signals:
    void helpRequested(const QString& key);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void createCharge();
    void editCharge();
    void deleteCharge();
    void cellClicked(int row, int column);

private:
    void fill(int selectRow);
    void enableButtons();
    int selectedIndex() const;
    void toggle(int row, int column);
    void openEditor(int index);

    BookSession& book_;
    std::vector<FixedChargeRow> rows_;
    bool changed_ = false;
};

} // namespace tavimo
