// "予定・行事一覧": the plans and days off, the diary notes and the events of the book as lists,
// by month or year; from it they are made, edited, deleted and hidden from the calendar.
#pragma once

// Qt first: moc reads the standard library's C++20 headers only after Qt's own.
#include <QDialog>

#include "ledger/EventLists.h"

#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;
class QTabWidget;

namespace tavimo {

class Ledger;
class RecordBuffers;
struct RecordTag;

class EventListWindow : public QDialog {
    Q_OBJECT
public:
    enum Sheet { Plans = 0, Diary = 1, Events = 2 };

    EventListWindow(Ledger& book, RecordBuffers& buffers, QWidget* parent = nullptr);

    // True when something in the book changed.
    bool changedBook() const { return changed_; }
    const ListPeriod& period() const { return period_; }
    void showPeriod(ListPeriod period);
    // The record of the selected row of the shown page, or none.
    RecordTag* selectedRecord() const;

    QTabWidget* pages = nullptr;
    QTableWidget* planList = nullptr;
    QTableWidget* diaryList = nullptr;
    QTableWidget* eventList = nullptr;
    QLabel* periodLabel = nullptr;
    QPushButton* lastMonthButton = nullptr;    // 先月
    QPushButton* thisMonthButton = nullptr;    // 今月
    QPushButton* nextMonthButton = nullptr;    // 来月
    QPushButton* thisYearButton = nullptr;     // 今年
    QPushButton* previousYearButton = nullptr; // 前年
    QPushButton* nextYearButton = nullptr;     // 翌年
    QPushButton* newButton = nullptr;          // 新規
    QPushButton* editButton = nullptr;         // 編集
    QPushButton* deleteButton = nullptr;       // 削除
    QPushButton* closeButton = nullptr;

private:
    void rebuild();
    void fillPlans();
    void fillDiary();
    void fillEvents();
    QTableWidget* shownList() const;
    void makeNew();
    void editSelected();
    void deleteSelected();
    void toggleShown(int row, int column);
    void enableButtons();

    Ledger& book_;
    RecordBuffers& buffers_;
    ListPeriod period_;
    std::vector<RecordTag*> rows_[3];
    bool changed_ = false;
};

} // namespace tavimo
