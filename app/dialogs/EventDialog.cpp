/*
 * Edits one recurring event or anniversary record in a Ledger. edit creates a placed dialog, load
 * fills the widgets from an existing record (or defaults for a new one), and exec runs it. While
 * it is open, the check and radio handlers keep the widgets consistent through enableControls, and
 * showSummary echoes the chosen rule. accept validates the choices and turns them into start and
 * end codes with eventCodes. It then stores them through storeYearlyEvent and keeps the resulting
 * record in stored_. storedStartYear_ and storedEndYear_ are set in load and read by the year
 * check handlers.
 */
#include "app/dialogs/EventDialog.h"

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
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tavimo {

namespace {

// Longest memo, in characters, for both the input field and the truncation in accept.
constexpr int kMemoUnits = 100;
// Top of the year spin boxes, and the end year accept stores when no end year is set. load treats
// an end year at or above it as no end.
constexpr int kNoEndYear = 4000;

// A spin box whose value 0 shows 指定しない in place of a number.
QSpinBox* yearBox(QWidget* parent, const char* name, const QString& accessibleName) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setAccessibleName(accessibleName);
    box->setRange(0, kNoEndYear);
    box->setSpecialValueText(QStringLiteral("指定しない"));
    return box;
}

} // namespace

EventDialog::EventDialog(Ledger& book, QWidget* parent) : QDialog(parent), book_(book) {
    setObjectName(QStringLiteral("EventDialog"));
    setWindowTitle(QStringLiteral("行事・記念日の編集"));
    auto* layout = new QVBoxLayout(this);
    headingLabel = new QLabel(this);
    headingLabel->setObjectName(QStringLiteral("headingLabel"));
    layout->addWidget(headingLabel);
    auto* form = new QGridLayout;
    titleEdit = makeLineEdit(QStringLiteral("titleEdit"), kEventTitleUnits, this);
    auto* titleLabel = makeLabel(QStringLiteral("件名(&T)"), titleEdit, this);
    memoEdit = makeLineEdit(QStringLiteral("memoEdit"), kMemoUnits, this);
    auto* memoLabel = makeLabel(QStringLiteral("メモ(&M)"), memoEdit, this);
    form->addWidget(titleLabel, 0, 0);
    form->addWidget(titleEdit, 0, 1, 1, 3);
    form->addWidget(memoLabel, 1, 0);
    form->addWidget(memoEdit, 1, 1, 1, 3);

    // Index 0 is every month and indexes 1..12 are the months, so a month number selects its own
    // index directly.
    QStringList months{QStringLiteral("毎月")};
    for (int m = 1; m <= 12; ++m)
        months << QStringLiteral("%1月").arg(m);
    monthBox = makeListBox(QStringLiteral("月"), "monthBox", this, months);
    byDayRadio = new QRadioButton(QStringLiteral("日指定"), this);
    byDayRadio->setObjectName(QStringLiteral("byDayRadio"));
    byWeekdayRadio = new QRadioButton(QStringLiteral("曜日指定"), this);
    byWeekdayRadio->setObjectName(QStringLiteral("byWeekdayRadio"));
    auto* rule = new QButtonGroup(this);
    rule->addButton(byDayRadio);
    rule->addButton(byWeekdayRadio);
    QStringList days;
    // dayBox index equals day minus 1. accept adds 1 back.
    for (int d = 1; d <= 31; ++d)
        days << QStringLiteral("%1日").arg(d);
    dayBox = makeListBox(QStringLiteral("日"), "dayBox", this, days);
    weekBox = makeListBox(
        QStringLiteral("週"), "weekBox", this,
        {QStringLiteral("第1"), QStringLiteral("第2"), QStringLiteral("第3"), QStringLiteral("第4")});
    QStringList weekdays;
    for (int w = 0; w < 7; ++w)
        weekdays << toQString(weekdayName(w)) + QStringLiteral("曜日");
    weekdayBox = makeListBox(QStringLiteral("曜日"), "weekdayBox", this, weekdays);
    summaryLabel = new QLabel(this);
    summaryLabel->setObjectName(QStringLiteral("summaryLabel"));
    form->addWidget(monthBox, 2, 0);
    form->addWidget(byDayRadio, 2, 1);
    form->addWidget(dayBox, 2, 2);
    form->addWidget(byWeekdayRadio, 3, 1);
    form->addWidget(weekBox, 3, 2);
    form->addWidget(weekdayBox, 3, 3);
    form->addWidget(summaryLabel, 4, 0, 1, 4);

    periodRadio = new QRadioButton(QStringLiteral("期間指定"), this);
    periodRadio->setObjectName(QStringLiteral("periodRadio"));
    firstYearRadio = new QRadioButton(QStringLiteral("開始年の一年のみ"), this);
    firstYearRadio->setObjectName(QStringLiteral("firstYearRadio"));
    auto* period = new QButtonGroup(this);
    period->addButton(periodRadio);
    period->addButton(firstYearRadio);
    startYearCheck = makeCheck(QStringLiteral("開始年を指定"), "startYearCheck", this);
    startYearBox = yearBox(this, "startYearBox", QStringLiteral("開始年"));
    endYearCheck = makeCheck(QStringLiteral("終了年を指定"), "endYearCheck", this);
    endYearBox = yearBox(this, "endYearBox", QStringLiteral("終了年"));
    countYearsCheck = makeCheck(QStringLiteral("経過年数をカウントする"), "countYearsCheck", this);
    form->addWidget(periodRadio, 5, 0);
    form->addWidget(firstYearRadio, 5, 1);
    form->addWidget(startYearCheck, 6, 0);
    form->addWidget(startYearBox, 6, 1);
    form->addWidget(endYearCheck, 6, 2);
    form->addWidget(endYearBox, 6, 3);
    form->addWidget(countYearsCheck, 7, 0, 1, 2);
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox(this);
    okButton = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setAccessibleName(QStringLiteral("OK"));
    okButton->setDefault(true);
    cancelButton = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setAccessibleName(QStringLiteral("キャンセル"));
    layout->addWidget(buttons);
    // The choices are read by their captions.
    for (QRadioButton* radio : findChildren<QRadioButton*>())
        radio->setAccessibleName(radio->text());
    connect(okButton, &QPushButton::clicked, this, &EventDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &EventDialog::reject);

    // Ticking restores the year the event was stored with, or this year if it had none. Unticking
    // sets 0, shown as 指定しない. For example, an event stored from 2010 shows 2010 again after an
    // untick and re-tick.
    connect(startYearCheck, &QCheckBox::toggled, this, [this](bool on) {
        startYearBox->setValue(on ? (storedStartYear_ ? storedStartYear_ : MDate::today().year()) : 0);
        enableControls();
    });
    connect(endYearCheck, &QCheckBox::toggled, this, [this](bool on) {
        endYearBox->setValue(on ? (storedEndYear_ ? storedEndYear_ : MDate::today().year()) : 0);
        enableControls();
    });
    // One-year-only mode needs a start year and no end year. enableControls then greys both checks
    // because period mode is off.
    connect(firstYearRadio, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            startYearCheck->setChecked(true);
            endYearCheck->setChecked(false);
        }
        enableControls();
    });
    for (QRadioButton* radio : {byDayRadio, byWeekdayRadio})
        connect(radio, &QRadioButton::toggled, this, &EventDialog::enableControls);
    for (QComboBox* box : {monthBox, dayBox, weekBox, weekdayBox})
        connect(box, &QComboBox::currentIndexChanged, this, &EventDialog::showSummary);
}

