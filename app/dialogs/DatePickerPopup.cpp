/*
 * Builds and drives the program's one date picker: a header of year buttons, a stacked area
 * showing either the month and day grids or a 3×3 year grid, and a footer with 今日へ and OK. Every
 * change of date goes through setDate, which stores the day and calls refresh. Refresh rewrites
 * the year caption, the month cell, the day grid and the year grid while refreshing_ is set, so
 * the grids' currentCellChanged handlers ignore cursor moves it makes itself. Open sets the book,
 * mode, click behaviour and callback, and hideEvent drops the book and callback again. Confirm
 * hides the pop-up, then hands the date to the callback and to the confirmed signal.
 */
#include "app/dialogs/DatePickerPopup.h"

#include "app/shell/QtText.h"
#include "foundation/DateFormat.h"
#include "ledger/BookSettings.h"
#include "ledger/Ledger.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tavimo {

namespace {
// Six rows of seven give 42 cells; fillDays blanks every cell before the first day and after the
// last.
constexpr int kDayRows = 6;
constexpr int kCellWidth = 34, kCellHeight = 24;
// fillDays also draws days off in the Sunday colour.
const QColor kSundayColour(0xD0, 0x10, 0x10);
const QColor kSaturdayColour(0x10, 0x30, 0xD0);

// QPointer turns null when the picker is destroyed, for instance with its owner window, so
// shared() builds a new one instead of returning a dangling pointer.
QPointer<DatePickerPopup> sharedPicker;

// Every grid is read-only, headerless, single-selection and without scroll bars, with fixed cell
// sizes. Each cell gets a centred empty item here, so callers can set text on item(r, c) without a
// null check. Tab key navigation is off, so Tab leaves the grid instead of moving between cells.
QTableWidget* makeGrid(QWidget* parent, int rows, int columns, const char* name,
                       const QString& accessibleName, int cellHeight) {
    auto* grid = new QTableWidget(rows, columns, parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setAccessibleName(accessibleName);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setShowGrid(false);
    grid->setTabKeyNavigation(false);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->horizontalHeader()->setDefaultSectionSize(kCellWidth);
    grid->horizontalHeader()->setMinimumSectionSize(8);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setMinimumSectionSize(8);
    // The year grid passes 0 here; its row heights are set after it is built.
    grid->verticalHeader()->setDefaultSectionSize(cellHeight);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignCenter);
            grid->setItem(r, c, item);
        }
    return grid;
}

// A grid exactly as large as its cells.
void fitGrid(QTableWidget* grid) {
    // Frame on both sides plus every column width and row height; for example 7 columns of 34 with
    // a 1-pixel frame give 240.
    int width = 2 * grid->frameWidth(), height = 2 * grid->frameWidth();
    for (int c = 0; c < grid->columnCount(); ++c)
        width += grid->columnWidth(c);
    for (int r = 0; r < grid->rowCount(); ++r)
        height += grid->rowHeight(r);
    if (grid->horizontalHeader()->isVisible()) height += grid->horizontalHeader()->height();
    grid->setFixedSize(width, height);
}
} // namespace

DatePickerPopup* DatePickerPopup::shared(QWidget* owner) {
    // The parent is the owner's top-level window, so the picker lives as long as that window. A
    // null owner gives a parentless picker, and later calls ignore `owner` while the first picker
    // still exists.
    if (!sharedPicker) sharedPicker = new DatePickerPopup(owner ? owner->window() : nullptr);
    return sharedPicker;
}

