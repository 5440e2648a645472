/*
 * Shows the book's calendar in two layouts on one QTableWidget. The month layout has four rows per
 * week (a day line and three plan lines), with a month memo laid over the lower-right cells. The
 * six-month layout has three columns per month and one row per day. rebuild fills the grid from
 * MonthCalendar or SixMonthCalendar, sizes the rows and reselects the book's current date; moving
 * the selection moves the book's date through the host. Plans are edited in the inline cellEditor,
 * through PlanDialog, by dragging, or from a context menu, and each stored change ends in
 * changed(), which rebuilds and notifies the host.
 */
#include "app/pages/CalendarPage.h"

#include "app/commands/EditCommands.h"
#include "app/commands/ViewCommands.h"

#include "app/dialogs/DiaryDialog.h"
#include "app/dialogs/PlanDialog.h"
#include "app/pages/PageHost.h"
#include "app/shell/BookColours.h"
#include "app/shell/BookSession.h"
#include "app/shell/DialogPlacement.h"
#include "app/shell/QtText.h"
#include "app/widgets/DateBarPeriod.h"
#include "foundation/DateFormat.h"
#include "ledger/DiaryNotes.h"
#include "ledger/EventFields.h"
#include "ledger/EventOps.h"
#include "ledger/Ledger.h"
#include "ledger/PlanOps.h"
#include "ledger/RecordBuffers.h"

#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace tavimo {

