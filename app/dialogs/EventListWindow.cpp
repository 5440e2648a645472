/*
 * Lists a Ledger's plans, diary entries and yearly events in three tabs. The first two are
 * filtered by a month or whole-year period held in period_. rebuild reads the current tab, sets
 * the heading, and refills that tab's table from planRows, diaryRows or eventRows. It records each
 * table row's record in rows_[tab], so selection, edit, delete and the shown toggle all map a
 * table row back through rows_. Every successful change sets changed_ and rebuilds the current
 * tab.
 */
#include "app/dialogs/EventListWindow.h"

#include "app/dialogs/DiaryDialog.h"
#include "app/dialogs/EventDialog.h"
#include "app/dialogs/PlanDialog.h"
#include "app/shell/DialogPlacement.h"
#include "app/shell/QtText.h"
#include "ledger/EventFields.h"
#include "ledger/EventOps.h"
#include "ledger/Ledger.h"
#include "ledger/PlanOps.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tavimo {

namespace {

// Column holding the 表示 check box. Clicks there toggle visibility, and double-clicks there do not
// open the editor.
constexpr int kShownColumn = 1;

// Read-only table that selects whole rows, one at a time.
QTableWidget* makeList(QWidget* parent, const char* name, const QString& accessibleName,
                       const QStringList& headers) {
    auto* list = new QTableWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setAccessibleName(accessibleName);
    list->setColumnCount(int(headers.size()));
    list->setHorizontalHeaderLabels(headers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->verticalHeader()->hide();
    list->horizontalHeader()->setStretchLastSection(true);
    return list;
}

// The accessible name drops the '&' mnemonic marker, so "新規(&N)" is read as "新規(N)".
QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    return b;
}

// Fills one row: the 1-based number in column 0, the shown check box in column 1, then the texts
// from column 2 on.
void setRow(QTableWidget* list, int row, int number, bool shown, const QStringList& texts) {
    auto* numberItem = new QTableWidgetItem(QString::number(number));
    list->setItem(row, 0, numberItem);
    auto* shownItem = new QTableWidgetItem;
    shownItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    shownItem->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
    shownItem->setData(Qt::AccessibleTextRole, QStringLiteral("表示"));
    list->setItem(row, kShownColumn, shownItem);
    for (int i = 0; i < texts.size(); ++i)
        list->setItem(row, i + 2, new QTableWidgetItem(texts[i]));
}

// Puts a single placeholder row with the message in column 3. rows_ stays empty, so that row maps
// to no record.
void showEmpty(QTableWidget* list, const QString& text) {
    list->setRowCount(1);
    list->setItem(0, 3, new QTableWidgetItem(text));
}

ListPeriod monthOf(MDate date) {
    return ListPeriod{false, date.year(), date.month()};
}

} // namespace

