#include "app/widgets/DateBarPeriod.h"

#include "app/print/SixMonthPlansLayout.h"
#include "app/shell/QtText.h"
#include "foundation/DateFormat.h"
#include "ledger/AccountingPeriods.h"
#include "ledger/Ledger.h"

namespace tavimo {

int monthsPerStep(int unit) {
    if (unit > 12) unit /= 10; // the calendar's half-year steps as a half-year
    return unit < 2 || unit == 10 ? 1 : unit;
}

int datePickerMode(int unit) {
    return unit == 0 ? 30 : unit;
}

QString datePeriodCaption(Ledger& book, MDate date, int unit) {
    const BookSettingsBlock& settings = book.settings();
    const int firstMonth = settings.firstMonth();
    const int closingDay = settings.closingDay();
    switch (unit) {
    case kPeriodDay: {
        // A day off of the calendar is named instead of its weekday.
        const DayInfo* day = book.dayInfo(date);
        const MString name = day && !day->daysOff.empty() ? day->daysOff.front().title()
                                                          : MString(weekdayName(date.weekday()));
        return toQString(formatDate(date, u"WL")) + u'(' + toQString(name) + u')';
    }
    case kPeriodMonth:
        return toQString(formatDate(date, u"ML"));
    case kPeriodHalfYear:
        // The half of the accounting year that holds the date's booking month.
        return QString::fromStdU16String(print::halfYearLabel(accountingMonthSpan(date, closingDay).to,
                                                              firstMonth, settings.halfYearNames()));
    case kPeriodCalendarHalfYear: {
        int start = settings.byte(BookSettingsBlock::kSixMonthFirstMonth);
        if (start < 1 || start > 12) start = firstMonth;
        return QString::fromStdU16String(
            print::halfYearLabel(print::halfYearStart(date, start), firstMonth, settings.halfYearNames()));
    }
    case kPeriodYear:
        return QString::number(date.accountingYear(firstMonth, closingDay)) +
               (firstMonth == 1 ? QStringLiteral("年") : QStringLiteral("年度"));
    default: {
        // The booking month is named by the month it closes in.
        const DateSpan month = accountingMonthSpan(date, closingDay);
        QString caption = toQString(formatDate(month.to, u"ML"));
        if (closingDay != 0) caption += QStringLiteral("度");
        return caption;
    }
    }
}

} // namespace tavimo