namespace {

// Row week * 4 is a week's day line and the next three rows carry its plan lines.
constexpr int kMonthRows = MonthCalendar::kWeeks * 4;
// Manhattan distance in pixels a press must travel before it counts as a drag.
constexpr int kDragThreshold = 10;
// Pieces of the day line the delegate draws right-aligned.
constexpr int kTermRole = Qt::UserRole;
constexpr int kTermColourRole = Qt::UserRole + 1;
constexpr int kHolidayRole = Qt::UserRole + 2;
constexpr int kAnniversaryRole = Qt::UserRole + 3;
constexpr int kAnniversaryColourRole = Qt::UserRole + 4;
constexpr int kDayLineRole = Qt::UserRole + 5;
constexpr int kWeatherRole = Qt::UserRole + 6;
// The text column of the six-month layout: its text on the left, the term and weather right.
constexpr int kSixMonthTextRole = Qt::UserRole + 7;
constexpr int kHolidayColourRole = Qt::UserRole + 8;
const QColor kMoreColour(0, 0, 255);

// The mark of a day's diary by its weather icon: 快晴, 晴れ, 曇り, 雨, 雪, 地ふぶき, みぞれ; a diary
// without weather gets the note mark.
QString weatherMark(int icon) {
    static const char16_t* const marks[] = {u"記", u"快", u"晴", u"曇", u"雨", u"雪", u"吹", u"霙"};
    // Icons outside 0 to 7 give an empty string, which the delegate takes as no mark.
    return icon >= 0 && icon < 8 ? QString::fromUtf16(marks[icon]) : QString();
}

QFont smallFont(const QFont& font) {
    QFont small = font;
    // 85% of the cell font, never below 6 points.
    small.setPointSizeF(std::max(6.0, font.pointSizeF() * 0.85));
    return small;
}

// Where a day's weather mark stands: at the right of its cell, inside the 4-pixel inset.
QRect markRect(const QRect& cell, const QFont& font) {
    const QRect area = cell.adjusted(4, 0, -4, 0);
    // A square whose side is the small font's line height plus 2, capped at the cell height less
    // 2, and centred vertically against the inset's right edge.
    const int side = std::min(area.height() - 2, QFontMetrics(smallFont(font)).height() + 2);
    return QRect(area.right() - side, area.top() + (area.height() - side) / 2, side, side);
}

// Draws the day line (the day number in bold on the left; the seasonal term, holiday names and
// anniversary on the right) and the six-month text column (its text on the left, the term on
// the right); both end with the diary's weather mark.
class DayLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool dayLine = index.data(kDayLineRole).toBool();
        // Cells carrying neither role are drawn by the default delegate.
        if (!dayLine && !index.data(kSixMonthTextRole).toBool()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        painter->save();
        // Day lines never show the selection highlight; only six-month text cells do.
        const bool selected = !dayLine && (option.state & QStyle::State_Selected);
        painter->fillRect(option.rect, selected ? option.palette.highlight()
                                                : index.data(Qt::BackgroundRole).value<QBrush>());
        const QColor textColour = selected ? option.palette.highlightedText().color()
                                           : index.data(Qt::ForegroundRole).value<QBrush>().color();
        const QRect area = option.rect.adjusted(4, 0, -4, 0);
        QFont left = option.font;
        left.setBold(dayLine);
        const QString text = index.data(Qt::DisplayRole).toString();
        // The right-hand pieces leave the day number whole, or a third of a text column.
        const int reserved = dayLine ? QFontMetrics(left).horizontalAdvance(text) + 6 : area.width() / 3;
        const QFont small = smallFont(option.font);
        painter->setFont(small);
        const QFontMetrics metrics(small);
        // Right to left: weather, anniversary, holidays, term.
        int right = area.right();
        if (const QString mark = index.data(kWeatherRole).toString(); !mark.isEmpty()) {
            const QRect box = markRect(option.rect, option.font);
            painter->setPen(QColor(0, 120, 200));
            painter->drawRoundedRect(box, 2, 2);
            painter->drawText(box, Qt::AlignCenter, mark);
            right = box.left() - 4;
        }
        // Each piece is elided to the room between the reserve and the current right edge, drawn
        // flush to that edge, and then moves the edge left by its width plus 4. An empty piece, or
        // no room left, is skipped. For example, with an area 100 wide, a reserve of 30 and the
        // edge at 90 after the mark, the anniversary may take 60 pixels.
        auto drawRight = [&](const QString& piece, const QColor& colour) {
            if (piece.isEmpty() || right - area.left() <= reserved) return;
            const QString shown = metrics.elidedText(piece, Qt::ElideRight, right - area.left() - reserved);
            const int width = metrics.horizontalAdvance(shown);
            painter->setPen(colour);
            painter->drawText(QRect(right - width, area.top(), width, area.height()), Qt::AlignVCenter,
                              shown);
            right -= width + 4;
        };
        drawRight(index.data(kAnniversaryRole).toString(),
                  index.data(kAnniversaryColourRole).value<QColor>());
        drawRight(index.data(kHolidayRole).toString(), index.data(kHolidayColourRole).value<QColor>());
        drawRight(index.data(kTermRole).toString(), index.data(kTermColourRole).value<QColor>());
        painter->setFont(left);
        painter->setPen(textColour);
        // Day lines keep the full width for the number, which the reserve kept clear of the
        // pieces. Text columns get only what the pieces left and are elided to it.
        const int leftWidth = dayLine ? area.width() : std::max(0, right - area.left());
        painter->drawText(QRect(area.left(), area.top(), leftWidth, area.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          dayLine ? text : QFontMetrics(left).elidedText(text, Qt::ElideRight, leftWidth));
        // This paint path skips the base delegate, so the focus frame is drawn here.
        if (option.state & QStyle::State_HasFocus) {
            painter->setPen(QPen(option.palette.highlight().color(), 1, Qt::DotLine));
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
        painter->restore();
    }
};

QTableWidgetItem* makeItem(const QString& text, const QColor& background, const QColor& foreground) {
    auto* item = new QTableWidgetItem(text);
    item->setBackground(background);
    item->setForeground(foreground);
    // Selectable but not editable: inline editing goes through cellEditor.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

CalendarPage::CalendarPage(PageHost& host, QWidget* parent)
    : PageFrame(QStringLiteral("calendarPage"), 501, parent), host_(host) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* bar = new QHBoxLayout;
    auto tool = [this, bar](QToolButton*& button, const char* name, const QString& caption, bool checkable) {
        button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(caption);
        // The & is dropped from the accessible name so a mnemonic marker is not read aloud.
        button->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
        button->setCheckable(checkable);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        bar->addWidget(button);
    };
    tool(monthButton, "monthButton", QStringLiteral("月間"), true);
    tool(sixMonthButton, "sixMonthButton", QStringLiteral("6ヶ月"), true);
    bar->addSpacing(12);
    tool(continuousButton, "continuousButton", QStringLiteral("連続追加"), true);
    tool(editButton, "editButton", QStringLiteral("編集"), false);
    tool(newButton, "newButton", QStringLiteral("新規"), false);
    tool(removeButton, "removeButton", QStringLiteral("削除"), false);
    bar->addSpacing(12);
    // commandButton appends to toolBar_, so it must be set before these calls.
    toolBar_ = bar;
    countdownButton = commandButton("countdownAction", QStringLiteral("今日"));
    eventListButton = commandButton("eventListAction", QStringLiteral("予定一覧"));
    diaryButton = commandButton("eventDiaryAction", QStringLiteral("日記"));
    settingsButton = commandButton("bookSettingsAction", QStringLiteral("設定"));
    bar->addStretch(1);
    tool(memoUpButton, "memoUpButton", QStringLiteral("月メモ画面拡大"), false);
    tool(memoDownButton, "memoDownButton", QStringLiteral("月メモ画面縮小"), false);
    continuousButton->setToolTip(QStringLiteral("連続追加ボタン"));
    monthButton->setChecked(true);
    layout->addLayout(bar);

    grid = new QTableWidget(this);
    grid->setObjectName(QStringLiteral("calendarGrid"));
    grid->setAccessibleName(QStringLiteral("カレンダー"));
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The arrows move between the days; Tab leaves the grid.
    grid->setTabKeyNavigation(false);
    grid->verticalHeader()->hide();
    // Columns share the width and scroll bars stay off; sizeRows makes the rows fill the viewport
    // instead.
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setItemDelegate(new DayLineDelegate(grid));
    grid->setMouseTracking(true);
    grid->setProperty(kOwnTooltipsProperty, true);
    grid->installEventFilter(this);
    // The viewport's filter handles mouse, tooltip and resize events; the grid's filter handles
    // keys and focus.
    grid->viewport()->installEventFilter(this);
    layout->addWidget(grid, 1);

    // Laid over the cells its span covers.
    memoEdit = new QPlainTextEdit(grid->viewport());
    memoEdit->setObjectName(QStringLiteral("memoEdit"));
    memoEdit->setAccessibleName(QStringLiteral("月のメモ"));
    memoEdit->setPlaceholderText(QStringLiteral("月のメモ"));
    // Tab goes on to the next control, as from the grid it lies on.
    memoEdit->setTabChangesFocus(true);
    memoEdit->installEventFilter(this);
    // memoLoaded_ is false while loadMemo sets the text, so loading does not count as a change.
    connect(memoEdit, &QPlainTextEdit::textChanged, this, [this] {
        if (memoLoaded_) memoChanged_ = true;
    });

    cellEditor = new QLineEdit(grid->viewport());
    cellEditor->setObjectName(QStringLiteral("cellEditor"));
    cellEditor->setAccessibleName(QStringLiteral("予定の件名"));
    cellEditor->setMaxLength(kEventTitleUnits);
    cellEditor->hide();
    cellEditor->installEventFilter(this);

    connect(monthButton, &QToolButton::clicked, this, [this] { setLayout(Layout::Month); });
    connect(sixMonthButton, &QToolButton::clicked, this, [this] { setLayout(Layout::SixMonths); });
    connect(continuousButton, &QToolButton::toggled, this, &CalendarPage::enableButtons);
    connect(editButton, &QToolButton::clicked, this, [this] { editSelection(); });
    connect(newButton, &QToolButton::clicked, this, &CalendarPage::createPlan);
    connect(removeButton, &QToolButton::clicked, this, [this] { removeSelection(); });
    // Enlarging moves the memo's top up one week, but not above week 3; shrinking puts it back on
    // the last week in one step.
    connect(memoUpButton, &QToolButton::clicked, this, [this] {
        if (memoWeek_ > 3) --memoWeek_;
        placeMemo();
    });
    connect(memoDownButton, &QToolButton::clicked, this, [this] {
        memoWeek_ = MonthCalendar::kWeeks - 1;
        placeMemo();
    });
    connect(grid, &QTableWidget::currentCellChanged, this, [this] { selectionMoved(); });
    // A double click on a day whose weather mark the press armed opens that diary; anywhere else
    // it opens the inline editor.
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        const CalendarDay* day = dayAt(row, column);
        if (armedDiary_ && day && day->diary == armedDiary_)
            editDiary();
        else
            openCellEditor();
    });
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QTableWidget::customContextMenuRequested, this, &CalendarPage::showPopup);
}

