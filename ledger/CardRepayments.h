// Automatic credit-card repayments: one rough entry per billing period, booked on the card's own
// goods from the paying account at the payment date, and kept equal to what the period owes.
#pragma once

#include "foundation/DateValue.h"

namespace tavimo {

class Ledger;
struct RecordTag;

// Keeps the automatic repayment of the credit card `account` for the billing period of `date`
// (and every later rough repayment of the card) up to date.
void updateRepayments(Ledger& book, RecordTag* account, MDate date);
// The repayment date of the card's billing period that holds `date`, and that period's last day.
MDate repaymentDate(Ledger& book, RecordTag* card, MDate date, MDate* periodEnd = nullptr);

} // namespace tavimo
