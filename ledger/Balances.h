// Account balances, computed from the entries on demand. An entry on account A adds its amount
// to A when it carries the income mark and subtracts it otherwise; an entry booked under the own
// goods of account B adds its amount to B. Only entries on a day count.
#pragma once

#include "foundation/DateValue.h"

#include <cstdint>
#include <vector>

namespace tavimo {

class Ledger;
struct RecordTag;

// The balance of the account whose own goods is `accountGoodsId`, counting every entry whose
// sort key is below `date` (a date without time leaves that day out; time field 1020 takes the
// whole day in). 0 when no account has that goods.
double accountBalance(Ledger& book, int32_t accountGoodsId, MDate date);
// The same for the account record `account`, by its sort-key limit.
double balanceBeforeKey(Ledger& book, const RecordTag* account, int32_t keyLimit);

// Balances of several accounts at one date in one walk; in the order of `accounts`.
std::vector<double> balancesAt(Ledger& book, const std::vector<RecordTag*>& accounts, MDate date);

// The balance of one account at the end of every day from `from` to `to` (both included), in
// one walk; empty when `to` is before `from` or no account has that goods.
std::vector<double> dailyBalances(Ledger& book, int32_t accountGoodsId, MDate from, MDate to);

// Moves money on the accounts of one entry: how much `entry` changes the account with record slot
// `accountSlot` and own goods `accountGoods`.
double balanceEffect(const RecordTag& entry, int32_t entryAccountSlot, int32_t accountSlot,
                     int32_t accountGoods);

// Where a list of entries shows the money of one entry: in "入金" (`in`) or "出金", and how much.
// Income kinds go in and the others out, by the amount's size; a balance adjustment goes the way
// its signed amount moves its account.
struct ListedMove {
    bool in = false;
    int64_t amount = 0;
};
ListedMove listedMove(const RecordTag& entry);
// The same in the list of one account: every entry goes the way it moves that account's balance,
// so that the columns add up to the change of the balance.
ListedMove listedMove(const RecordTag& entry, int32_t entryAccountSlot, int32_t accountSlot,
                      int32_t accountGoods);

} // namespace tavimo
