// Monthly budgets: one record per category (or goods) and month, keyed by the month (day 0),
// holding a whole number of yen above 0. The operations of the budget page change them: set one
// cell, copy months, add the fixed charges of a year, clear a year.
#pragma once

#include "foundation/DateValue.h"
#include "foundation/MString.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tavimo {

class Ledger;
class GoodsNode;
struct RecordTag;

// The twelve month keys of the financial year that holds `date` (first month and closing day of
// the book's settings), the first month first.
std::array<MDate, 12> budgetYearMonths(const Ledger& book, MDate date);
// The booking period of the accounting month named by `monthKey`: its first day, and its last
// day into `last`.
MDate bookingPeriodOf(const Ledger& book, MDate monthKey, MDate* last);

// The budget records of a goods for a month (normally one).
std::vector<RecordTag*> budgetRecords(Ledger& book, int32_t goods, MDate monthKey);
// Every budget record keyed by `monthKey`.
std::vector<RecordTag*> budgetsOfMonth(Ledger& book, MDate monthKey);
// The sum of the goods' own budget records for the month.
int64_t ownBudget(Ledger& book, int32_t goods, MDate monthKey);

// Sets the budget of a goods for a month: existing records all take `amount`, or are deleted
// when it is 0; without one a record is made when `amount` is not 0. False when the goods is
// missing or the amount is out of range.
bool setBudget(Ledger& book, int32_t goods, MDate monthKey, int32_t amount);
// Adds `amount` to the goods' budget of the month (a record is made when there is none). False
// when the goods is missing or the sum would leave the range.
bool addToBudget(Ledger& book, int32_t goods, MDate monthKey, int32_t amount);

// The budgets of `from` overwrite those of the same goods in each month of `to`; goods that
// left the tree are skipped. The count of budgets copied.
int copyBudgets(Ledger& book, MDate from, const std::vector<MDate>& to);
// Adds every applied fixed charge to the budgets of the months it falls in: the charge's goods,
// or its ancestor at tree level 5 when the goods lies deeper. The count of amounts added.
int addFixedChargesToBudgets(Ledger& book, const std::array<MDate, 12>& months);
// Deletes every budget of the months; the count deleted.
int clearBudgets(Ledger& book, const std::array<MDate, 12>& months);

// The question asked before the fixed charges of the accounting month holding `date` are
// entered: the month number, the sentence and the period.
MString fixedChargeEntryQuestion(const Ledger& book, MDate date);

} // namespace tavimo