// Qt::Popup makes a top-level pop-up that Qt closes on a click outside it.
DatePickerPopup::DatePickerPopup(QWidget* parent) : QFrame(parent, Qt::Popup) {
    setObjectName(QStringLiteral("DatePickerPopup"));
    setAccessibleName(QStringLiteral("日付の選択"));
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);

    auto button = [this](const QString& caption, const char* name) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAccessibleName(caption);
        // With autoDefault off no button takes Return on its own; keyPressEvent decides what
        // Return does.
        b->setAutoDefault(false);
        return b;
    };
    previousYearButton = button(QStringLiteral("前年"), "previousYearButton");
    yearButton = button(QString(), "yearButton");
    yearButton->setToolTip(QStringLiteral("年の一覧を表示します。"));
    nextYearButton = button(QStringLiteral("翌年"), "nextYearButton");
    todayButton = button(QStringLiteral("今日へ"), "todayButton");
    okButton = button(QStringLiteral("OK"), "okButton");

    // Month m, counted from 0, sits at row m/6 and column m%6; for example 7月 (m = 6) is at row 1,
    // column 0.
    monthGrid = makeGrid(this, 2, 6, "monthGrid", QStringLiteral("月"), kCellHeight);
    for (int m = 0; m < 12; ++m)
        monthGrid->item(m / 6, m % 6)->setText(QStringLiteral("%1月").arg(m + 1));
    for (int c = 0; c < 6; ++c)
        monthGrid->setColumnWidth(c, kCellWidth * 7 / 6);
    fitGrid(monthGrid);

    dayGrid = makeGrid(this, kDayRows, 7, "dayGrid", QStringLiteral("日付"), kCellHeight);
    dayGrid->horizontalHeader()->show();
    dayGrid->horizontalHeader()->setSectionsClickable(false);
    for (int c = 0; c < 7; ++c)
        dayGrid->setHorizontalHeaderItem(c, new QTableWidgetItem);
    fitGrid(dayGrid);

    yearGrid = makeGrid(this, 3, 3, "yearGrid", QStringLiteral("年"), 0);
    // The year page is as tall as the calendar page: the month grid, the day grid and the 4-pixel
    // spacing between them, split over three rows after the frame. Its columns split the day
    // grid's width in three.
    const int calendarHeight = monthGrid->height() + dayGrid->height() + 4;
    for (int r = 0; r < 3; ++r)
        yearGrid->setRowHeight(r, (calendarHeight - 2 * yearGrid->frameWidth()) / 3);
    for (int c = 0; c < 3; ++c)
        yearGrid->setColumnWidth(c, (dayGrid->width() - 2 * yearGrid->frameWidth()) / 3);
    fitGrid(yearGrid);

    auto* header = new QHBoxLayout;
    header->setSpacing(2);
    header->addWidget(previousYearButton);
    header->addWidget(yearButton, 1);
    header->addWidget(nextYearButton);
    auto* calendarPage = new QWidget(this);
    auto* calendar = new QVBoxLayout(calendarPage);
    calendar->setContentsMargins(0, 0, 0, 0);
    calendar->setSpacing(4);
    calendar->addWidget(monthGrid, 0, Qt::AlignHCenter);
    calendar->addWidget(dayGrid, 0, Qt::AlignHCenter);
    // Page 0 is the calendar and page 1 the year grid; open, showYearGrid and yearGridShown all
    // depend on these indices.
    pages_ = new QStackedWidget(this);
    pages_->addWidget(calendarPage);
    pages_->addWidget(yearGrid);
    auto* footer = new QHBoxLayout;
    footer->addWidget(todayButton);
    footer->addStretch(1);
    footer->addWidget(okButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    layout->addLayout(header);
    layout->addWidget(pages_);
    layout->addLayout(footer);

    setTabOrder(previousYearButton, yearButton);
    setTabOrder(yearButton, nextYearButton);
    setTabOrder(nextYearButton, monthGrid);
    setTabOrder(monthGrid, dayGrid);
    setTabOrder(dayGrid, yearGrid);
    setTabOrder(yearGrid, todayButton);
    setTabOrder(todayButton, okButton);

    connect(previousYearButton, &QPushButton::clicked, this, [this] { stepYears(-1); });
    connect(nextYearButton, &QPushButton::clicked, this, [this] { stepYears(1); });
    connect(yearButton, &QPushButton::clicked, this, [this] { showYearGrid(!yearGridShown()); });
    connect(todayButton, &QPushButton::clicked, this, [this] { setDate(MDate::today()); });
    connect(okButton, &QPushButton::clicked, this, &DatePickerPopup::confirm);
    // Without the refreshing_ guard, refresh's own setCurrentCell would re-enter setDate. A
    // negative row or column comes when the current cell is cleared. The cell maps to month row *
    // 6 + column + 1.
    connect(monthGrid, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        if (refreshing_ || row < 0 || column < 0) return;
        setDate(dateInMonth(date_, row * 6 + column + 1));
    });
    connect(monthGrid, &QTableWidget::cellDoubleClicked, this, [this] { confirm(); });
    connect(dayGrid, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        if (refreshing_ || row < 0 || column < 0) return;
        // For example, with 3 leading blanks the cell at row 0, column 5 is day 0 * 7 + 5 - 3 + 1
        // = 3. Cells outside 1..length are blanks.
        const int day = row * 7 + column - month_.leadingBlanks + 1;
        if (day >= 1 && day <= int(month_.days.size()))
            setDate(date_.withDayField(day));
        else
            refresh(); // a blank cell: the cursor goes back to the day
    });
    // A single click confirms only when the picker was opened left-aligned. Clicks on blank cells
    // are ignored. Qt moves the current cell on the press, so date_ already holds the clicked day
    // when confirm runs.
    connect(dayGrid, &QTableWidget::cellClicked, this, [this](int row, int column) {
        const int day = row * 7 + column - month_.leadingBlanks + 1;
        if (clickConfirms_ && day >= 1 && day <= int(month_.days.size())) confirm();
    });
    connect(dayGrid, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        const int day = row * 7 + column - month_.leadingBlanks + 1;
        if (day >= 1 && day <= int(month_.days.size())) confirm();
    });
    // A click on a year cell takes that year at once.
    connect(yearGrid, &QTableWidget::cellClicked, this, &DatePickerPopup::takeYear);
    // The filter lets eventFilter handle arrows, paging and Return before the grids' own key
    // handling.
    for (QTableWidget* grid : {monthGrid, dayGrid, yearGrid})
        grid->installEventFilter(this);

    // The picker starts on today with no book, so the grids are filled and sized before the first
    // opening.
    date_ = MDate::today();
    refresh();
    adjustSize();
}

