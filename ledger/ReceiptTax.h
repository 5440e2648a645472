// The outside consumption tax of a receipt: the proposed tax of its lines by tax class and the
// spread of a tax total over the lines, in whole yen.
#pragma once

#include "foundation/DateValue.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tavimo {

class Ledger;
struct RecordTag;

// The rate of a tax class on `date` in whole per cent: class 0 none, 1 standard, 2 and 3 reduced.
int taxRatePercent(MDate date, int taxClass);

struct ReceiptTaxLine {
    int32_t amount = 0;     // including the outside tax already spread
    int32_t outsideTax = 0; // 0 until a spread
    int taxClass = 0;
};

struct TaxProposal {
    std::array<int64_t, 4> bases{}; // pre-tax sums by tax class
    int reducedPercent = 0;         // the rate of class 2
    int standardPercent = 0;        // the rate of class 1
    int64_t tax = 0;                // reduced tax + standard tax, each truncated to the yen
};
TaxProposal proposeOutsideTax(const std::vector<ReceiptTaxLine>& lines, MDate date);

// The tax field as the user left it: an integer, anything else counts as 0.
int64_t taxFieldValue(std::u16string_view text);

// Spreads `total` over the lines. 0 takes every spread tax back out. Otherwise each line's tax is
// its rate times its amount plus a rounding offset, truncated: 0.5, or 0.4 when that sum came out
// above `total`, 0.6 when below (one correction only). Lines that already carry a tax keep it.
// The yen the rounding leaves over (or takes too many) then go one by one to the taxed lines
// with the largest rounding remainders, so that the lines' taxes add up to `total`. False, with
// the lines unchanged, when a line and its tax would pass ±20億.
bool spreadOutsideTax(std::vector<ReceiptTaxLine>& lines, int64_t total, MDate date);

// The same on the pending receipt lines of `book` (records in memory); their tags follow.
TaxProposal proposeReceiptTax(Ledger& book, const std::vector<RecordTag*>& lines, MDate date);
// The spread on the pending lines refuses a line past ±20億 with its message and changes nothing.
bool spreadReceiptTax(Ledger& book, const std::vector<RecordTag*>& lines, int64_t total, MDate date);

// |income-class amounts − other amounts| of the lines: the receipt's total.
int64_t receiptTotal(Ledger& book, const std::vector<RecordTag*>& lines);

} // namespace tavimo