QToolButton* CalendarPage::commandButton(const char* actionName, const QString& caption) {
    auto* button = new QToolButton(this);
    // The object name swaps Action for Button, so countdownAction gives countdownButton.
    button->setObjectName(
        QString::fromLatin1(actionName).replace(QStringLiteral("Action"), QStringLiteral("Button")));
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolBar_->addWidget(button);
    QAction* action = host_.action(QString::fromLatin1(actionName));
    // Without such an action, the button stays disabled and its caption is its accessible name.
    if (!action) {
        button->setAccessibleName(caption);
        button->setEnabled(false);
        return button;
    }
    // Read by the command it runs; the button shows the short word.
    QString full = action->text();
    // A trailing mnemonic in parentheses is cut, but only when it is not at the very start, and
    // any remaining & is removed.
    if (const qsizetype paren = full.lastIndexOf(QStringLiteral("(&")); paren > 0) full.truncate(paren);
    full.remove(QLatin1Char('&'));
    button->setAccessibleName(full);
    button->setToolTip(full);
    button->setEnabled(action->isEnabled());
    // The button's enabled state follows the action, and the click checks it again before
    // triggering.
    connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
    connect(button, &QToolButton::clicked, action, [action] {
        if (action->isEnabled()) action->trigger();
    });
    return button;
}

BookSession* CalendarPage::book() const {
    BookSession* session = host_.book();
    // A session that exists but is not open counts as no book for this page.
    return session && session->isOpen() ? session : nullptr;
}

QWidget* CalendarPage::listWidget() {
    return grid;
}

void CalendarPage::refresh() {
    if (movingDate_) return; // the selection moved the date: the cells stay
    rebuild();
    // The page becomes the host's active list only when shown and focused.
    if (isVisible() && grid->hasFocus()) host_.setActiveList(this);
}

void CalendarPage::clear() {
    closeCellEditor();
    armedDiary_ = nullptr;
    memoLoaded_ = false;
    memoChanged_ = false;
    memoEdit->clear();
    grid->clearSpans();
    grid->setRowCount(0);
    month_ = MonthCalendar{};
    sixMonths_ = SixMonthCalendar{};
}

// Always reports success; the inline title and the memo are stored when they changed.
bool CalendarPage::finishEdits() {
    commitCellEditor();
    commitMemo();
    return true;
}

int CalendarPage::dateUnit() const {
    return layout_ == Layout::Month ? kPeriodMonth : kPeriodCalendarHalfYear;
}

void CalendarPage::setLayout(Layout layout) {
    // The inline edit is stored before rebuild would drop it. The host is told afterwards because
    // dateUnit changes with the layout.
    commitCellEditor();
    layout_ = layout;
    monthButton->setChecked(layout == Layout::Month);
    sixMonthButton->setChecked(layout == Layout::SixMonths);
    rebuild();
    host_.datePeriodChanged();
    grid->setFocus();
}

void CalendarPage::rebuild() {
    // Here the inline editor is dropped without storing, while the memo is stored first because
    // buildMonth reloads it.
    closeCellEditor();
    armedDiary_ = nullptr;
    commitMemo();
    BookSession* session = book();
    if (!session) {
        clear();
        return;
    }
    // building_ keeps the selection changes made while filling from moving the book's date.
    building_ = true;
    const int line = std::max(1, selectedLine());
    if (layout_ == Layout::Month)
        buildMonth();
    else
        buildSixMonths();
    sizeRows();
    selectDate(session->currentDate(), layout_ == Layout::Month ? line : 0);
    building_ = false;
    enableButtons();
}

