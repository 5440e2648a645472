/*
 * Edits one plan or holiday, or creates one-day, multi-day or repeated plans. load() resets every
 * control for a new plan on the given date and, for an existing plan of kind kEventPlan or
 * kEventHolidayPlan, fills them from its event fields. The dates live in start_, end_,
 * periodStart_ and periodEnd_; showDates() puts them on their buttons and the shared date picker
 * changes them. accept() stores according to the current tab: storeOneDay() through storePlan, or
 * storeRepeated() through storePlanSeries over the days repeatDays gives. It closes only when
 * storing went through. deletePlan() removes the loaded plan with undo, and edit() constructs,
 * loads and runs the dialog in one call.
 */
#include "app/dialogs/PlanDialog.h"

#include "app/dialogs/DatePickerPopup.h"
#include "app/shell/DialogPlacement.h"
#include "app/shell/QtText.h"
#include "app/widgets/Controls.h"
#include "foundation/DateFormat.h"
#include "foundation/MsgBox.h"
#include "ledger/EventFields.h"
#include "ledger/EventLists.h"
#include "ledger/EventOps.h"
#include "ledger/Ledger.h"
#include "ledger/PlanOps.h"
#include "ledger/PlanSchedule.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tavimo {

namespace {

// The memo limit is used both for the field's own cap and when the memo is cut before storing.
constexpr int kMemoUnits = 100;

// The order matters because weekBox's index goes straight into rule.weekChoice: 0 every week, 1 to
// 4 the first to fourth, 5 the first, third and fifth, 6 the second and fourth.
const QStringList& weekChoices() {
    static const QStringList list = {QStringLiteral("毎週"),   QStringLiteral("第1"),
                                     QStringLiteral("第2"),    QStringLiteral("第3"),
                                     QStringLiteral("第4"),    QStringLiteral("第1､第3､第5"),
                                     QStringLiteral("第2､第4")};
    return list;
}

QStringList hourItems() {
    QStringList items{QString()};
    for (int i = 1; i <= 24; ++i)
        items << QStringLiteral("%1時").arg(i <= 18 ? i + 5 : i == 19 ? 24 : i - 19);
    return items;
}

// Twelve entries from 00分 to 55分 in steps of five, so an entry's index is the minute divided by 5.
QStringList minuteItems() {
    QStringList items;
    for (int m = 0; m < 60; m += 5)
        items << QStringLiteral("%1分").arg(m, 2, 10, QLatin1Char('0'));
    return items;
}

QPushButton* dateButton(QWidget* parent, const char* objectName, const QString& accessibleName) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setAccessibleName(accessibleName);
    return button;
}

// Hour and minute lists for a time code (0: blank).
void showTime(QComboBox* hour, QComboBox* minute, MDate date) {
    // A time field below 100 or at or above 100+24*12 counts as no time: hour blank, minute none.
    // Otherwise, minute 37 gives index 7, "35分".
    if (date.timeField() < 100 || date.timeField() >= 100 + 24 * 12) {
        hour->setCurrentIndex(0);
        minute->setCurrentIndex(-1);
        return;
    }
    hour->setCurrentIndex(indexOfHour(date.hour()));
    minute->setCurrentIndex(date.minute() / 5);
}

// The cut never splits a surrogate pair: the length is the shorter of the text and `units`, moved
// back by surrogateSafeCut when needed.
QString cut(const QString& text, int units) {
    const MString m = toMString(text);
    return toQString(
        m.view().substr(0, surrogateSafeCut(m.view(), std::min<size_t>(m.view().size(), size_t(units)))));
}

} // namespace