void DatePickerPopup::open(QWidget* anchor, MDate date, Ledger* book, int mode, bool leftAligned,
                           std::function<void(MDate)> chosen) {
    // A book that is not open counts as none, so the days off are dropped and the week starts on
    // the default day.
    book_ = book && book->ledgerOpen() ? book : nullptr;
    // Only kYearMode is compared anywhere, so every other value behaves as day mode.
    mode_ = mode == 0 ? kDayMode : mode;
    clickConfirms_ = leftAligned;
    chosen_ = std::move(chosen);
    date_ = date.isNull() ? MDate::today() : date.dateOnly();
    // Clearing month_ makes fillDays rebuild it from the new book even when the year, month and
    // week start match the last opening.
    month_ = MonthGrid{}; // the days are read afresh from the book
    pages_->setCurrentIndex(mode_ == kYearMode ? 1 : 0);
    refresh();
    adjustSize();
    // Placing comes after adjustSize, so place works with the final width and height.
    place(anchor, leftAligned);
    show();
    raise();
    activateWindow();
    if (mode_ == kYearMode)
        yearGrid->setFocus();
    else
        dayGrid->setFocus();
}

// The picker goes below the anchor, either left-aligned or centred: x = anchor x + (anchor width -
// width) / 2. It flips above the anchor when its bottom would fall within 32 pixels of the
// screen's bottom, and is then clamped horizontally. The std::max keeps the clamp range valid when
// the picker is wider than the screen, pinning it to the left edge. For example, on a screen from
// 0 to 1919 a picker 250 wide can start at x 1670 at most. A null anchor leaves the position
// unchanged.
void DatePickerPopup::place(QWidget* anchor, bool leftAligned) {
    if (!anchor) return;
    const QPoint below = anchor->mapToGlobal(QPoint(0, anchor->height()));
    QPoint at(leftAligned ? below.x() : below.x() + (anchor->width() - width()) / 2, below.y());
    QScreen* screen = anchor->screen();
    if (screen) {
        const QRect area = screen->geometry();
        if (at.y() + height() > area.bottom() + 1 - 32)
            at.setY(anchor->mapToGlobal(QPoint(0, 0)).y() - height());
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - width())));
    }
    move(at);
}

bool DatePickerPopup::yearGridShown() const {
    return pages_->currentIndex() == 1;
}

void DatePickerPopup::setDate(MDate date) {
    date_ = date.dateOnly();
    refresh();
}