void CalendarPage::buildMonth() {
    BookSession& session = *book();
    Ledger& ledger = session.ledger();
    const BookSettingsBlock& settings = session.settings();
    grid->clearSpans();
    month_ = buildMonthCalendar(
        ledger, session.currentDate(), MDate::today(), settings.byte(BookSettingsBlock::kFirstWeekday),
        settings.byte(BookSettingsBlock::kMonthNames), settings.byte(BookSettingsBlock::kShowEra) != 0);
    // clear drops items and headers alike, so the header labels are set again below.
    grid->clear();
    grid->setColumnCount(7);
    grid->setRowCount(kMonthRows);
    QStringList headers;
    for (const MString& name : month_.headers)
        headers << toQString(name);
    grid->setHorizontalHeaderLabels(headers);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    for (int w = 0; w < MonthCalendar::kWeeks; ++w)
        for (int c = 0; c < 7; ++c)
            fillMonthCell(w, c);
    // The month label over three lines and the year below it.
    const int labelRow = month_.labelWeek * 4;
    const QColor blank(247, 247, 247);
    QTableWidgetItem* label = makeItem(toQString(month_.label), blank, Qt::darkGray);
    QFont big = grid->font();
    big.setPointSizeF(big.pointSizeF() * 1.8);
    big.setBold(true);
    label->setFont(big);
    label->setTextAlignment(Qt::AlignCenter);
    grid->setItem(labelRow, 0, label);
    grid->setSpan(labelRow, 0, 3, 1);
    QTableWidgetItem* year = makeItem(toQString(month_.yearText), blank, Qt::darkGray);
    year->setTextAlignment(Qt::AlignCenter);
    grid->setItem(labelRow + 3, 0, year);
    // The memo is placed over its cells before its text is loaded for month_'s year and month.
    placeMemo();
    loadMemo();
}

