// "カレンダー": one month in weeks of four lines (the day line and three plan lines) with the
// month memo, or six months side by side with a row per day. Selecting a day makes it the book's
// current date; plans are typed into the cells, dragged to other days, and edited, removed,
// copied and pasted through the window's edit commands.
#pragma once

// Qt first: moc reads the standard library's C++20 headers only after Qt's own.
#include "app/pages/EditableList.h"
#include "app/pages/PageFrame.h"

#include "ledger/CalendarMonth.h"

#include <optional>

class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;
class QToolButton;

namespace tavimo {

class PageHost;
class BookSession;

class CalendarPage : public PageFrame, public EditableList {
    Q_OBJECT
public:
    enum class Layout { Month, SixMonths };

    CalendarPage(PageHost& host, QWidget* parent = nullptr);

    void refresh() override;
    void clear() override;
    bool finishEdits() override;
    // The month, or the half-year of the six-month layout.
    int dateUnit() const override;

    // EditableList
    Kind listKind() const override { return Kind::Calendar; }
    QWidget* listWidget() override;
    RecordTag* currentEvent() const override;
    void rebuildAfterEdit(RecordTag* selected) override;
    bool editSelection() override;
    bool removeSelection() override;
    bool copySelection() override;
    bool pasteSelection() override;

    Layout layout() const { return layout_; }
    void setLayout(Layout layout);
    // The day under the selected cell; none on the label and the memo.
    const CalendarDay* selectedDay() const;
    // Line 0 (the day line) to 3 of the selected cell in the month layout.
    int selectedLine() const;
    const MonthCalendar& month() const { return month_; }
    const SixMonthCalendar& sixMonths() const { return sixMonths_; }
    // The memo row's week (5 at start, 3 when enlarged twice).
    int memoWeek() const { return memoWeek_; }
    // Opens the in-cell editor on the selected plan line (month) or text column (six months).
    void openCellEditor();
    // The diary of the selected day in its dialog; nothing without a selected day.
    void editDiary();
    // Where the weather mark of the cell's day stands (empty when it shows none).
    QRect weatherMarkRect(int row, int column) const;
    // The diary a click on its weather mark armed: the tooltip shows it, a double click opens it.
    RecordTag* armedDiary() const { return armedDiary_; }

    QToolButton* monthButton = nullptr;      // 月間
    QToolButton* sixMonthButton = nullptr;   // 6ヶ月
    QToolButton* continuousButton = nullptr; // 連続追加
    QToolButton* editButton = nullptr;
    QToolButton* newButton = nullptr;
    QToolButton* removeButton = nullptr;
    // The window's commands: count-down, the plan list, the diary and the book's settings.
    QToolButton* countdownButton = nullptr;
    QToolButton* eventListButton = nullptr;
    QToolButton* diaryButton = nullptr;
    QToolButton* settingsButton = nullptr;
    QToolButton* memoUpButton = nullptr;   // 月メモ画面拡大
    QToolButton* memoDownButton = nullptr; // 月メモ画面縮小
    QTableWidget* grid = nullptr;
    QPlainTextEdit* memoEdit = nullptr;
    QLineEdit* cellEditor = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    BookSession* book() const;
    void rebuild();
    void buildMonth();
    void buildSixMonths();
    void fillMonthCell(int week, int column);
    void placeMemo();
    void sizeRows();
    void selectDate(MDate date, int line);
    void selectionMoved();
    void commitMemo();
    void loadMemo();
    void commitCellEditor();
    void closeCellEditor();
    void changed();
    void showPopup(const QPoint& at);
    void createPlan();
    // A tool button that runs the window's command `actionName` and follows its enabling.
    QToolButton* commandButton(const char* actionName, const QString& caption);
    void editEvent(RecordTag* event);
    bool dropOn(int row, int column);
    QString tooltipAt(int row, int column) const;
    const CalendarDay* dayAt(int row, int column) const;
    void enableButtons();

    PageHost& host_;
    QHBoxLayout* toolBar_ = nullptr;
    Layout layout_ = Layout::Month;
    MonthCalendar month_;
    SixMonthCalendar sixMonths_;
    int memoWeek_ = MonthCalendar::kWeeks - 1;
    int memoYear_ = 0, memoMonth_ = 0;
    bool memoLoaded_ = false;
    bool memoChanged_ = false;
    bool building_ = false;
    bool movingDate_ = false;
    // The cell editor: the plan it edits (none: a new plan) and its day.
    RecordTag* editedPlan_ = nullptr;
    MDate editedDay_;
    // A drag from a plan or user's day off.
    RecordTag* dragged_ = nullptr;
    RecordTag* armedDiary_ = nullptr;
    QPoint pressAt_;
};

} // namespace tavimo