// load runs before exec, and the result is true only when accept stored a record.
bool EventDialog::edit(Ledger& book, RecordTag* event, QWidget* parent) {
    PlacedDialog<EventDialog> dialog(book, parent);
    dialog.load(event);
    return dialog.exec() == QDialog::Accepted;
}

// Any record that is not an event of a kind from kEventSeasonal to kEventAnniversary is treated as
// null, and a new event is started.
void EventDialog::load(RecordTag* event) {
    event_ = isEventRecord(event) && event->kind >= kEventSeasonal && event->kind <= kEventAnniversary
                 ? event
                 : nullptr;
    // New events default to today's date for both start and end.
    MDate start = MDate::today().dateOnly(), end = start;
    headingLabel->setText(QStringLiteral(" 行事・記念日の新規作成 "));
    titleEdit->clear();
    memoEdit->clear();
    bool countYears = false;
    if (event_) {
        const EventFields fields = readEvent(book_, event_);
        headingLabel->setText(QStringLiteral("  行事・記念日の編集"));
        start = fields.date;
        end = fields.endDate;
        titleEdit->setText(toQString(fields.title));
        // The memo comes from the event list rows whose record matches. If several match, the last
        // one wins.
        for (const EventRow& row : eventRows(book_))
            if (row.record == event_) memoEdit->setText(toQString(row.memo));
        countYears = fields.countsYears;
    }
    monthBox->setCurrentIndex(start.month());
    // A day of 0 marks a weekday rule, whose time field packs the week in the tens digit and the
    // weekday in the units digit.
    if (start.day() != 0) {
        byDayRadio->setChecked(true);
        dayBox->setCurrentIndex(start.day() - 1);
    } else {
        const int code = start.timeField();
        byWeekdayRadio->setChecked(true);
        // The double modulo keeps the week index in 0..3 even for odd codes. Code 23 gives week
        // index 1 (第2) and weekday 3. Code 0 gives (-1 % 4 + 4) % 4 = 3 (第4) and weekday 0.
        weekBox->setCurrentIndex(((code / 10 - 1) % 4 + 4) % 4);
        weekdayBox->setCurrentIndex(code % 10 % 7);
    }
    const bool fresh = event_ == nullptr;
    // New events get a start year. Stored ones have one only when the year is above 100.
    const bool hasStart = fresh || start.year() > 100;
    const bool hasEnd = !fresh && end.year() != 0 && end.year() < kNoEndYear;
    // Only years from MDate::kFirstYear up are remembered for the check handlers to restore.
    storedStartYear_ = !fresh && start.year() >= MDate::kFirstYear ? start.year() : 0;
    storedEndYear_ = hasEnd ? end.year() : 0;
    (fresh || end.word() != 0 ? periodRadio : firstYearRadio)->setChecked(true);
    startYearCheck->setChecked(hasStart);
    // Box values are set explicitly because setChecked emits no toggled signal when the state does
    // not change. A start year below kFirstYear falls back to this year.
    startYearBox->setValue(
        hasStart ? (start.year() >= MDate::kFirstYear ? start.year() : MDate::today().year()) : 0);
    endYearCheck->setChecked(hasEnd);
    endYearBox->setValue(hasEnd ? end.year() : 0);
    countYearsCheck->setChecked(countYears);
    // These copies let accept leave an unchanged title or memo out of the change.
    loadedTitle_ = titleEdit->text();
    loadedMemo_ = memoEdit->text();
    enableControls();
}