void CalendarPage::fillMonthCell(int week, int column) {
    const std::optional<CalendarDay>& cell = month_.cells[size_t(week)][size_t(column)];
    // A week slot without a day becomes four grey blank rows.
    if (!cell) {
        for (int line = 0; line < 4; ++line)
            grid->setItem(week * 4 + line, column, makeItem(QString(), QColor(247, 247, 247), Qt::gray));
        return;
    }
    const DisplaySettingsBlock& colours = book()->ledger().displaySettings();
    const QColor background = fromBookColour(colours.background(cell->colour));
    const QColor text = fromBookColour(colours.textColour(cell->colour));
    // Days of the month show the day number alone, padded to two places; days of neighbouring
    // months show month/day, such as 3/1.
    const QString number = cell->inMonth
                               ? QString::asprintf("%2d", cell->date.day())
                               : QStringLiteral("%1/%2").arg(cell->date.month()).arg(cell->date.day());
    QTableWidgetItem* dayLine = makeItem(number, background, text);
    dayLine->setData(kDayLineRole, true);
    dayLine->setData(kTermRole, toQString(cell->solarTerm));
    dayLine->setData(kTermColourRole, fromRgbWord(seasonColour(cell->date.month())));
    dayLine->setData(kHolidayRole, toQString(cell->holidayText()));
    dayLine->setData(kHolidayColourRole, holidayNameColour(colours));
    if (cell->anniversary) {
        dayLine->setData(kAnniversaryRole, toQString(cell->anniversary->text));
        dayLine->setData(kAnniversaryColourRole,
                         fromBookColour(colours.textColour(cell->anniversary->colour)));
    }
    if (cell->diary) dayLine->setData(kWeatherRole, weatherMark(cell->weatherIcon));
    // The screen-reader text is the date in the WL format, followed by any holiday names.
    QString dayName = toQString(formatDate(cell->date, u"WL"));
    if (!cell->holidays.empty()) dayName += QLatin1Char(' ') + toQString(cell->holidayText());
    dayLine->setData(Qt::AccessibleTextRole, dayName);
    grid->setItem(week * 4, column, dayLine);
    for (int line = 1; line <= kCalendarPlanLines; ++line) {
        const CalendarItem* plan = cell->planOnLine(line);
        QColor colour = plan ? fromBookColour(colours.textColour(plan->colour)) : text;
        QTableWidgetItem* item = makeItem(toQString(cell->planLineText(line)), background, colour);
        // When a day has more plans than lines, the last line takes the overflow text,
        // right-aligned in kMoreColour.
        if (line == kCalendarPlanLines && cell->overflows()) {
            item->setForeground(kMoreColour);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        grid->setItem(week * 4 + line, column, item);
    }
}

void CalendarPage::placeMemo() {
    // Does nothing unless the month layout is built.
    if (layout_ != Layout::Month || grid->rowCount() != kMonthRows) return;
    // Undo the old span first; the days under an enlarged memo are covered.
    for (int w = 3; w < MonthCalendar::kWeeks; ++w)
        if (grid->rowSpan(w * 4, 3) > 1) grid->setSpan(w * 4, 3, 1, 1);
    // The memo spans from week memoWeek_ to the last row across columns 3 to 6; for example,
    // memoWeek_ 4 starts it at row 16.
    const int row = memoWeek_ * 4;
    grid->setSpan(row, 3, kMonthRows - row, 4);
    memoEdit->setGeometry(grid->visualRect(grid->model()->index(row, 3)));
    memoEdit->show();
    // The up button needs a week above 3 to move to; the down button needs the memo to be above
    // the last week.
    memoUpButton->setEnabled(memoWeek_ > 3);
    memoDownButton->setEnabled(memoWeek_ < MonthCalendar::kWeeks - 1);
}

void CalendarPage::buildSixMonths() {
    BookSession& session = *book();
    Ledger& ledger = session.ledger();
    const BookSettingsBlock& settings = session.settings();
    grid->clearSpans();
    memoEdit->hide();
    memoUpButton->setEnabled(false);
    memoDownButton->setEnabled(false);
    // Zero in the six-month first-month setting means the book's first month.
    int first = settings.byte(BookSettingsBlock::kSixMonthFirstMonth);
    if (first == 0) first = settings.firstMonth();
    sixMonths_ = buildSixMonthCalendar(ledger, session.currentDate(), MDate::today(), first);
    grid->clear();
    grid->setColumnCount(SixMonthCalendar::kColumns);
    // One row per possible day; shorter months get grey blank cells below their last day.
    grid->setRowCount(31);
    QStringList headers;
    for (const SixMonthColumn& m : sixMonths_.months)
        headers << QString() << QString() << toQString(m.header);
    grid->setHorizontalHeaderLabels(headers);
    QHeaderView* header = grid->horizontalHeader();
    // The number column fits " 18 " and the weekday column is 8 pixels wider; each month's text
    // column stretches.
    const int narrow = grid->fontMetrics().horizontalAdvance(QStringLiteral(" 18 "));
    for (int c = 0; c < SixMonthCalendar::kColumns; ++c) {
        header->setSectionResizeMode(c, c % 3 == 2 ? QHeaderView::Stretch : QHeaderView::Fixed);
        if (c % 3 != 2) header->resizeSection(c, c % 3 == 0 ? narrow : narrow + 8);
    }
    const DisplaySettingsBlock& colours = ledger.displaySettings();
    for (size_t m = 0; m < sixMonths_.months.size(); ++m) {
        const SixMonthColumn& month = sixMonths_.months[m];
        for (int d = 0; d < 31; ++d) {
            const int c = int(m) * 3;
            if (size_t(d) >= month.days.size()) {
                for (int k = 0; k < 3; ++k)
                    grid->setItem(d, c + k, makeItem(QString(), QColor(247, 247, 247), Qt::gray));
                continue;
            }
            const SixMonthDay& day = month.days[size_t(d)];
            const QColor background = fromBookColour(colours.background(day.day.colour));
            const QColor text = fromBookColour(colours.textColour(day.day.colour));
            QTableWidgetItem* number = makeItem(toQString(day.number), background, text);
            number->setTextAlignment(Qt::AlignCenter);
            QTableWidgetItem* weekday = makeItem(toQString(day.weekday), background, text);
            weekday->setTextAlignment(Qt::AlignCenter);
            QTableWidgetItem* content = makeItem(toQString(day.text), background, text);
            content->setData(kSixMonthTextRole, true);
            content->setData(kTermRole, toQString(day.day.solarTerm));
            content->setData(kTermColourRole, fromRgbWord(seasonColour(day.day.date.month())));
            // The weather mark is left out when the book hides diary icons.
            if (day.day.diary && !settings.byte(BookSettingsBlock::kDiaryIconHidden))
                content->setData(kWeatherRole, weatherMark(day.day.weatherIcon));
            QString spoken =
                toQString(formatDate(day.day.date, u"WL")) + QLatin1Char(' ') + toQString(day.text);
            if (!day.day.solarTerm.empty()) spoken += QLatin1Char(' ') + toQString(day.day.solarTerm);
            content->setData(Qt::AccessibleTextRole, spoken);
            grid->setItem(d, c, number);
            grid->setItem(d, c + 1, weekday);
            grid->setItem(d, c + 2, content);
        }
    }
}

void CalendarPage::sizeRows() {
    if (grid->rowCount() == 0) return;
    const int rows = grid->rowCount();
    // The six months show all 31 days: in a short window their text gets smaller instead of
    // the last days going out of sight.
    QFont cells = font();
    bool smaller = false;
    if (layout_ == Layout::SixMonths) {
        const int room = grid->height() - 2 * grid->frameWidth() - grid->horizontalHeader()->height();
        // Shrinks the pixel size one step at a time until a line fits room / rows, stopping at 7
        // pixels. For example, room 620 over 31 rows allows lines of 20 pixels.
        for (int pixels = QFontInfo(cells).pixelSize(); pixels > 7; --pixels) {
            if (QFontMetrics(cells).height() <= room / rows) break;
            cells.setPixelSize(pixels - 1);
            smaller = true;
        }
    }
    // An empty font follows the page's again.
    grid->setFont(smaller ? cells : QFont());
    // A viewport that is not laid out yet has no height; the rows are sized on the next resize.
    const int height = grid->viewport()->height();
    if (height <= 0) return;
    // Six months of short rows go without the spacing between lines.
    const int spacing = layout_ == Layout::SixMonths && smaller ? 0 : 2;
    // Rows split the viewport evenly, but are never shorter than one font line plus spacing. For
    // example, 480 pixels over 24 rows gives 20 per row when the line is shorter than that.
    const int each = std::max(grid->fontMetrics().height() + spacing, height / rows);
    // Also the size a font change puts the rows back to; the style's least row is taller.
    grid->verticalHeader()->setMinimumSectionSize(std::min(each, grid->fontMetrics().height() + 2));
    grid->verticalHeader()->setDefaultSectionSize(each);
    for (int r = 0; r < rows; ++r)
        grid->setRowHeight(r, each);
    // The memo follows the new row heights.
    placeMemo();
}

void CalendarPage::resizeEvent(QResizeEvent* event) {
    PageFrame::resizeEvent(event);
    sizeRows();
}

const CalendarDay* CalendarPage::dayAt(int row, int column) const {
    if (row < 0 || column < 0) return nullptr;
    if (layout_ == Layout::Month) {
        if (grid->rowCount() != kMonthRows || column >= 7) return nullptr;
        const int week = row / 4;
        // Cells under the memo's span have no day.
        if (week >= memoWeek_ && column >= 3) return nullptr;
        const std::optional<CalendarDay>& cell = month_.cells[size_t(week)][size_t(column)];
        return cell ? &*cell : nullptr;
    }
    // In the six-month layout the month is column / 3 and the day is the row; rows past the
    // month's length give null.
    const size_t m = size_t(column / 3);
    if (m >= sixMonths_.months.size() || size_t(row) >= sixMonths_.months[m].days.size()) return nullptr;
    return &sixMonths_.months[m].days[size_t(row)].day;
}

const CalendarDay* CalendarPage::selectedDay() const {
    return dayAt(grid->currentRow(), grid->currentColumn());
}

int CalendarPage::selectedLine() const {
    // 0 is the day line and 1 to 3 are plan lines; the six-month layout always reports 0.
    return layout_ == Layout::Month && grid->currentRow() >= 0 ? grid->currentRow() % 4 : 0;
}

void CalendarPage::selectDate(MDate date, int line) {
    int row = -1, column = -1;
    if (layout_ == Layout::Month) {
        int week = 0;
        if (month_.find(date, week, column)) row = week * 4 + line;
    } else {
        int m = 0;
        if (sixMonths_.find(date, m)) {
            row = date.day() - 1;
            // The six-month selection lands on the month's text column.
            column = m * 3 + 2;
        }
    }
    // Nothing is selected when the date is not on the grid.
    if (row >= 0) grid->setCurrentCell(row, column);
}

void CalendarPage::selectionMoved() {
    enableButtons();
    // Buttons follow the selection even while building, but nothing else does.
    if (building_) return;
    closeCellEditor();
    BookSession* session = book();
    const CalendarDay* day = selectedDay();
    if (!session || !day || day->date.sameDay(session->currentDate())) return;
    // Another month's day in the month layout: that month is shown.
    const bool shown = layout_ == Layout::SixMonths || day->inMonth;
    // movingDate_ keeps the cells only when the new date is already shown. A day of a neighbouring
    // month lets the resulting refresh rebuild.
    movingDate_ = shown;
    host_.moveToDate(day->date);
    movingDate_ = false;
}

RecordTag* CalendarPage::currentEvent() const {
    const CalendarDay* day = selectedDay();
    if (!day) return nullptr;
    // In the six-month layout a holiday-plan anniversary comes first, otherwise the day's first
    // plan.
    if (layout_ == Layout::SixMonths) {
        if (day->anniversary && day->anniversary->kind == kEventHolidayPlan) return day->anniversary->record;
        return day->plans.empty() ? nullptr : day->plans.front().record;
    }
    const int line = selectedLine();
    // In the month layout the day line gives the holiday-plan anniversary, and a plan line gives
    // the plan on that line.
    if (line == 0)
        return day->anniversary && day->anniversary->kind == kEventHolidayPlan ? day->anniversary->record
                                                                               : nullptr;
    const CalendarItem* plan = day->planOnLine(line);
    return plan ? plan->record : nullptr;
}

void CalendarPage::enableButtons() {
    const bool open = book() && !book()->isReadOnly();
    const bool continuous = continuousButton->isChecked();
    // Editing and deleting need a record under the selection. All three buttons are off in
    // continuous-add mode, where clicks open the inline editor.
    editButton->setEnabled(open && !continuous && currentEvent());
    newButton->setEnabled(open && !continuous);
    removeButton->setEnabled(open && !continuous && currentEvent());
}

void CalendarPage::rebuildAfterEdit(RecordTag* selected) {
    (void)selected;
    rebuild();
}

void CalendarPage::changed() {
    rebuild();
    host_.bookChanged();
}

bool CalendarPage::editSelection() {
    BookSession* session = book();
    if (!session || session->isReadOnly()) return false;
    // Without a plan or holiday under the selection there is nothing to edit.
    if (RecordTag* event = currentEvent()) editEvent(event);
    return true;
}

void CalendarPage::editEvent(RecordTag* event) {
    BookSession* session = book();
    if (!session) return;
    commitCellEditor();
    // A null event makes a new plan. changed() runs only when the dialog reports a change; focus
    // returns to the grid either way.
    if (PlanDialog::edit(session->ledger(), session->buffers(), event, session->currentDate(), this))
        changed();
    grid->setFocus();
}

void CalendarPage::createPlan() {
    editEvent(nullptr);
}

bool CalendarPage::removeSelection() {
    BookSession* session = book();
    RecordTag* event = currentEvent();
    if (!session || session->isReadOnly() || !event) return false;
    if (!deleteEventWithUndo(session->ledger(), session->buffers(), event)) return false;
    changed();
    return true;
}

bool CalendarPage::copySelection() {
    BookSession* session = book();
    RecordTag* event = currentEvent();
    if (!session || !event) return false;
    return session->buffers().put(session->ledger(), event, RecordBuffers::Copy);
}

bool CalendarPage::pasteSelection() {
    BookSession* session = book();
    if (!session || session->isReadOnly()) return false;
    const RecordBuffers::Buffer& copied = session->buffers().copyBuffer();
    // Only a full buffer of an event kind from kEventFirstKind to kEventPlan is pasted.
    if (!copied.full || copied.kind < kEventFirstKind || copied.kind > kEventPlan) return false;
    if (!session->buffers().take(session->ledger(), nullptr, RecordBuffers::Paste)) return false;
    changed();
    return true;
}

void CalendarPage::openCellEditor() {
    BookSession* session = book();
    const CalendarDay* day = selectedDay();
    if (!session || session->isReadOnly() || !day) return;
    const int row = grid->currentRow(), column = grid->currentColumn();
    editedPlan_ = nullptr;
    if (layout_ == Layout::Month) {
        const int line = selectedLine();
        // The day line has no title to edit.
        if (line == 0) return;
        const CalendarItem* plan = day->planOnLine(line);
        if (plan && plan->kind == kEventPlan) editedPlan_ = plan->record;
        // The last line of an overflowing day carries the overflow mark, not a free line, so it
        // does not open.
        if (!plan && day->overflows() && line == kCalendarPlanLines) return;
        if (plan && plan->kind != kEventPlan) return; // the user's days off go through the dialog
    } else {
        // Only a month's text column opens. It edits the day's first plan of kind kEventPlan, or
        // adds a new one when there is none.
        if (column % 3 != 2) return;
        for (const CalendarItem& plan : day->plans)
            if (plan.kind == kEventPlan) {
                editedPlan_ = plan.record;
                break;
            }
    }
    // Continuous add always starts a new plan, even over an existing one.
    if (continuousButton->isChecked()) editedPlan_ = nullptr;
    editedDay_ = day->date;
    cellEditor->setText(editedPlan_ ? toQString(readEvent(session->ledger(), editedPlan_).title) : QString());
    cellEditor->setGeometry(grid->visualRect(grid->model()->index(row, column)));
    cellEditor->show();
    cellEditor->setFocus();
    cellEditor->selectAll();
}

void CalendarPage::closeCellEditor() {
    editedDay_ = MDate();
    editedPlan_ = nullptr;
    if (!cellEditor->isHidden()) {
        grid->setFocus();
        cellEditor->hide();
    }
}

void CalendarPage::commitCellEditor() {
    BookSession* session = book();
    // With no open editor or no edited day, this only tidies up and stores nothing.
    if (!session || editedDay_.isNull() || cellEditor->isHidden()) {
        closeCellEditor();
        return;
    }
    Ledger& ledger = session->ledger();
    RecordBuffers& buffers = session->buffers();
    const MString text = toMString(cellEditor->text().trimmed());
    RecordTag* plan = editedPlan_;
    const MDate day = editedDay_;
    editedDay_ = MDate(); // a focus change while asking must not commit twice
    // The grid takes the focus first: a hidden editor would hand it on to the next cell.
    grid->setFocus();
    cellEditor->hide();
    bool stored = false;
    // An emptied title deletes the existing plan and new text retitles it. Without a plan,
    // non-empty text adds one on the day and empty text does nothing.
    if (plan)
        stored = text.empty() ? deleteEventWithUndo(ledger, buffers, plan)
                              : retitlePlan(ledger, buffers, plan, text.view());
    else if (!text.empty())
        stored = addPlan(ledger, buffers, day, text.view()) != nullptr;
    editedPlan_ = nullptr;
    if (stored) changed();
    // Focus is set again because changed() rebuilt the grid.
    grid->setFocus();
}

void CalendarPage::loadMemo() {
    BookSession* session = book();
    memoLoaded_ = false;
    // The year and month are kept so commitMemo stores into the month that was loaded, even after
    // month_ has moved on.
    memoYear_ = month_.year;
    memoMonth_ = month_.month;
    memoEdit->setPlainText(session ? toQString(monthMemoText(session->ledger(), memoYear_, memoMonth_))
                                   : QString());
    memoChanged_ = false;
    memoLoaded_ = true;
}

void CalendarPage::commitMemo() {
    BookSession* session = book();
    // Only a memo that was loaded and then edited, in a writable book, is stored.
    if (!memoLoaded_ || !memoChanged_ || !session || session->isReadOnly()) return;
    memoChanged_ = false;
    // Line breaks as the book keeps them.
    QString text = memoEdit->toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    if (storeMonthMemo(session->ledger(), memoYear_, memoMonth_, toMString(text).view())) host_.bookChanged();
}

void CalendarPage::showPopup(const QPoint& at) {
    const QModelIndex index = grid->indexAt(at);
    if (!index.isValid()) return;
    // The cell under the pointer is selected first, so the shared actions in the menu act on that
    // day.
    grid->setCurrentCell(index.row(), index.column());
    const CalendarDay* day = selectedDay();
    BookSession* session = book();
    if (!day || !session) return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("calendarMenu"));
    const std::vector<std::pair<RecordTag*, QString>> items = [&] {
        std::vector<std::pair<RecordTag*, QString>> list;
        // The holiday-plan anniversary gets mnemonic 0 and the plans get 1 to 9 in order; plans
        // past the ninth get none.
        if (day->anniversary && day->anniversary->kind == kEventHolidayPlan)
            list.emplace_back(day->anniversary->record,
                              toQString(day->anniversary->title) + QStringLiteral(" を編集(&0)"));
        int n = 0;
        for (const CalendarItem& plan : day->plans) {
            ++n;
            QString caption = toQString(plan.title) + QStringLiteral(" を編集");
            if (n <= 9) caption += QStringLiteral("(&%1)").arg(n);
            list.emplace_back(plan.record, caption);
        }
        return list;
    }();
    for (const auto& [record, caption] : items) {
        QAction* action = menu.addAction(caption);
        RecordTag* target = record;
        // target is captured by value, so each item edits its own record.
        connect(action, &QAction::triggered, this, [this, target] { editEvent(target); });
    }
    if (!items.empty()) menu.addSeparator();
    for (const char* name : {"undoAction", "copyAction", "pasteAction", "removeAction", "editAction",
                             "eventCreateAction", "eventDiaryAction"})
        if (QAction* action = host_.action(QString::fromLatin1(name))) menu.addAction(action);
    if (menu.actions().isEmpty()) return;
    // The shared actions' enabled states are updated for the new selection before the menu opens.
    if (EditCommands* commands = EditCommands::of(host_)) commands->updateEnabling();
    menu.exec(grid->viewport()->mapToGlobal(at));
}

