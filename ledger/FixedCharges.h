// Fixed-charge templates (kind 71): the entry layout with kind code 513, a template date of year
// 44 (month 0 every month, day 0 month end) as key and the goods id as tag value. The four bytes
// at 40-43 hold the template's flags.
#pragma once

#include "foundation/DateValue.h"
#include "ledger/EntryRecord.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tavimo {

class Ledger;
struct RecordTag;

namespace fixedcharge {
inline constexpr int kApplied = 40;     // takes part in budgets
inline constexpr int kAutoEntry = 41;   // booked by Enter fixed charges
inline constexpr int kHolidayMove = 42; // 0 stays, 1 next business day, 2 previous business day
inline constexpr int kFixedAmount = 43; // 1 fixed amount, 0 rough
} // namespace fixedcharge

struct FixedChargeTemplate {
    int month = 0; // 0 every month
    int day = 0;   // 0 month end
    EntryFields fields;
    bool applied = true;
    bool autoEntry = true;
    int holidayMove = 0;
};

// Files a template record; none when the book is not open.
RecordTag* addFixedChargeTemplate(Ledger& book, const FixedChargeTemplate& charge);
FixedChargeTemplate readFixedChargeTemplate(const uint8_t* body);

// The day a template falls on in the accounting month `first`..`last`, before its holiday move;
// none when it falls outside that month.
std::optional<MDate> fixedChargeDay(const FixedChargeTemplate& charge, MDate first, MDate last);

// Enters the fixed charges with automatic entry for the accounting month of `date`; the
// entries made.
std::vector<RecordTag*> enterFixedCharges(Ledger& book, MDate date);

} // namespace tavimo
