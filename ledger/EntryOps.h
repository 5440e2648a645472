// Every change to ledger entries: storing a new or changed entry with its memo, deleting, the
// entries of one receipt, balance adjustments, fixed charges, automatic credit-card repayments,
// tax rates by date and the prices the shopping list shows. Refusals show their message and
// return none, false or 0.
#pragma once

#include "foundation/DateValue.h"
#include "foundation/MString.h"
#include "ledger/EntryRecord.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tavimo {

class tvCARGO;
class TNode;
struct M_TAG;

// Store entry: a new entry (`existing` none) or a change of `existing`, from the assembled
// `fields` (their memo slot is ignored). `memo` given (also empty) sets the memo, empty removes
// it; none keeps it. None when the goods or the account is missing or the entry was refused.
M_TAG* storeEntry(tvCARGO& book, M_TAG* existing, const EntryFields& fields,
                  std::optional<std::u16string_view> memo = std::nullopt);
// The variant for automatic entries: no checks, no balances, no repayments. With `insert` the
// entry is filed; without, the caller files the returned tag (made in memory).
M_TAG* storeEntryUnderGoods(tvCARGO& book, TNode* goods, const EntryFields& fields,
                            std::optional<std::u16string_view> memo, bool insert);
// With `confirm` asks first. True when deleted.
bool deleteEntry(tvCARGO& book, M_TAG* entry, bool confirm);
// The memo of an entry, at most 50 units; empty removes it.
void setMemo(tvCARGO& book, M_TAG* entry, std::u16string_view text);
// Every dated entry of receipt `receipt` gets the account, shop and date of `fields`.
void changeReceipt(tvCARGO& book, int32_t receipt, const EntryFields& fields);
// A memo chain is shared when another entry-layout record refers to the same head.
bool memoShared(tvCARGO& book, int32_t memoSlot, const M_TAG* except);

// Set balance: `entry` is a new entry under the balance-adjustment goods, made in memory, with
// the wanted balance as its amount; it becomes the adjustment (dated at time field 1020 of its
// day). False after the message when refused; the entry's memo chain is then freed.
bool setBalance(tvCARGO& book, M_TAG* entry);
inline constexpr int kAdjustmentTime = 1020;

// Holiday move: 0 leaves the date, 1 the next business day, 2 the previous one (at most 6 days
// back).
MDate holidayMove(tvCARGO& book, MDate date, int mode);
// Whether the holiday moves may stop on `date`.
bool isBusinessDayFor(tvCARGO& book, MDate date);

// Enters the fixed charges with automatic entry for the accounting month of `date`; the
// entries made.
std::vector<M_TAG*> enterFixedCharges(tvCARGO& book, MDate date);

// Keeps the automatic repayment of the credit card `account` for the billing period of `date`
// (and every later rough repayment of the card) up to date.
void updateRepayments(tvCARGO& book, M_TAG* account, MDate date);
// The repayment date of the card's billing period that holds `date`, and that period's last day.
MDate repaymentDate(tvCARGO& book, M_TAG* card, MDate date, MDate* periodEnd = nullptr);

// Tax rate kinds: 0 none, 1 standard, 2 and 3 reduced.
double taxRate(MDate date, int kind);

// The smallest unit price of a goods from `from` to `to` (null dates: three years back to
// today); 0 when there is none.
int32_t lowestUnitPrice(tvCARGO& book, int32_t goodsId, MDate from = MDate(), MDate to = MDate());
// The newest amount (or unit price with mode 1; a mode below 0 takes the book's input style) of
// a goods within the last five years, at `shop` when not 0; 0 when none.
int32_t lastPrice(tvCARGO& book, int32_t goodsId, int mode, int32_t shop);
// Unit price of an amount and quantity as the price lists count it.
int32_t unitPrice(int32_t amount, int32_t quantity);

} // namespace tavimo