PlanDialog::PlanDialog(Ledger& book, RecordBuffers& buffers, QWidget* parent)
    : QDialog(parent), book_(book), buffers_(buffers) {
    setObjectName(QStringLiteral("PlanDialog"));
    setWindowTitle(QStringLiteral("予定・休日の編集"));
    auto* layout = new QVBoxLayout(this);
    headingLabel = new QLabel(this);
    headingLabel->setObjectName(QStringLiteral("headingLabel"));
    layout->addWidget(headingLabel);

    auto* texts = new QGridLayout;
    titleEdit = makeLineEdit(QStringLiteral("titleEdit"), kEventTitleUnits, this);
    auto* titleLabel = makeLabel(QStringLiteral("件名(&T)"), titleEdit, this);
    memoEdit = makeLineEdit(QStringLiteral("memoEdit"), kMemoUnits, this);
    auto* memoLabel = makeLabel(QStringLiteral("メモ(&M)"), memoEdit, this);
    texts->addWidget(titleLabel, 0, 0);
    texts->addWidget(titleEdit, 0, 1);
    texts->addWidget(memoLabel, 1, 0);
    texts->addWidget(memoEdit, 1, 1);
    layout->addLayout(texts);

    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabs"));
    tabs->setAccessibleName(QStringLiteral("予定の種類"));
    tabs->tabBar()->setAccessibleName(QStringLiteral("予定の種類"));
    // One day or several.
    auto* oneDay = new QWidget(tabs);
    auto* oneLayout = new QHBoxLayout(oneDay);
    startButton = dateButton(oneDay, "startButton", QStringLiteral("開始日"));
    fromLabel = new QLabel(QStringLiteral("から"), oneDay);
    endButton = dateButton(oneDay, "endButton", QStringLiteral("終了日"));
    toLabel = new QLabel(QStringLiteral("まで"), oneDay);
    multiDayCheck = new QCheckBox(QStringLiteral("複数日(&D)"), oneDay);
    multiDayCheck->setObjectName(QStringLiteral("multiDayCheck"));
    multiDayCheck->setAccessibleName(QStringLiteral("複数日"));
    oneLayout->addWidget(startButton);
    oneLayout->addWidget(fromLabel);
    oneLayout->addWidget(endButton);
    oneLayout->addWidget(toLabel);
    oneLayout->addWidget(multiDayCheck);
    oneLayout->addStretch(1);
    tabs->addTab(oneDay, QStringLiteral("一日または数日の予定"));
    // Repeated.
    auto* repeat = new QWidget(tabs);
    auto* repeatLayout = new QGridLayout(repeat);
    thisYearRadio = new QRadioButton(QStringLiteral("今年(今年度)のみ"), repeat);
    thisYearRadio->setObjectName(QStringLiteral("thisYearRadio"));
    periodRadio = new QRadioButton(QStringLiteral("期間指定"), repeat);
    periodRadio->setObjectName(QStringLiteral("periodRadio"));
    auto* periodGroup = new QButtonGroup(repeat);
    periodGroup->addButton(thisYearRadio);
    periodGroup->addButton(periodRadio);
    periodStartButton = dateButton(repeat, "periodStartButton", QStringLiteral("期間の開始日"));
    periodEndButton = dateButton(repeat, "periodEndButton", QStringLiteral("期間の終了日"));
    byWeekdayRadio = new QRadioButton(QStringLiteral("曜日指定"), repeat);
    byWeekdayRadio->setObjectName(QStringLiteral("byWeekdayRadio"));
    byDayRadio = new QRadioButton(QStringLiteral("日指定"), repeat);
    byDayRadio->setObjectName(QStringLiteral("byDayRadio"));
    auto* ruleGroup = new QButtonGroup(repeat);
    ruleGroup->addButton(byWeekdayRadio);
    ruleGroup->addButton(byDayRadio);
    QStringList months{QStringLiteral("毎月")};
    for (int m = 1; m <= 12; ++m)
        months << QStringLiteral("%1月").arg(m);
    monthBox = makeListBox(QStringLiteral("月"), "monthBox", repeat, months);
    weekBox = makeListBox(QStringLiteral("週"), "weekBox", repeat, weekChoices());
    QStringList weekdays;
    for (int w = 0; w < 7; ++w)
        weekdays << toQString(weekdayName(w)) + QStringLiteral("曜日");
    weekdayBox = makeListBox(QStringLiteral("曜日"), "weekdayBox", repeat, weekdays);
    QStringList days{QStringLiteral("末日")};
    for (int d = 1; d <= 31; ++d)
        days << QStringLiteral("%1日").arg(d);
    dayBox = makeListBox(QStringLiteral("日"), "dayBox", repeat, days);
    summaryLabel = new QLabel(repeat);
    summaryLabel->setObjectName(QStringLiteral("summaryLabel"));
    repeatLayout->addWidget(thisYearRadio, 0, 0);
    repeatLayout->addWidget(periodRadio, 0, 1);
    repeatLayout->addWidget(periodStartButton, 0, 2);
    repeatLayout->addWidget(periodEndButton, 0, 3);
    repeatLayout->addWidget(byWeekdayRadio, 1, 0);
    repeatLayout->addWidget(byDayRadio, 1, 1);
    repeatLayout->addWidget(monthBox, 2, 0);
    repeatLayout->addWidget(weekBox, 2, 1);
    repeatLayout->addWidget(weekdayBox, 2, 2);
    repeatLayout->addWidget(dayBox, 2, 3);
    repeatLayout->addWidget(summaryLabel, 3, 0, 1, 4);
    tabs->addTab(repeat, QStringLiteral("定期的な予定"));
    layout->addWidget(tabs);

    auto* times = new QHBoxLayout;
    timeCheck = new QCheckBox(QStringLiteral("時刻指定(&J)"), this);
    timeCheck->setObjectName(QStringLiteral("timeCheck"));
    timeCheck->setAccessibleName(QStringLiteral("時刻指定"));
    startHourBox = makeListBox(QStringLiteral("開始時"), "startHourBox", this, hourItems());
    startMinuteBox = makeListBox(QStringLiteral("開始分"), "startMinuteBox", this, minuteItems());
    endHourBox = makeListBox(QStringLiteral("終了時"), "endHourBox", this, hourItems());
    endMinuteBox = makeListBox(QStringLiteral("終了分"), "endMinuteBox", this, minuteItems());
    times->addWidget(timeCheck);
    times->addWidget(startHourBox);
    times->addWidget(startMinuteBox);
    times->addWidget(new QLabel(QStringLiteral("～"), this));
    times->addWidget(endHourBox);
    times->addWidget(endMinuteBox);
    times->addStretch(1);
    layout->addLayout(times);

    holidayCheck = new QCheckBox(QStringLiteral("休日として登録(&H)"), this);
    holidayCheck->setObjectName(QStringLiteral("holidayCheck"));
    holidayCheck->setAccessibleName(QStringLiteral("休日として登録"));
    countdownCheck = new QCheckBox(QStringLiteral("この予定をカウントダウン(&C)"), this);
    countdownCheck->setObjectName(QStringLiteral("countdownCheck"));
    countdownCheck->setAccessibleName(QStringLiteral("この予定をカウントダウン"));
    layout->addWidget(holidayCheck);
    layout->addWidget(countdownCheck);

    auto* buttons = new QDialogButtonBox(this);
    okButton = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setAccessibleName(QStringLiteral("OK"));
    okButton->setDefault(true);
    cancelButton = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setAccessibleName(QStringLiteral("キャンセル"));
    deleteButton = buttons->addButton(QStringLiteral("削除"), QDialogButtonBox::DestructiveRole);
    deleteButton->setObjectName(QStringLiteral("deleteButton"));
    deleteButton->setAccessibleName(QStringLiteral("削除"));
    layout->addWidget(buttons);
    // The choices are read by their captions.
    for (QRadioButton* radio : findChildren<QRadioButton*>())
        radio->setAccessibleName(radio->text());
    connect(okButton, &QPushButton::clicked, this, &PlanDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &PlanDialog::reject);
    connect(deleteButton, &QPushButton::clicked, this, &PlanDialog::deletePlan);

    // Turning the multi-day or time checks, or switching a radio choice, re-enables the controls
    // that depend on them.
    for (QCheckBox* check : {multiDayCheck, timeCheck})
        connect(check, &QCheckBox::toggled, this, &PlanDialog::enableControls);
    for (QRadioButton* radio : {thisYearRadio, periodRadio, byWeekdayRadio, byDayRadio})
        connect(radio, &QRadioButton::toggled, this, &PlanDialog::enableControls);
    // Any change of month, week, weekday or day rewrites the repeat summary.
    for (QComboBox* box : {monthBox, weekBox, weekdayBox, dayBox})
        connect(box, &QComboBox::currentIndexChanged, this, &PlanDialog::showSummary);
    // A blank hour clears the minute; an hour without a minute takes "00分".
    for (auto [hour, minute] : {std::pair{startHourBox, startMinuteBox}, std::pair{endHourBox, endMinuteBox}})
        connect(hour, &QComboBox::currentIndexChanged, this, [hour, minute](int index) {
            (void)hour;
            // Index 0 is the blank hour; -1 leaves the minute with no choice at all.
            if (index <= 0)
                minute->setCurrentIndex(-1);
            else if (minute->currentIndex() < 0)
                minute->setCurrentIndex(0);
        });
    // Each button passes its own date member by reference, and the picker's callback writes the
    // chosen day into it.
    connect(startButton, &QPushButton::clicked, this, [this] { chooseDate(startButton, start_); });
    connect(endButton, &QPushButton::clicked, this, [this] { chooseDate(endButton, end_); });
    connect(periodStartButton, &QPushButton::clicked, this,
            [this] { chooseDate(periodStartButton, periodStart_); });
    connect(periodEndButton, &QPushButton::clicked, this,
            [this] { chooseDate(periodEndButton, periodEnd_); });
}

