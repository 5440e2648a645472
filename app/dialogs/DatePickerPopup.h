// The date picker: a borderless pop-up under a button with a month grid, the days of the month
// (the book's days off marked) and a year grid. One picker serves the whole program; each
// opening names what is done with the chosen date.
#pragma once

#include "foundation/DateValue.h"
#include "ledger/MonthGrid.h"

#include <QFrame>

#include <functional>

class QPushButton;
class QStackedWidget;
class QTableWidget;

namespace tavimo {

class Ledger;

class DatePickerPopup : public QFrame {
    Q_OBJECT
public:
    // Opening modes: 12 chooses a year only; any other value (0 counts as 30) a day.
    static constexpr int kYearMode = 12;
    static constexpr int kDayMode = 30;

    explicit DatePickerPopup(QWidget* parent = nullptr);

    // The program's picker, made on first use as a pop-up of `owner`'s window.
    static DatePickerPopup* shared(QWidget* owner);

    // Shows the picker under `anchor` (above it when it would come within 32 pixels of the
    // screen's bottom), left-aligned with it or centred under it, on `date`. Days off come from
    // `book` (none: weekdays only) and the week starts as the book says. When opened
    // left-aligned a click on a day confirms at once. `chosen` gets the confirmed date.
    void open(QWidget* anchor, MDate date, Ledger* book, int mode = kDayMode, bool leftAligned = false,
              std::function<void(MDate)> chosen = {});

    MDate date() const { return date_; }
    int mode() const { return mode_; }
    bool yearGridShown() const;
    const MonthGrid& shownMonth() const { return month_; }

    QPushButton* previousYearButton = nullptr; // 前年
    QPushButton* yearButton = nullptr;
    QPushButton* nextYearButton = nullptr; // 翌年
    QTableWidget* monthGrid = nullptr;     // 1月 ... 12月
    QTableWidget* dayGrid = nullptr;
    QTableWidget* yearGrid = nullptr;
    QPushButton* todayButton = nullptr; // 今日へ
    QPushButton* okButton = nullptr;

signals:
    void confirmed(MDate date);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setDate(MDate date);
    void refresh();
    void fillDays();
    void fillYears();
    void showYearGrid(bool shown);
    void stepYears(int direction);
    void takeYear(int row, int column);
    void confirm();
    void place(QWidget* anchor, bool leftAligned);

    MDate date_;
    Ledger* book_ = nullptr;
    int mode_ = kDayMode;
    bool clickConfirms_ = false;
    bool refreshing_ = false;
    MonthGrid month_;
    QStackedWidget* pages_ = nullptr;
    std::function<void(MDate)> chosen_;
};

} // namespace tavimo
