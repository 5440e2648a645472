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

class Ledger;
class GoodsNode;
struct RecordTag;

// Store entry: a new entry (`existing` none) or a change of `existing`, from the assembled
// `fields` (their memo slot is ignored). `memo` given (also empty) sets the memo, empty removes
// it; none keeps it. None when the goods or the account is missing or the entry was refused.
RecordTag* storeEntry(Ledger& book, RecordTag* existing, const EntryFields& fields,
                      std::optional<std::u16string_view> memo = std::nullopt);
// The variant for automatic entries: no checks, no balances, no repayments. With `insert` the
// entry is filed; without, the caller files the returned tag (made in memory).
RecordTag* storeEntryUnderGoods(Ledger& book, GoodsNode* goods, const EntryFields& fields,
                                std::optional<std::u16string_view> memo, bool insert);
// With `confirm` asks first. True when deleted.
bool deleteEntry(Ledger& book, RecordTag* entry, bool confirm);
// The memo of an entry, at most 50 units; empty removes it.
void setMemo(Ledger& book, RecordTag* entry, std::u16string_view text);
// Every dated entry of receipt `receipt` gets the account, shop and date of `fields`.
void changeReceipt(Ledger& book, int32_t receipt, const EntryFields& fields);
// A memo chain is shared when another entry-layout record refers to the same head.
bool memoShared(Ledger& book, int32_t memoSlot, const RecordTag* except);

// Set balance: `entry` is a new entry under the balance-adjustment goods, made in memory, with
// the wanted balance as its amount; it becomes the adjustment (dated at time field 1020 of its
// day). False after the message when refused; the entry's memo chain is then freed.
bool setBalance(Ledger& book, RecordTag* entry);
inline constexpr int kAdjustmentTime = 1020;

// Holiday move: 0 leaves the date, 1 the next business day, 2 the previous one (at most 6 days
// back).
MDate holidayMove(Ledger& book, MDate date, int mode);
// Whether the holiday moves may stop on `date`.
bool isBusinessDayFor(Ledger& book, MDate date);

// Enters the fixed charges with automatic entry for the accounting month of `date`; the
// entries made.
std::vector<RecordTag*> enterFixedCharges(Ledger& book, MDate date);

// Keeps the automatic repayment of the credit card `account` for the billing period of `date`
// (and every later rough repayment of the card) up to date.
void updateRepayments(Ledger& book, RecordTag* account, MDate date);
// Makes the missing repayments of the card `account` for the billing periods of `days` and brings
// them, with every later rough repayment, up to date in one walk (after the card's repayments
// were removed wholesale).
void remakeRepayments(Ledger& book, RecordTag* account, std::vector<MDate> days);
// The repayment date of the card's billing period that holds `date`, and that period's last day.
MDate repaymentDate(Ledger& book, RecordTag* card, MDate date, MDate* periodEnd = nullptr);

// Tax rate kinds: 0 none, 1 standard, 2 and 3 reduced.
double taxRate(MDate date, int kind);

// The smallest unit price of a goods from `from` to `to` (null dates: three years back to
// today); 0 when there is none.
int32_t lowestUnitPrice(Ledger& book, int32_t goodsId, MDate from = MDate(), MDate to = MDate());
// The newest amount (or unit price with mode 1; a mode below 0 takes the book's input style) of
// a goods within the last five years, at `shop` when not 0; 0 when none.
int32_t lastPrice(Ledger& book, int32_t goodsId, int mode, int32_t shop);
// Unit price of an amount and quantity as the price lists count it.
int32_t unitPrice(int32_t amount, int32_t quantity);

} // namespace tavimo
