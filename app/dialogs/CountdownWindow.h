// "カウントダウンToday": the plans marked for count-down with the days left or passed. Checked
// rows lose their mark when the window closes; a double click goes to the plan's day.
#pragma once

// Qt first: moc reads the standard library's C++20 headers only after Qt's own.
#include <QDialog>

#include "foundation/DateValue.h"
#include "ledger/EventLists.h"

#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

namespace tavimo {

class Ledger;

class CountdownWindow : public QDialog {
    Q_OBJECT
public:
    CountdownWindow(Ledger& book, MDate today, QWidget* parent = nullptr);

    // The day chosen by a double click; none when the window closed otherwise.
    MDate chosenDate() const { return chosen_; }
    bool changedBook() const { return changed_; }

    QTableWidget* planList = nullptr;
    QLabel* noteLabel = nullptr;        // ↑チェックした予定は…
    QLabel* emptyLabel = nullptr;       // カウントダウンイベントはありません。
    QPushButton* closeButton = nullptr; // 閉じる

private:
    void closeAndClear();
    void showNote();

    Ledger& book_;
    std::vector<CountdownRow> rows_;
    MDate chosen_;
    bool changed_ = false;
};

} // namespace tavimo