void CalendarPage::editDiary() {
    commitCellEditor();
    armedDiary_ = nullptr;
    BookSession* session = book();
    const CalendarDay* day = selectedDay();
    if (!session || session->isReadOnly() || !day) return;
    const MDate date = day->date;
    RecordTag* note = day->diary;
    PlacedDialog<DiaryDialog> dialog(session->ledger(), this);
    // The dialog gets the day's diary record, which is null when the day has none.
    if (dialog.edit(date, note)) changed();
    grid->setFocus();
}

QRect CalendarPage::weatherMarkRect(int row, int column) const {
    QTableWidgetItem* item = grid->item(row, column);
    // An empty rectangle when the cell shows no mark, so contains() is false.
    if (!item || item->data(kWeatherRole).toString().isEmpty()) return QRect();
    return markRect(grid->visualItemRect(item), grid->font());
}

bool CalendarPage::dropOn(int row, int column) {
    BookSession* session = book();
    const CalendarDay* target = dayAt(row, column);
    RecordTag* plan = dragged_;
    // dragged_ is cleared whatever happens. The plan moves only in a writable book, onto a day,
    // while it is still an event record, and the book's date then follows the drop.
    dragged_ = nullptr;
    if (!session || session->isReadOnly() || !target || !plan || !isEventRecord(plan)) return false;
    if (!movePlan(session->ledger(), session->buffers(), plan, target->date)) return false;
    host_.moveToDate(target->date);
    changed();
    return true;
}

