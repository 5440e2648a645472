// Automatic credit-card repayments: one rough entry per billing period, booked on the card's own
// goods from the paying account at the payment date, and kept equal to what the period owes.
#pragma once

#include <vector>

#include "foundation/DateValue.h"

namespace tavimo {

class Ledger;
struct RecordTag;

// Keeps the automatic repayment of the credit card `account` for the billing period of `date`
// (and every later rough repayment of the card) up to date.
void updateRepayments(Ledger& book, RecordTag* account, MDate date);
// Makes the missing repayments of the card `account` for the billing periods of `days` and brings
// them, with every later rough repayment, up to date in one walk (after the card's repayments
// were removed wholesale).
void remakeRepayments(Ledger& book, RecordTag* account, std::vector<MDate> days);
// The repayment date of the card's billing period that holds `date`, and that period's last day.
MDate repaymentDate(Ledger& book, RecordTag* card, MDate date, MDate* periodEnd = nullptr);

} // namespace tavimo