bool PlanDialog::edit(Ledger& book, RecordBuffers& buffers, RecordTag* plan, MDate date, QWidget* parent) {
    // PlacedDialog wraps the dialog; load() must run before exec() so the controls show the plan
    // or the date.
    PlacedDialog<PlanDialog> dialog(book, buffers, parent);
    dialog.load(plan, date);
    return dialog.exec() == QDialog::Accepted;
}

void PlanDialog::load(RecordTag* plan, MDate date) {
    // Any other record, or null, leaves plan_ null, and the dialog creates a new plan.
    plan_ =
        isEventRecord(plan) && (plan->kind == kEventPlan || plan->kind == kEventHolidayPlan) ? plan : nullptr;
    // A null date means today; the time is dropped and the end defaults to the next day.
    start_ = (date.isNull() ? MDate::today() : date).dateOnly();
    end_ = start_.nextDay();
    headingLabel->setText(QStringLiteral(" 予定の新規作成 "));
    tabs->setCurrentIndex(0);
    // The repeat tab is shown again, since loading a series plan hides it.
    tabs->setTabVisible(1, true);
    thisYearRadio->setChecked(true);
    byWeekdayRadio->setChecked(true);
    monthBox->setCurrentIndex(0);
    weekBox->setCurrentIndex(0);
    // The weekday index comes from start_. dayBox's index 0 is "末日", so day d selects "d日".
    weekdayBox->setCurrentIndex(start_.weekday());
    dayBox->setCurrentIndex(start_.day());
    multiDayCheck->setChecked(false);
    timeCheck->setChecked(false);
    showTime(startHourBox, startMinuteBox, MDate());
    showTime(endHourBox, endMinuteBox, MDate());
    holidayCheck->setChecked(false);
    countdownCheck->setChecked(false);
    titleEdit->clear();
    memoEdit->clear();
    deleteButton->setEnabled(plan_ != nullptr);
    if (plan_) {
        const EventFields fields = readEvent(book_, plan_);
        headingLabel->setText(QStringLiteral(" 予定・休日の編集 "));
        const MDate start = fields.date;
        const MDate end = fields.endDate;
        start_ = start.dateOnly();
        end_ = start_.nextDay();
        // An end whose date key is 0 means a one-day plan; its time field may still carry the end
        // time.
        if (end.dateKey() != 0) {
            multiDayCheck->setChecked(true);
            end_ = end.dateOnly();
        }
        // A time field of 100 or more counts as a set time, so either end being timed turns the
        // time check on.
        const bool startTimed = start.timeField() >= 100, endTimed = end.timeField() >= 100;
        timeCheck->setChecked(startTimed || endTimed);
        showTime(startHourBox, startMinuteBox, start);
        showTime(endHourBox, endMinuteBox, end);
        countdownCheck->setChecked(fields.countdown);
        // Given the filter on plan_, any kind other than kEventPlan is kEventHolidayPlan.
        holidayCheck->setChecked(plan_->kind != kEventPlan);
        titleEdit->setText(toQString(fields.title));
        // Looked up through the list rows, which drop a note that is gone.
        for (const PlanRow& row : planRows(book_, ListPeriod{true, start_.year(), 0}))
            if (row.record == plan_) memoEdit->setText(toQString(row.memo));
        // A plan that belongs to a series can only be edited on the one-day tab.
        if (fields.series != 0) tabs->setTabVisible(1, false);
    }
    // The loaded texts are kept so that storeOneDay() can leave unchanged title and memo out of
    // the change.
    loadedTitle_ = titleEdit->text();
    loadedMemo_ = memoEdit->text();
    // The period dates start out equal to the one-day dates.
    periodStart_ = start_;
    periodEnd_ = end_;
    showDates();
    enableControls();
    showSummary();
}

