// "予算の設定": the budgets of one financial year, categories by months. Budgets typed on a
// sub-category add up into the rows above it; tool buttons copy months, add the year's fixed
// charges and clear the year.
#pragma once

// Qt first: moc reads the standard library's C++20 headers only after Qt's own.
#include "app/pages/PageFrame.h"

#include "ledger/BudgetGrid.h"

#include <set>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tavimo {

class PageHost;

class BudgetPage : public PageFrame {
    Q_OBJECT
public:
    explicit BudgetPage(PageHost& host, QWidget* parent = nullptr);

    void refresh() override;
    void clear() override;
    bool finishEdits() override;
    // The financial year.
    int dateUnit() const override;

    const BudgetGrid& grid() const { return grid_; }
    // The cell's edit field is open.
    bool editing() const;

    QPushButton* copyFirstMonthButton = nullptr;
    QPushButton* copyNextMonthButton = nullptr;
    QPushButton* addFixedChargesButton = nullptr;
    QPushButton* clearYearButton = nullptr;
    QPushButton* fixedChargesButton = nullptr;
    QPushButton* collapseButton = nullptr;
    QTableWidget* budgetGrid = nullptr;
    QLineEdit* budgetEdit = nullptr;
    QLabel* budgetLabel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void copyFirstMonth();
    void copyToNextMonth();
    void addFixedCharges();
    void clearYear();
    void editFixedCharges();
    void collapseAll();
    void cellClicked(int row, int column);

private:
    // Rebuilds the rows and fills the values, keeping the selected cell.
    void rebuild();
    void fill();
    void sizeColumns();
    bool isCategoryRow(int row) const;
    bool isMonthCell(int row, int column) const;
    void toggleExpanded(int row);
    void openEdit(int row, int column);
    // Reads and stores the field; false (after the message) when the text was refused.
    bool commitEdit();
    void closeEdit();
    // Commits and opens the field on the neighbouring cell.
    void moveEdit(int rowStep, int columnStep);
    void setEditActionsEnabled(bool enabled);
    bool ask(const QString& question);
    // After a change: the window is told and the values are filled again.
    void changed();

    PageHost& host_;
    BudgetGrid grid_;
    std::set<int32_t> expanded_;
    int editRow_ = -1, editColumn_ = -1;
    bool editChanged_ = false;
    bool committing_ = false;
};

} // namespace tavimo
