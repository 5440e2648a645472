// "行事・記念日の編集": a yearly or monthly event or anniversary, kept as one record with the rule
// the calendar evaluates (a month or every month, a day or an n-th weekday, first and last year).
#pragma once

// Qt first: moc reads the standard library's C++20 headers only after Qt's own.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace tavimo {

class Ledger;
struct RecordTag;

class EventDialog : public QDialog {
    Q_OBJECT
public:
    explicit EventDialog(Ledger& book, QWidget* parent = nullptr);

    // Opens on `event` (none: a new one). True when something was stored.
    static bool edit(Ledger& book, RecordTag* event, QWidget* parent);
    void load(RecordTag* event);
    RecordTag* storedEvent() const { return stored_; }

    QLabel* headingLabel = nullptr;
    QLineEdit* titleEdit = nullptr;         // 件名
    QLineEdit* memoEdit = nullptr;          // メモ
    QComboBox* monthBox = nullptr;          // 毎月, 1月 .. 12月
    QRadioButton* byDayRadio = nullptr;     // 日指定
    QRadioButton* byWeekdayRadio = nullptr; // 曜日指定
    QComboBox* dayBox = nullptr;            // 1日 .. 31日
    QComboBox* weekBox = nullptr;           // 第1 .. 第4
    QComboBox* weekdayBox = nullptr;        // 月曜日 .. 日曜日
    QLabel* summaryLabel = nullptr;
    QRadioButton* periodRadio = nullptr;    // 期間指定
    QRadioButton* firstYearRadio = nullptr; // 開始年の一年のみ
    QCheckBox* startYearCheck = nullptr;    // 開始年を指定
    QSpinBox* startYearBox = nullptr;
    QCheckBox* endYearCheck = nullptr; // 終了年を指定
    QSpinBox* endYearBox = nullptr;
    QCheckBox* countYearsCheck = nullptr; // 経過年数をカウントする
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

public slots:
    void accept() override;

private:
    void enableControls();
    void showSummary();

    Ledger& book_;
    RecordTag* event_ = nullptr;
    RecordTag* stored_ = nullptr;
    QString loadedTitle_, loadedMemo_;
    // The years the event was stored with (0: none); ticking a year again brings its year back.
    int storedStartYear_ = 0, storedEndYear_ = 0;
};

} // namespace tavimo