void PlanDialog::showDates() {
    startButton->setText(toQString(formatDate(start_, u"/L")));
    endButton->setText(toQString(formatDate(end_, u"/L")));
    periodStartButton->setText(toQString(formatDate(periodStart_, u"/L")));
    periodEndButton->setText(toQString(formatDate(periodEnd_, u"/L")));
    // Named by their role, they tell the date they show as their description.
    for (QAbstractButton* b : {startButton, endButton, periodStartButton, periodEndButton})
        b->setAccessibleDescription(b->text());
}

void PlanDialog::enableControls() {
    const bool multi = multiDayCheck->isChecked();
    endButton->setEnabled(multi);
    fromLabel->setEnabled(multi);
    toLabel->setEnabled(multi);
    for (QComboBox* box : {startHourBox, startMinuteBox, endHourBox, endMinuteBox})
        box->setEnabled(timeCheck->isChecked());
    periodStartButton->setEnabled(periodRadio->isChecked());
    periodEndButton->setEnabled(periodRadio->isChecked());
    const bool byWeekday = byWeekdayRadio->isChecked();
    weekBox->setEnabled(byWeekday);
    weekdayBox->setEnabled(byWeekday);
    dayBox->setEnabled(!byWeekday);
    showSummary();
}

void PlanDialog::showSummary() {
    const QString month = monthBox->currentText();
    if (byWeekdayRadio->isChecked())
        summaryLabel->setText(QStringLiteral("　") + month + QStringLiteral("の") + weekBox->currentText() +
                              weekdayBox->currentText());
    else
        summaryLabel->setText(QStringLiteral("　") + month + QStringLiteral(" ") + dayBox->currentText());
}

