// The day book ("日別出納簿"): the entries of one date as a printed table.
#pragma once

#include "app/print/PrintTable.h"
#include "foundation/DateValue.h"

namespace tavimo {
class Ledger;
}

namespace tavimo::print {

// The table for `date` on a usable height of `usableHeight` pixels at `dpi`.
PrintTable dayBookTable(Ledger& book, MDate date, int usableHeight, int dpi);

// "■日別出納簿(2025年03月)" or "…度)" when months close on a set day.
std::u16string dayBookTitle(MDate date, int closingDay);
// "2025年03月07日(金)", the holiday's name in place of the weekday on a holiday.
std::u16string dayLine(Ledger& book, MDate date);

} // namespace tavimo::print