void DatePickerPopup::refresh() {
    // The flag stays set for the whole refresh, so the grids' setCurrentCell calls do not feed
    // back into setDate.
    refreshing_ = true;
    const QString caption = toQString(pickerYearCaption(date_));
    yearButton->setText(caption);
    yearButton->setAccessibleName(caption);
    // 今日へ is disabled while the date already is today.
    todayButton->setEnabled(!date_.sameDay(MDate::today()));
    const int m = date_.month() - 1;
    monthGrid->setCurrentCell(m / 6, m % 6);
    fillDays();
    fillYears();
    refreshing_ = false;
}

void DatePickerPopup::fillDays() {
    // Without a book the week starts on weekday 6, the day coloured as Sunday below.
    const int firstWeekday = book_ ? book_->settings().byte(BookSettingsBlock::kFirstWeekday) : 6;
    // month_ is rebuilt only when the year, month or week start differ, so moving within a month
    // reuses it.
    if (month_.year != date_.year() || month_.month != date_.month() || month_.firstWeekday != firstWeekday)
        month_ = tavimo::monthGrid(book_, date_.year(), date_.month(), firstWeekday);
    for (int c = 0; c < 7; ++c) {
        const int weekday = month_.columnWeekdays[size_t(c)];
        QTableWidgetItem* head = dayGrid->horizontalHeaderItem(c);
        head->setText(toQString(weekdayName(weekday)));
        head->setForeground(weekday == 6   ? kSundayColour
                            : weekday == 5 ? kSaturdayColour
                                           : palette().text().color());
    }
    const int length = int(month_.days.size());
    // All 42 cells are rewritten. Blank cells also lose their tooltip, accessible text and flags,
    // so they cannot be selected.
    for (int cell = 0; cell < kDayRows * 7; ++cell) {
        QTableWidgetItem* item = dayGrid->item(cell / 7, cell % 7);
        const int day = cell - month_.leadingBlanks + 1;
        if (day < 1 || day > length) {
            item->setText(QString());
            item->setToolTip(QString());
            item->setData(Qt::AccessibleTextRole, QVariant());
            item->setFlags(Qt::NoItemFlags);
            continue;
        }
        const MonthGridDay& d = month_.days[size_t(day - 1)];
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setText(QString::number(day));
        QFont font = dayGrid->font();
        // Days off are bold and in the Sunday colour; their name, empty for other days, becomes
        // the tooltip.
        font.setBold(d.dayOff);
        item->setFont(font);
        item->setForeground(d.dayOff || d.weekday == 6 ? kSundayColour
                            : d.weekday == 5           ? kSaturdayColour
                                                       : palette().text().color());
        const QString name = toQString(d.dayOffName);
        item->setToolTip(name);
        // Screen readers hear the date in the "WL" format, the weekday in parentheses, and then
        // the day-off name when there is one.
        QString spoken =
            toQString(formatDate(d.date, u"WL")) + u'(' + toQString(weekdayName(d.weekday)) + u')';
        if (!name.isEmpty()) spoken += u' ' + name;
        item->setData(Qt::AccessibleTextRole, spoken);
    }
    // std::min keeps the cursor within the month's days.
    const int day = std::min(date_.day(), length);
    dayGrid->setCurrentCell(month_.rowOf(day), month_.columnOf(day));
}

void DatePickerPopup::fillYears() {
    // The nine years come from yearGridYears. Years outside MDate's range are shown empty and
    // disabled, with 0 as their data, which takeYear treats as no year.
    const std::array<int, 9> years = yearGridYears(date_.year());
    for (int i = 0; i < 9; ++i) {
        QTableWidgetItem* item = yearGrid->item(i / 3, i % 3);
        const bool valid = years[size_t(i)] >= MDate::kFirstYear && years[size_t(i)] <= MDate::kLastYear;
        item->setText(valid ? toQString(pickerYearCell(date_, years[size_t(i)])) : QString());
        item->setFlags(valid ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags);
        item->setData(Qt::UserRole, valid ? years[size_t(i)] : 0);
    }
    // The cursor returns to the centre cell on every fill; eventFilter puts it back where it was
    // after paging.
    yearGrid->setCurrentCell(1, 1);
}