// The window opens on the current month.
EventListWindow::EventListWindow(Ledger& book, RecordBuffers& buffers, QWidget* parent)
    : QDialog(parent), book_(book), buffers_(buffers), period_(monthOf(MDate::today())) {
    setObjectName(QStringLiteral("EventListWindow"));
    setWindowTitle(QStringLiteral("予定・行事一覧"));
    resize(760, 480);
    auto* layout = new QVBoxLayout(this);
    auto* periods = new QHBoxLayout;
    periodLabel = new QLabel(this);
    periodLabel->setObjectName(QStringLiteral("periodLabel"));
    lastMonthButton = button(this, "lastMonthButton", QStringLiteral("先月"));
    thisMonthButton = button(this, "thisMonthButton", QStringLiteral("今月"));
    nextMonthButton = button(this, "nextMonthButton", QStringLiteral("来月"));
    thisYearButton = button(this, "thisYearButton", QStringLiteral("今年"));
    previousYearButton = button(this, "previousYearButton", QStringLiteral("前年"));
    nextYearButton = button(this, "nextYearButton", QStringLiteral("翌年"));
    periods->addWidget(periodLabel, 1);
    for (QPushButton* b : {lastMonthButton, thisMonthButton, nextMonthButton, thisYearButton,
                           previousYearButton, nextYearButton})
        periods->addWidget(b);
    layout->addLayout(periods);

    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    pages->setAccessibleName(QStringLiteral("一覧の種類"));
    pages->tabBar()->setAccessibleName(QStringLiteral("一覧の種類"));
    planList = makeList(pages, "planList", QStringLiteral("予定・休日"),
                        {QStringLiteral("番号"), QStringLiteral("表示"), QStringLiteral("日付"),
                         QStringLiteral("件名"), QStringLiteral("時間"), QStringLiteral("種類"),
                         QStringLiteral("メモ")});
    diaryList =
        makeList(pages, "diaryList", QStringLiteral("日記・メモ"),
                 {QStringLiteral("番号"), QStringLiteral("表示"), QStringLiteral("日付"),
                  QStringLiteral("日記・メモのタイトル"), QStringLiteral("天気"), QStringLiteral("--")});
    eventList = makeList(pages, "eventList", QStringLiteral("行事・記念日"),
                         {QStringLiteral("番号"), QStringLiteral("表示"), QStringLiteral("日付"),
                          QStringLiteral("件名"), QStringLiteral("開始年"), QStringLiteral("終了年"),
                          QStringLiteral("メモ")});
    pages->addTab(planList, QStringLiteral("予定・休日"));
    pages->addTab(diaryList, QStringLiteral("日記・メモ"));
    pages->addTab(eventList, QStringLiteral("行事・記念日"));
    layout->addWidget(pages, 1);

    auto* commands = new QHBoxLayout;
    newButton = button(this, "newButton", QStringLiteral("新規(&N)"));
    editButton = button(this, "editButton", QStringLiteral("編集(&E)"));
    deleteButton = button(this, "deleteButton", QStringLiteral("削除(&D)"));
    closeButton = button(this, "closeButton", QStringLiteral("Close"));
    for (QPushButton* b : {newButton, editButton, deleteButton})
        commands->addWidget(b);
    commands->addStretch(1);
    commands->addWidget(closeButton);
    layout->addLayout(commands);

    // today is captured once, so the month and this-year buttons stay relative to the day the
    // window opened.
    const MDate today = MDate::today();
    connect(lastMonthButton, &QPushButton::clicked, this,
            [this, today] { showPeriod(monthOf(today.previousMonth())); });
    connect(thisMonthButton, &QPushButton::clicked, this, [this, today] { showPeriod(monthOf(today)); });
    connect(nextMonthButton, &QPushButton::clicked, this,
            [this, today] { showPeriod(monthOf(today.nextMonth())); });
    connect(thisYearButton, &QPushButton::clicked, this, [this, today] {
        showPeriod(ListPeriod{true, today.year(), 0});
    });
    // Previous and next year step from the shown period's year and stay within
    // MDate::kFirstYear..kLastYear. From a month view they jump to the whole year before or after
    // that month's year.
    connect(previousYearButton, &QPushButton::clicked, this, [this] {
        showPeriod(ListPeriod{true, std::max(MDate::kFirstYear, period_.year - 1), 0});
    });
    connect(nextYearButton, &QPushButton::clicked, this, [this] {
        showPeriod(ListPeriod{true, std::min(MDate::kLastYear, period_.year + 1), 0});
    });
    // Moving to the plan or diary tab resets the period to this month. The event tab has no period
    // and just rebuilds.
    connect(pages, &QTabWidget::currentChanged, this, [this, today](int index) {
        if (index != Events)
            showPeriod(monthOf(today));
        else
            rebuild();
    });
    connect(newButton, &QPushButton::clicked, this, &EventListWindow::makeNew);
    connect(editButton, &QPushButton::clicked, this, &EventListWindow::editSelected);
    connect(deleteButton, &QPushButton::clicked, this, &EventListWindow::deleteSelected);
    connect(closeButton, &QPushButton::clicked, this, &EventListWindow::accept);
    for (QTableWidget* list : {planList, diaryList, eventList}) {
        connect(list, &QTableWidget::cellDoubleClicked, this, [this](int, int column) {
            if (column != kShownColumn) editSelected();
        });
        // Keeps the edit and delete buttons in step with the current row.
        connect(list, &QTableWidget::cellClicked, this, &EventListWindow::toggleShown);
        connect(list, &QTableWidget::currentCellChanged, this, &EventListWindow::enableButtons);
    }
    rebuild();
}

