// Every change to ledger entries: storing a new or changed entry with its memo, deleting, the
// entries of one receipt and balance adjustments. Refusals show their message and return none,
// false or 0.
#pragma once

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
// A line of the pending receipt, a record made in memory and not filed: `line` (none: a new
// line) gets the fields and the memo as Store entry gives them. None when the goods or the
// account is missing.
RecordTag* storePendingLine(Ledger& book, RecordTag* line, const EntryFields& fields,
                            std::optional<std::u16string_view> memo = std::nullopt);
// Files the pending receipt `lines` as entries of `date` paid from `account` at `shop`, in order;
// two or more lines share a new receipt number, one line gets none. The list is emptied. False
// (nothing filed) when there is no line, the account is not one of the book's, or a line's goods
// is no longer in the tree (said in a message).
bool writePendingReceipt(Ledger& book, std::vector<RecordTag*>& lines, MDate date, int32_t account,
                         int32_t shop);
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
// Recomputes the amount of a balance adjustment from the balance it set and the entries before
// it. False after the message when there is nothing to adjust any more.
bool recomputeAdjustment(Ledger& book, RecordTag* adjustment);

} // namespace tavimo