QString CalendarPage::tooltipAt(int row, int column) const {
    const CalendarDay* day = dayAt(row, column);
    BookSession* session = book();
    if (!day || !session) return QString();
    // When the press armed this day's diary, the tooltip shows that diary's text with its line
    // breaks; otherwise it shows the day's summary.
    if (armedDiary_ && day->diary == armedDiary_) {
        MString text = diaryNoteFrom(session->ledger(), armedDiary_).text;
        text.lineBreaksToMarker(true, u"\n");
        return toQString(text);
    }
    return toQString(calendarDayTooltip(session->ledger(), *day, MDate::today()));
}

bool CalendarPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid && event->type() == QEvent::FocusIn) {
        host_.setActiveList(this);
    } else if (watched == grid && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int row = grid->currentRow(), column = grid->currentColumn();
        if (layout_ == Layout::Month && row >= 0) {
            const int line = row % 4;
            // Escape climbs from a plan line to the day line. Down from the third plan line and Up
            // from the first move two rows, skipping the day line, and stop at the grid's top and
            // bottom.
            if (key->key() == Qt::Key_Escape && line != 0) {
                grid->setCurrentCell(row - line, column);
                return true;
            }
            if (key->key() == Qt::Key_Down && line == 3 && row + 2 < kMonthRows) {
                grid->setCurrentCell(row + 2, column);
                return true;
            }
            if (key->key() == Qt::Key_Up && line == 1 && row >= 4) {
                grid->setCurrentCell(row - 2, column);
                return true;
            }
        } else if (layout_ == Layout::SixMonths && column % 3 == 2 &&
                   (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right)) {
            // Left and Right in a text column jump a whole month and clamp the row to that month's
            // last day; row 30 going into a 30-day month lands on row 29. At the edges the key is
            // swallowed.
            const int next = column + (key->key() == Qt::Key_Left ? -3 : 3);
            if (next >= 0 && next < SixMonthCalendar::kColumns) {
                const int days = int(sixMonths_.months[size_t(next / 3)].days.size());
                grid->setCurrentCell(std::min(row, days - 1), next);
            }
            return true;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_F2)) {
            // Also reached from the six-month number and weekday columns, where openCellEditor
            // does nothing.
            openCellEditor();
            return true;
        }
    } else if (watched == grid->viewport()) {
        switch (event->type()) {
        case QEvent::Resize:
            sizeRows();
            break;
        case QEvent::ToolTip: {
            auto* help = static_cast<QHelpEvent*>(event);
            const QModelIndex index = grid->indexAt(help->pos());
            const QString tip = index.isValid() ? tooltipAt(index.row(), index.column()) : QString();
            if (tip.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), tip, grid);
            // Consumed, so the items' own tooltips never show.
            return true;
        }
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            pressAt_ = mouse->position().toPoint();
            dragged_ = nullptr;
            const QModelIndex index = grid->indexAt(pressAt_);
            armedDiary_ = nullptr;
            if (mouse->button() == Qt::LeftButton && index.isValid()) {
                // A left press on a weather mark arms that day's diary for the tooltip and the
                // double click; any other press disarms it.
                if (weatherMarkRect(index.row(), index.column()).contains(pressAt_))
                    if (const CalendarDay* day = dayAt(index.row(), index.column())) armedDiary_ = day->diary;
                grid->setCurrentCell(index.row(), index.column());
                // In continuous mode, a press on a plan line or a text column opens the inline
                // editor at once and starts no drag.
                if (continuousButton->isChecked() &&
                    (layout_ == Layout::SixMonths ? index.column() % 3 == 2 : index.row() % 4 != 0)) {
                    openCellEditor();
                    return true;
                }
                dragged_ = currentEvent();
            }
            break;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // The drag cursor appears once the pointer has moved kDragThreshold pixels with the
            // left button held.
            if (dragged_ && (mouse->buttons() & Qt::LeftButton) &&
                (mouse->position().toPoint() - pressAt_).manhattanLength() >= kDragThreshold)
                grid->viewport()->setCursor(Qt::DragMoveCursor);
            break;
        }
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            grid->viewport()->unsetCursor();
            // A release that far from the press drops on the cell beneath and is swallowed; a
            // shorter one cancels the drag and lets the click go on.
            if (dragged_ && (mouse->position().toPoint() - pressAt_).manhattanLength() >= kDragThreshold) {
                const QModelIndex index = grid->indexAt(mouse->position().toPoint());
                if (index.isValid()) dropOn(index.row(), index.column());
                return true;
            }
            dragged_ = nullptr;
            break;
        }
        default:
            break;
        }
    } else if (watched == cellEditor && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            commitCellEditor();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            closeCellEditor();
            return true;
        }
    } else if (watched == cellEditor && event->type() == QEvent::FocusOut) {
        // Leaving the inline editor stores it, as Enter does; only Escape closes it without
        // storing.
        commitCellEditor();
    } else if (watched == memoEdit && event->type() == QEvent::FocusOut) {
        commitMemo();
    } else if (watched == memoEdit && event->type() == QEvent::FocusIn) {
        // While the memo has focus, the host has no active list.
        host_.setActiveList(nullptr);
    }
    return PageFrame::eventFilter(watched, event);
}

} // namespace tavimo