void EventListWindow::showPeriod(ListPeriod period) {
    period_ = period;
    rebuild();
}

// Any tab index other than Plans or Diary gives the event list.
QTableWidget* EventListWindow::shownList() const {
    return pages->currentIndex() == Plans ? planList : pages->currentIndex() == Diary ? diaryList : eventList;
}

// Builds the heading first, then refills only the table of the current tab and updates the
// buttons.
void EventListWindow::rebuild() {
    const int sheet = pages->currentIndex();
    QString label;
    const MDate today = MDate::today();
    const QString what = sheet == Plans ? QStringLiteral("予定") : QStringLiteral("日記");
    if (sheet == Events) {
        label = QStringLiteral("行事・記念日");
    } else if (!period_.wholeYear) {
        // A month period is named relative to this month when it is the previous, current or next
        // month. Otherwise it gets an explicit year and month. For example, two months ahead reads
        // "%1年%2月の" followed by the list kind.
        const MDate first = period_.first();
        label = first.sameDay(MDate::make(today.year(), today.month(), 1)) ? QStringLiteral("今月の")
                : first.sameDay(MDate::make(today.year(), today.month(), 1).previousMonth())
                    ? QStringLiteral("先月の")
                : first.sameDay(MDate::make(today.year(), today.month(), 1).nextMonth())
                    ? QStringLiteral("来月の")
                    : QStringLiteral("%1年%2月の").arg(period_.year).arg(period_.month);
        label += what;
    } else {
        label = (period_.year == today.year() ? QStringLiteral("今年の")
                                              : QStringLiteral("%1年の").arg(period_.year)) +
                what;
    }
    periodLabel->setText(label);
    // Period buttons are greyed on the event tab, whose list ignores period_.
    for (QPushButton* b : {lastMonthButton, thisMonthButton, nextMonthButton, thisYearButton,
                           previousYearButton, nextYearButton})
        b->setEnabled(sheet != Events);
    if (sheet == Plans)
        fillPlans();
    else if (sheet == Diary)
        fillDiary();
    else
        fillEvents();
    enableButtons();
}

