/*
 * Converts between the BookOptions that the settings dialog edits and the raw bytes of the book
 * settings block and the display settings block. Reading caps each stored byte to its allowed
 * range. Writing clamps every value and keeps the bits an option does not own. storeBookOptions
 * writes into the open book and then stores the blocks. The file also maps indicator settings to
 * and from what they watch, and rebuilds the book's built-in calendar events.
 */
#include "ledger/BookOptions.h"

#include "ledger/BuiltinCalendar.h"
#include "ledger/EventOps.h"
#include "ledger/EventRecord.h"
#include "ledger/GoodsIds.h"
#include "ledger/Ledger.h"

#include <algorithm>

namespace tavimo {

namespace {

using B = BookSettingsBlock;

// Calendar colour indexes of the columns; the first is where the column is read from.
constexpr int kMondayIndex = 0, kFridayIndex = 4, kSaturdayIndex = 5, kSundayIndex = 6, kHolidayIndex = 7,
              kHoliday2Index = 8, kEventIndex = 9, kEvent2Index = 10, kMyHolidayIndex = 11, kTodayIndex = 13,
              kOtherMonthIndex = 14, kWeekdayIndex = 15;

// The entries follow CalendarColumn order, so column c is read from display index kColumnIndex[c].
// Writing also fills Monday to Friday and the second holiday and event indexes, which are never
// read back.
constexpr int kColumnIndex[kCalendarColumnCount] = {kWeekdayIndex, kSaturdayIndex,  kSundayIndex,
                                                    kHolidayIndex, kEventIndex,     kMyHolidayIndex,
                                                    kTodayIndex,   kOtherMonthIndex};

// The weekday codes held in byte 14: 0 stands for Monday and 6 for Sunday.
constexpr uint8_t kSunday = 6, kMonday = 0;

// Any stored month outside 1-12 reads as January, so 0 gives 1 and 4 gives 4.
int monthOf(uint8_t stored) {
    return stored >= 1 && stored <= 12 ? stored : 1;
}

} // namespace

BookOptions readBookOptions(const BookSettingsBlock& s, const DisplaySettingsBlock& d) {
    BookOptions o;
    o.confirmClose = s.confirmClose();
    o.showHints = s.showHints();
    // A stored 31 reads as 27, and 0 stays month end.
    o.closingDay = std::min(int(s.byte(B::kClosingDay)), 27);
    o.firstMonth = monthOf(s.byte(B::kFirstMonth));
    o.sixMonthFromYear = s.byte(B::kSixMonthFromYear) != 0;
    // Every stored code other than Monday's reads as a week that starts on Sunday.
    o.weekStartsMonday = s.byte(B::kFirstWeekday) == kMonday;
    o.monthNames = std::min(int(s.byte(B::kMonthNames)), 4);
    o.showEra = s.byte(B::kShowEra) != 0;
    o.printMonthMemo = s.byte(B::kPrintMonthMemo) != 0;
    o.sixMonthFirstMonth = monthOf(s.byte(B::kSixMonthFirstMonth));
    o.halfYearNames = std::min(int(s.byte(B::kHalfYearNames)), 2);
    // inputStyle is the low nibble, so it can hold up to 15; anything above 2 reads as 2.
    o.inputStyle = std::min(s.inputStyle(), 2);
    o.calculatorOn = s.calculatorOn();
    o.shoppingMode = std::min(int(s.byte(B::kShoppingMode)), 3);
    o.chartsAnimated = s.byte(B::kChartsAnimated) != 0;
    o.startPage = s.startPage();
    o.colourScheme = s.colourScheme();
    o.enterBooks = s.byte(B::kEnterBooks) != 0;
    o.diaryIconHidden = s.byte(B::kDiaryIconHidden) != 0;
    o.menuBarAtBottom = s.menuBarAtBottom();
    o.indicatorsShown = s.indicatorsShown();
    o.doubleClickOpens = s.byte(B::kDoubleClickOpens) != 0;
    o.lastUnitPrice = s.byte(B::kLastUnitPrice) != 0;

    // Only the bits for Monday to Friday are kept.
    o.weeklyHolidays = d.weeklyHolidays() & 0x1F;
    for (int c = 0; c < kCalendarColumnCount; ++c)
        o.colours[size_t(c)] = {d.background(kColumnIndex[c]), d.textColour(kColumnIndex[c])};
    for (int k = 0; k < DisplaySettingsBlock::kCustomCount; ++k)
        o.customColours[size_t(k)] = d.customColour(k);
    return o;
}

void writeBookOptions(const BookOptions& o, BookSettingsBlock& s, DisplaySettingsBlock& d) {
    // setByte marks the block changed only when the byte really differs, so writing back options
    // that did not change leaves the changed mark alone.
    auto flag = [&](size_t at, bool on) { s.setByte(at, on ? 1 : 0); };
    flag(B::kConfirmClose, o.confirmClose);
    flag(B::kShowHints, o.showHints);
    s.setByte(B::kClosingDay, uint8_t(std::clamp(o.closingDay, 0, 27)));
    s.setByte(B::kFirstMonth, uint8_t(std::clamp(o.firstMonth, 1, 12)));
    flag(B::kSixMonthFromYear, o.sixMonthFromYear);
    s.setByte(B::kFirstWeekday, o.weekStartsMonday ? kMonday : kSunday);
    s.setByte(B::kMonthNames, uint8_t(std::clamp(o.monthNames, 0, 4)));
    flag(B::kShowEra, o.showEra);
    flag(B::kPrintMonthMemo, o.printMonthMemo);
    // For example, with sixMonthFromYear on and firstMonth 4, byte 18 becomes 4 even if
    // sixMonthFirstMonth holds 7.
    s.setByte(B::kSixMonthFirstMonth, uint8_t(o.sixMonthFromYear ? std::clamp(o.firstMonth, 1, 12)
                                                                 : std::clamp(o.sixMonthFirstMonth, 1, 12)));
    s.setByte(B::kHalfYearNames, uint8_t(std::clamp(o.halfYearNames, 0, 2)));
    constexpr uint8_t kCalculatorBit = 0x10;
    // The high nibble is kept except for the calculator bit, and the low nibble is replaced by the
    // style. For example, stored 0x35 with the calculator off and style 1 gives 0x21.
    const uint8_t inputHigh = s.byte(B::kInputOption) & 0xF0 & ~kCalculatorBit;
    s.setByte(B::kInputOption,
              uint8_t(inputHigh | (o.calculatorOn ? kCalculatorBit : 0) | std::clamp(o.inputStyle, 0, 2)));
    s.setByte(B::kShoppingMode, uint8_t(std::clamp(o.shoppingMode, 0, 3)));
    flag(B::kChartsAnimated, o.chartsAnimated);
    // Any start page code not in StartPage is stored as day input.
    const bool knownPage = o.startPage == kStartDayInput || o.startPage == kStartReceiptInput ||
                           o.startPage == kStartMonthCalendar || o.startPage == kStartSixMonthCalendar;
    s.setByte(B::kStartPage, uint8_t(knownPage ? o.startPage : kStartDayInput));
    s.setByte(B::kColourScheme, uint8_t(std::clamp(o.colourScheme, 0, 5)));
    flag(B::kEnterBooks, o.enterBooks);
    flag(B::kDiaryIconHidden, o.diaryIconHidden);
    // The high nibble is kept. The low nibble is 2 for bottom and 1 for top, and menuBarAtBottom
    // reads any value above 1 as bottom.
    s.setByte(B::kMenuBar, uint8_t((s.byte(B::kMenuBar) & 0xF0) | (o.menuBarAtBottom ? 2 : 1)));
    s.setByte(B::kIndicatorsShown,
              uint8_t((s.byte(B::kIndicatorsShown) & 0xF0) | (o.indicatorsShown ? 1 : 0)));
    flag(B::kDoubleClickOpens, o.doubleClickOpens);
    flag(B::kLastUnitPrice, o.lastUnitPrice);

    auto put = [&](int index, const ColourPair& pair, bool withBackground = true) {
        if (withBackground) d.setBackground(index, pair.background);
        d.setTextColour(index, pair.text);
    };
    using C = CalendarColumn;
    auto column = [&](C c) -> const ColourPair& { return o.colours[size_t(c)]; };
    const uint8_t holidays = o.weeklyHolidays & 0x1F;
    // Monday is index 0 and bit 0. With weeklyHolidays 0x04, Wednesday (index 2) takes the
    // MyHoliday pair and the other weekdays take the Weekday pair.
    for (int day = kMondayIndex; day <= kFridayIndex; ++day)
        put(day, column((holidays >> day) & 1 ? C::MyHoliday : C::Weekday));
    put(kWeekdayIndex, column(C::Weekday));
    put(kSaturdayIndex, column(C::Saturday));
    put(kSundayIndex, column(C::Sunday));
    put(kHolidayIndex, column(C::Holiday));
    // Both holiday indexes get the same pair, but reading uses only the first.
    put(kHoliday2Index, column(C::Holiday));
    // Events have a text colour only.
    put(kEventIndex, column(C::Event), false);
    put(kEvent2Index, column(C::Event), false);
    put(kMyHolidayIndex, column(C::MyHoliday));
    put(kTodayIndex, column(C::Today));
    put(kOtherMonthIndex, column(C::OtherMonth));
    d.setWeeklyHolidays(holidays);
    for (int k = 0; k < DisplaySettingsBlock::kCustomCount; ++k)
        d.setCustomColour(k, o.customColours[size_t(k)]);
}

// The blocks are written before storeSettings runs, so the stored records carry the new options.
void storeBookOptions(Ledger& book, const BookOptions& options) {
    writeBookOptions(options, book.settings(), book.displaySettings());
    book.markDisplaySettingsChanged();
    book.storeSettings();
}

IndicatorData indicatorData(const IndicatorSetting& s) {
    switch (s.goods) {
    case kIdSpendingSection:
        return IndicatorData::Spending;
    case kIdSavings:
        return IndicatorData::Savings;
    case kIdIncome:
        return IndicatorData::Income;
    default:
        // Goods 0 counts as spending, and any other goods id that is not listed counts as an
        // account.
        return s.goods == 0 ? IndicatorData::Spending : IndicatorData::Account;
    }
}

void setIndicatorData(IndicatorSetting& s, IndicatorData data, int32_t accountGoods) {
    static constexpr int32_t kGoods[] = {kIdSpendingSection, kIdSavings, kIdIncome};
    // kGoods is indexed in IndicatorData order, and Account takes accountGoods instead. The total
    // mark is on for the three totals, and the savings mark is on for Savings and Account.
    s.goods = data == IndicatorData::Account ? accountGoods : kGoods[int(data)];
    s.total = data != IndicatorData::Account;
    s.savings = data == IndicatorData::Savings || data == IndicatorData::Account;
}

void resetBuiltinCalendar(Ledger& book) {
    // Only the four built-in event kinds are removed; every other event stays.
    for (RecordTag* event : eventRecords(book)) {
        const int32_t k = event->kind;
        if (k != kEventNationalHoliday && k != kEventDayOff && k != kEventSeasonal && k != kEventSolarTerm)
            continue;
        // The note chain is freed while the tag still reaches the body, because once the tag is
        // freed the chain's slot can no longer be read from it.
        if (const uint8_t* b = book.record(event); b && eventNote(b) != 0) book.freeChain(eventNote(b));
        book.tags().free(event);
    }
    // Once the old events are gone, the full built-in set is added again, so a reset never leaves
    // two copies of a built-in event.
    for (const EventBody& body : builtinCalendarBodies())
        book.addEvent(body);
    book.calendarChanged();
}

} // namespace tavimo