// The year checks work only in period mode. Each year box, and the count option, also need their
// own check. For example, with period mode and only the start check ticked, startYearBox and
// countYearsCheck are enabled and endYearBox is not.
void EventDialog::enableControls() {
    const bool period = periodRadio->isChecked();
    startYearCheck->setEnabled(period);
    endYearCheck->setEnabled(period);
    startYearBox->setEnabled(startYearCheck->isChecked() && period);
    endYearBox->setEnabled(endYearCheck->isChecked() && period);
    countYearsCheck->setEnabled(startYearCheck->isChecked() && period);
    const bool byDay = byDayRadio->isChecked();
    dayBox->setEnabled(byDay);
    weekBox->setEnabled(!byDay);
    weekdayBox->setEnabled(!byDay);
    showSummary();
}

void EventDialog::showSummary() {
    if (byDayRadio->isChecked())
        summaryLabel->setText(QStringLiteral("　") + monthBox->currentText() + QStringLiteral(" ") +
                              dayBox->currentText());
    else
        summaryLabel->setText(QStringLiteral("　") + monthBox->currentText() + QStringLiteral("の") +
                              weekBox->currentText() + weekdayBox->currentText());
}

// An index of -1 means nothing is selected. Each check puts focus on the first empty choice and
// keeps the dialog open.
void EventDialog::accept() {
    if (monthBox->currentIndex() < 0) {
        MsgBox(u"日付の[月]が選択されていません。");
        monthBox->setFocus();
        return;
    }
    const bool byWeekday = byWeekdayRadio->isChecked();
    if (byWeekday && (weekBox->currentIndex() < 0 || weekdayBox->currentIndex() < 0)) {
        MsgBox(u"週または曜日が選択されていません。");
        (weekBox->currentIndex() < 0 ? weekBox : weekdayBox)->setFocus();
        return;
    }
    if (!byWeekday && dayBox->currentIndex() < 0) {
        MsgBox(u"日付の[日]が選択されていません。");
        dayBox->setFocus();
        return;
    }
    const QString title = titleEdit->text();
    if (title.trimmed().isEmpty()) {
        MsgBox(u"「件名」が空欄です。");
        titleEdit->setFocus();
        return;
    }
    // No start year is passed as 0. An unticked or 0 end year becomes kNoEndYear, which is
    // open-ended.
    const int startYear = startYearCheck->isChecked() ? startYearBox->value() : 0;
    const int endYear =
        endYearCheck->isChecked() && endYearBox->value() != 0 ? endYearBox->value() : kNoEndYear;
    const EventCodes codes =
        eventCodes(startYear, endYear, firstYearRadio->isChecked(), monthBox->currentIndex(), byWeekday,
                   dayBox->currentIndex() + 1, weekBox->currentIndex(), weekdayBox->currentIndex());
    // A ticked count box is ignored while it is disabled, that is, without a start year or outside
    // period mode.
    const bool countYears = countYearsCheck->isEnabled() && countYearsCheck->isChecked();
    const MString t = toMString(title), m = toMString(memoEdit->text().left(kMemoUnits));
    YearlyEventChange change{codes.start, codes.end, countYears, t.view(), m.view()};
    // For an existing event, an unchanged title or memo is reset in the change so storeYearlyEvent
    // leaves those fields as they are. New events always carry both.
    if (event_) {
        if (title == loadedTitle_) change.title.reset();
        if (memoEdit->text() == loadedMemo_) change.note.reset();
    }
    RecordTag* event = storeYearlyEvent(book_, event_, change);
    // A null result keeps the dialog open and leaves stored_ as it was.
    if (!event) return;
    stored_ = event;
    QDialog::accept();
}

} // namespace tavimo
