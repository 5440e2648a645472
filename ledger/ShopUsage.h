// The shop manager's table: shop groups and shops with what was spent there over a period, its
// sorting, and storing the order the user left.
#pragma once

#include "foundation/DateValue.h"
#include "foundation/MString.h"

#include <cstdint>
#include <vector>

namespace tavimo {

class Ledger;
struct RecordTag;

enum class UsagePeriod { SixMonths, Year, Everything };

struct ShopUsageRow {
    RecordTag* item = nullptr;
    MString name; // a group's name ends in "※"
    bool group = false;
    int groupNumber = 0; // a group's own number, a shop's group (0 none)
    int64_t amount = 0;  // income entries count negative
    int count = 0;       // entries that are not income
};

// The first day of the period ending with `today` (the null date for everything).
MDate usagePeriodStart(UsagePeriod period, MDate today);

// All shop groups in list order, then all shops in list order. Each dated entry in the period
// that names a shop adds its amount and one use (an income entry subtracts its amount); a shop's
// totals are added to its group's.
std::vector<ShopUsageRow> shopUsage(Ledger& book, UsagePeriod period, MDate today);

// Largest first by amount or by count; rows of equal totals keep their order.
void sortShopUsage(std::vector<ShopUsageRow>& rows, bool byAmount);

// Each record, in the given order, is taken out and inserted again after all records of its
// key; the shop list is rebuilt.
void storeShopOrder(Ledger& book, const std::vector<ShopUsageRow>& rows);

} // namespace tavimo