void PlanDialog::chooseDate(QPushButton* button, MDate& date) {
    // The picker is shared; the callback keeps only the date part of the choice and shows every
    // button again.
    DatePickerPopup::shared(this)->open(button, date, &book_, DatePickerPopup::kDayMode, true,
                                        [this, &date](MDate chosen) {
                                            date = chosen.dateOnly();
                                            showDates();
                                        });
}

int PlanDialog::startTime() const {
    // With the time check off, both times are 0, which the stored dates read as no time.
    return timeCheck->isChecked() ? timeCode(startHourBox->currentIndex(), startMinuteBox->currentIndex())
                                  : 0;
}

int PlanDialog::endTime() const {
    return timeCheck->isChecked() ? timeCode(endHourBox->currentIndex(), endMinuteBox->currentIndex()) : 0;
}

void PlanDialog::accept() {
    // Tab 0 stores one plan and any other tab stores a series; when storing fails the dialog stays
    // open.
    const bool stored = tabs->currentIndex() == 0 ? storeOneDay() : storeRepeated();
    if (stored) QDialog::accept();
}

bool PlanDialog::storeOneDay() {
    const bool multi = multiDayCheck->isChecked();
    // Reversed dates are swapped and shown before storing; a one-day plan ignores end_.
    if (multi && end_.before(start_)) {
        std::swap(start_, end_);
        showDates();
    }
    const QString title = titleEdit->text();
    if (title.trimmed().isEmpty()) {
        MsgBox(u"「件名」が空欄です。");
        titleEdit->setFocus();
        return false;
    }
    // The memo is cut to kMemoUnits without a message.
    const QString memo = cut(memoEdit->text(), kMemoUnits);
    const MString t = toMString(title), m = toMString(memo);
    // A one-day plan's end field carries the end time alone.
    PlanChange change{start_.withTimeField(startTime()),
                      (multi ? end_ : MDate()).withTimeField(endTime()),
                      holidayCheck->isChecked() ? kEventHolidayPlan : kEventPlan,
                      countdownCheck->isChecked(),
                      t.view(),
                      m.view()};
    // When editing, an unchanged title or memo is reset, so storePlan is not asked to change it.
    // The memo is compared after cutting.
    if (plan_) {
        if (title == loadedTitle_) change.title.reset();
        if (memo == loadedMemo_) change.note.reset();
    }
    RecordTag* plan = storePlan(book_, buffers_, plan_, change);
    // A null result from storePlan keeps the dialog open.
    if (!plan) return false;
    stored_ = plan;
    return true;
}

