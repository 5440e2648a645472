// "予定・休日の編集": a plan or the user's day off on one day or a span of days, or repeated by a
// rule over a period (one plan per day, all of one series).
#pragma once

// Qt first: moc reads the standard library's C++20 headers only after Qt's own.
#include <QDialog>

#include "foundation/DateValue.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace tavimo {

class Ledger;
class RecordBuffers;
struct RecordTag;

class PlanDialog : public QDialog {
    Q_OBJECT
public:
    PlanDialog(Ledger& book, RecordBuffers& buffers, QWidget* parent = nullptr);

    // Opens on `plan` (none: a new plan on `date`, or today). True when something was stored or
    // deleted.
    static bool edit(Ledger& book, RecordBuffers& buffers, RecordTag* plan, MDate date, QWidget* parent);
    void load(RecordTag* plan, MDate date);
    // The plan stored last (the first of a series).
    RecordTag* storedPlan() const { return stored_; }

    QLabel* headingLabel = nullptr;
    QLineEdit* titleEdit = nullptr; // 件名
    QLineEdit* memoEdit = nullptr;  // メモ
    QTabWidget* tabs = nullptr;
    // 一日または数日の予定
    QPushButton* startButton = nullptr;
    QCheckBox* multiDayCheck = nullptr; // 複数日
    QPushButton* endButton = nullptr;
    QLabel* fromLabel = nullptr; // から
    QLabel* toLabel = nullptr;   // まで
    // 定期的な予定
    QRadioButton* thisYearRadio = nullptr; // 今年(今年度)のみ
    QRadioButton* periodRadio = nullptr;   // 期間指定
    QPushButton* periodStartButton = nullptr;
    QPushButton* periodEndButton = nullptr;
    QRadioButton* byWeekdayRadio = nullptr; // 曜日指定
    QRadioButton* byDayRadio = nullptr;     // 日指定
    QComboBox* monthBox = nullptr;
    QComboBox* weekBox = nullptr;
    QComboBox* weekdayBox = nullptr;
    QComboBox* dayBox = nullptr;
    QLabel* summaryLabel = nullptr;
    // Both pages
    QCheckBox* timeCheck = nullptr; // 時刻指定
    QComboBox* startHourBox = nullptr;
    QComboBox* startMinuteBox = nullptr;
    QComboBox* endHourBox = nullptr;
    QComboBox* endMinuteBox = nullptr;
    QCheckBox* holidayCheck = nullptr;   // 休日として登録
    QCheckBox* countdownCheck = nullptr; // この予定をカウントダウン
    QPushButton* deleteButton = nullptr; // 削除
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

public slots:
    void accept() override;

private:
    void enableControls();
    void showSummary();
    void chooseDate(QPushButton* button, MDate& date);
    void showDates();
    bool storeOneDay();
    bool storeRepeated();
    void deletePlan();
    int startTime() const;
    int endTime() const;

    Ledger& book_;
    RecordBuffers& buffers_;
    RecordTag* plan_ = nullptr;
    RecordTag* stored_ = nullptr;
    MDate start_, end_, periodStart_, periodEnd_;
    QString loadedTitle_, loadedMemo_;
    bool deleted_ = false;
};

} // namespace tavimo
