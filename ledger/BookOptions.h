// The options of one book as the book settings dialog shows them, read from and written into the
// book settings block and the display settings block. Bytes the options do not name are kept.
#pragma once

#include "ledger/BookSettings.h"
#include "ledger/DisplaySettings.h"
#include "ledger/IndicatorRecord.h"

#include <array>
#include <cstdint>

namespace tavimo {

class Ledger;

// The columns of the calendar colour grid.
enum class CalendarColumn { Weekday, Saturday, Sunday, Holiday, Event, MyHoliday, Today, OtherMonth };
inline constexpr int kCalendarColumnCount = 8;

struct ColourPair {
    uint32_t background = 0;
    uint32_t text = 0;
};

struct BookOptions {
    bool confirmClose = false;
    bool showHints = true;
    int closingDay = 0; // 0 month end, 1-27
    int firstMonth = 4;
    bool sixMonthFromYear = true;
    bool weekStartsMonday = false;
    int monthNames = 1; // 0-4
    bool showEra = true;
    bool printMonthMemo = true;
    int sixMonthFirstMonth = 4;
    int halfYearNames = 1; // 0-2
    int inputStyle = 0;    // 0-2
    bool calculatorOn = true;
    int shoppingMode = 0; // 0-3
    bool chartsAnimated = true;
    int startPage = kStartDayInput; // a StartPage code
    int colourScheme = 5;
    bool enterBooks = false;
    bool diaryIconHidden = false;
    bool menuBarAtBottom = false;
    bool indicatorsShown = false;
    bool doubleClickOpens = false;
    bool lastUnitPrice = false;

    // Monday (bit 0) to Friday (bit 4) as the user's own days off.
    uint8_t weeklyHolidays = 0;
    std::array<ColourPair, kCalendarColumnCount> colours{};
    std::array<uint32_t, DisplaySettingsBlock::kCustomCount> customColours{};
};

BookOptions readBookOptions(const BookSettingsBlock& settings, const DisplaySettingsBlock& display);
// Writes the options into the blocks: byte 18 follows byte 12 while the six-month calendar goes
// with the accounting year; a weekday that is the user's day off takes the "私休日" colours.
void writeBookOptions(const BookOptions& options, BookSettingsBlock& settings, DisplaySettingsBlock& display);
// Writes the options into the open book's blocks and stores them in their records.
void storeBookOptions(Ledger& book, const BookOptions& options);
// What a household indicator watches: the month's spending, the savings, the month's income or
// one account.
enum class IndicatorData { Spending, Savings, Income, Account };
IndicatorData indicatorData(const IndicatorSetting& setting);
// Sets the goods watched and the two marks that go with it; `accountGoods` for an account.
void setIndicatorData(IndicatorSetting& setting, IndicatorData data, int32_t accountGoods = 0);

// The holidays, days off, yearly events and solar terms (event kinds 7-9 and 16) of the book go
// and the ones every new book starts with are made again.
void resetBuiltinCalendar(Ledger& book);

} // namespace tavimo
