// The account book ("口座別出納簿"): for every account of the book, the entries of the booking
// month up to the current date that move its money, with a running balance.
#pragma once

#include "app/print/PrintTable.h"
#include "foundation/DateValue.h"

namespace tavimo {
class Ledger;
}

namespace tavimo::print {

PrintTable accountBookTable(Ledger& book, MDate current, int usableHeight, int dpi);

} // namespace tavimo::print