// rows_[Plans] is rebuilt in table order so that row i maps to rows[i].record. An empty result
// returns early with rows_ empty.
void EventListWindow::fillPlans() {
    const std::vector<PlanRow> rows = planRows(book_, period_);
    rows_[Plans].clear();
    planList->clearContents();
    if (rows.empty()) return showEmpty(planList, QStringLiteral("予定・休日なし"));
    // clearContents keeps the old row count, so the count is set to match the new rows.
    planList->setRowCount(int(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        const PlanRow& r = rows[i];
        rows_[Plans].push_back(r.record);
        setRow(
            planList, int(i), int(i + 1), r.shown,
            {toQString(r.date), toQString(r.title), toQString(r.time), toQString(r.type), toQString(r.memo)});
    }
    planList->resizeColumnsToContents();
}

void EventListWindow::fillDiary() {
    const std::vector<DiaryRow> rows = diaryRows(book_, period_);
    rows_[Diary].clear();
    diaryList->clearContents();
    if (rows.empty()) return showEmpty(diaryList, QStringLiteral("日記・メモなし"));
    diaryList->setRowCount(int(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        const DiaryRow& r = rows[i];
        rows_[Diary].push_back(r.record);
        setRow(diaryList, int(i), int(i + 1), r.shown,
               {toQString(r.date), toQString(r.title), toQString(r.weather)});
    }
    diaryList->resizeColumnsToContents();
}

void EventListWindow::fillEvents() {
    const std::vector<EventRow> rows = eventRows(book_);
    rows_[Events].clear();
    eventList->clearContents();
    if (rows.empty()) return showEmpty(eventList, QStringLiteral("行事・記念日なし"));
    eventList->setRowCount(int(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        const EventRow& r = rows[i];
        rows_[Events].push_back(r.record);
        setRow(eventList, int(i), int(i + 1), r.shown,
               {toQString(r.date), toQString(r.title), toQString(r.firstYear), toQString(r.lastYear),
                toQString(r.memo)});
    }
    eventList->resizeColumnsToContents();
}

// The bounds check returns null for no selection and for the placeholder row.
RecordTag* EventListWindow::selectedRecord() const {
    const int sheet = pages->currentIndex();
    const int row = shownList()->currentRow();
    return row >= 0 && size_t(row) < rows_[sheet].size() ? rows_[sheet][size_t(row)] : nullptr;
}

void EventListWindow::enableButtons() {
    RecordTag* record = selectedRecord();
    // Every listed record can be edited, including the ones that cannot be deleted.
    editButton->setEnabled(record != nullptr);
    // The built-in events stay.
    deleteButton->setEnabled(record && record->kind > kEventSeasonal);
}

// A new plan starts on the selected record's date or the first day of the period. A new diary
// entry starts on today, and a new event starts blank.
void EventListWindow::makeNew() {
    bool stored = false;
    switch (pages->currentIndex()) {
    case Plans: {
        RecordTag* record = selectedRecord();
        const MDate date = record ? readEvent(book_, record).date.dateOnly() : period_.first();
        stored = PlanDialog::edit(book_, buffers_, nullptr, date, this);
        break;
    }
    case Diary: {
        PlacedDialog<DiaryDialog> dialog(book_, this);
        stored = dialog.edit(MDate::today());
        break;
    }
    default:
        stored = EventDialog::edit(book_, nullptr, this);
    }
    if (stored) {
        changed_ = true;
        rebuild();
    }
}

// The selected record's date goes to the plan and diary editors. The event editor reads its own
// dates.
void EventListWindow::editSelected() {
    RecordTag* record = selectedRecord();
    if (!record) return;
    bool stored = false;
    const MDate date = readEvent(book_, record).date.dateOnly();
    switch (pages->currentIndex()) {
    case Plans:
        stored = PlanDialog::edit(book_, buffers_, record, date, this);
        break;
    case Diary: {
        PlacedDialog<DiaryDialog> dialog(book_, this);
        stored = dialog.edit(date, record);
        break;
    }
    default:
        stored = EventDialog::edit(book_, record, this);
    }
    if (stored) {
        changed_ = true;
        rebuild();
    }
}

void EventListWindow::deleteSelected() {
    RecordTag* record = selectedRecord();
    // The same kind rule as enableButtons is checked again here, so the guard does not depend on
    // the button state.
    if (!record || record->kind <= kEventSeasonal) return;
    if (!deleteEventWithUndo(book_, buffers_, record)) return;
    changed_ = true;
    rebuild();
}

// Ignores clicks outside the shown column and on the placeholder row.
void EventListWindow::toggleShown(int row, int column) {
    const int sheet = pages->currentIndex();
    if (column != kShownColumn || row < 0 || size_t(row) >= rows_[sheet].size()) return;
    toggleEventShown(book_, rows_[sheet][size_t(row)]);
    changed_ = true;
    rebuild();
    // The rebuild resets the table, so the clicked cell is made current again to keep the
    // selection on the same row.
    shownList()->setCurrentCell(row, column);
}

} // namespace tavimo
