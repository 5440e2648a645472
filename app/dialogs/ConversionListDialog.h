// "品名変換リストの一覧": the goods conversion rules in the order they are applied.
#pragma once

// Qt first: moc reads the standard library's C++20 headers only after Qt's own.
#include <QDialog>

#include "ledger/ConversionRuleOps.h"

#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

namespace tavimo {

class Ledger;

class ConversionListDialog : public QDialog {
    Q_OBJECT
public:
    explicit ConversionListDialog(Ledger& book, QWidget* parent = nullptr);

    QTableWidget* ruleTable = nullptr;
    QLabel* noteLabel = nullptr;
    QPushButton* newButton = nullptr;
    QPushButton* editButton = nullptr;
    QPushButton* deleteButton = nullptr;
    QPushButton* upButton = nullptr;
    QPushButton* downButton = nullptr;
    QPushButton* closeButton = nullptr;

    // Opens the rule editor on the rule (none: a new rule); the list follows.
    void editRule(RecordTag* rule);

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void makeNew();
    void editSelected();
    void deleteSelected();
    void moveUp();
    void moveDown();
    void cellClicked(int row, int column);

private:
    void fill(RecordTag* select);
    RecordTag* selectedRule() const;
    void moveSelected(bool up);

    Ledger& book_;
    std::vector<ConversionListRow> rows_;
};

} // namespace tavimo