bool PlanDialog::storeRepeated() {
    const QString title = titleEdit->text();
    if (title.trimmed().isEmpty()) {
        MsgBox(u"「件名」が空欄です。");
        titleEdit->setFocus();
        return false;
    }
    MDate from, to;
    if (thisYearRadio->isChecked()) {
        // "今年のみ" covers the book year containing today, as set by the book's first month.
        bookYearSpan(MDate::today(), book_.settings().firstMonth(), from, to);
    } else {
        from = periodStart_;
        to = periodEnd_;
        // A reversed period is swapped before its length is checked against kRepeatLongestDays.
        if (to.before(from)) std::swap(from, to);
        if (MDate::daysBetween(from, to) > kRepeatLongestDays) {
            MsgBox(
                u"定期的な予定を作成できる期間は最大３年間です。\n\n３年間を超える定期的な予定は複数回に分割"
                u"して作成し"
                u"てください。\nまた、誕生日などの記念日、特定日の行事は「行事・記念日の作成」が便利です。");
            return false;
        }
    }
    RepeatRule rule;
    // The indexes go straight into the rule: month 0 is every month and 1 to 12 the months; day 0
    // is the last day.
    rule.month = monthBox->currentIndex();
    rule.byWeekday = byWeekdayRadio->isChecked();
    rule.weekChoice = weekBox->currentIndex();
    rule.weekday = weekdayBox->currentIndex();
    rule.day = dayBox->currentIndex();
    const std::vector<MDate> days = repeatDays(rule, from, to);
    const MString t = toMString(title), m = toMString(cut(memoEdit->text(), kMemoUnits));
    // The dates here carry only the times; each stored plan's day comes from `days`.
    const PlanChange change{MDate().withTimeField(startTime()),
                            MDate().withTimeField(endTime()),
                            holidayCheck->isChecked() ? kEventHolidayPlan : kEventPlan,
                            countdownCheck->isChecked(),
                            t.view(),
                            m.view()};
    const std::vector<RecordTag*> made = storePlanSeries(book_, buffers_, days, change);
    // True even when no day was made; stored_ then keeps its previous value.
    if (!made.empty()) stored_ = made.front();
    return true;
}

void PlanDialog::deletePlan() {
    // Without a loaded plan, or when the deletion is refused, the dialog stays open; after a
    // deletion plan_ is cleared and the dialog accepts.
    if (!plan_ || !deleteEventWithUndo(book_, buffers_, plan_)) return;
    plan_ = nullptr;
    QDialog::accept();
}

} // namespace tavimo