void DatePickerPopup::showYearGrid(bool shown) {
    pages_->setCurrentIndex(shown ? 1 : 0);
    refresh();
    if (shown)
        yearGrid->setFocus();
    else
        dayGrid->setFocus();
}

void DatePickerPopup::stepYears(int direction) {
    // On the year grid a step is 6 years, two rows of three; on the calendar it is 1 year.
    setDate(dateMovedByYears(date_, direction * (yearGridShown() ? 6 : 1)));
}

// The date moves by the difference in years, so dateMovedByYears decides the day. An empty cell
// holds 0 and is ignored. In year mode taking a year confirms; in day mode it returns to the
// calendar.
void DatePickerPopup::takeYear(int row, int column) {
    const QTableWidgetItem* item = yearGrid->item(row, column);
    const int year = item ? item->data(Qt::UserRole).toInt() : 0;
    if (year == 0) return;
    setDate(dateMovedByYears(date_, year - date_.year()));
    if (mode_ == kYearMode)
        confirm();
    else
        showYearGrid(false);
}

void DatePickerPopup::confirm() {
    // Both the date and the callback are copied before hide, because hideEvent clears chosen_.
    const MDate chosen = date_;
    auto callback = chosen_;
    hide();
    if (callback) callback(chosen);
    emit confirmed(chosen);
}

void DatePickerPopup::hideEvent(QHideEvent* event) {
    book_ = nullptr; // the book may be closed before the next opening
    // The callback is dropped with the book, so nothing it captured is kept while the picker is
    // hidden.
    chosen_ = nullptr;
    QFrame::hideEvent(event);
}

void DatePickerPopup::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    // Escape closes without calling the callback or emitting confirmed.
    case Qt::Key_Escape:
        hide();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Because the buttons are not auto-default, Return on a focused button other than OK
        // clicks it; for example on 前年 it steps back a year. Anywhere else Return confirms.
        if (QWidget* focus = focusWidget(); focus && focus != okButton && qobject_cast<QPushButton*>(focus)) {
            static_cast<QPushButton*>(focus)->click();
            return;
        }
        confirm();
        return;
    default:
        QFrame::keyPressEvent(event);
    }
}

bool DatePickerPopup::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses are handled here; other events go on to QFrame.
    if (event->type() != QEvent::KeyPress) return QFrame::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Ctrl and Alt combinations go on to the grid's own handling.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    if (watched == dayGrid) {
        // The cursor moves over the month's ends into the next or previous month.
        switch (key->key()) {
        case Qt::Key_Left:
            setDate(date_.addDays(-1));
            return true;
        case Qt::Key_Right:
            setDate(date_.addDays(1));
            return true;
        case Qt::Key_Up:
            setDate(date_.addDays(-7));
            return true;
        case Qt::Key_Down:
            setDate(date_.addDays(7));
            return true;
        // PageUp and PageDown move a whole month with addMonths.
        case Qt::Key_PageUp:
            setDate(date_.addMonths(-1));
            return true;
        case Qt::Key_PageDown:
            setDate(date_.addMonths(1));
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            confirm();
            return true;
        default:
            return false;
        }
    }
    if (watched == yearGrid) {
        const int row = yearGrid->currentRow(), column = yearGrid->currentColumn();
        // Up on the top row or Down on the bottom row pages the years by six. The cursor is then
        // put back on the same cell, because fillYears moved it to the centre. For example, with
        // the cursor at row 0, column 2, Up goes back six years and the cursor stays at row 0,
        // column 2.
        if ((key->key() == Qt::Key_Up && row == 0) || (key->key() == Qt::Key_Down && row == 2)) {
            setDate(dateMovedByYears(date_, key->key() == Qt::Key_Up ? -6 : 6));
            yearGrid->setCurrentCell(row, column);
            return true;
        }
        // Return, Enter and Space take the year under the cursor, just as a click does.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space) {
            takeYear(row, column);
            return true;
        }
        // Other keys, including arrows within the grid, go on to the table.
        return false;
    }
    // Return in the month grid confirms the date with its month already changed.
    if (watched == monthGrid && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        confirm();
        return true;
    }
    return false;
}

} // namespace tavimo
