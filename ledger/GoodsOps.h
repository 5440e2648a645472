// Changes to the goods that entries point to: use bits, re-pointing entries, replacing one goods
// by another in all data, renaming, the account behind a savings goods, usual-shopping items kept
// from entries and pending receipt lines.
#pragma once

#include "foundation/MString.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace tavimo {

class Ledger;
class GoodsNode;
struct RecordTag;

// Use bits of a goods from its records (dated entries 0x04, budgets 0x81; with `full` or when
// there is none, templates 0x201, usual-shopping items 0x141, conversion rules 0x211, pending
// receipt lines 0x221). The in-use mark follows. Returns whether the goods is in use.
bool recomputeUseBits(Ledger& book, GoodsNode* goods, bool full);
// Withdraws the in-use mark from `node` upwards as far as nothing else keeps it.
void withdrawInUse(GoodsNode* node);

// Goods id, tag kind and income mark of the entry follow `goods`.
void repointEntry(Ledger& book, RecordTag* entry, const GoodsNode* goods);

// Replaces `source` by `destination` in templates, entries, usual-shopping items and budgets (the
// budgets of one month added up). With `ask` the questions are asked. False when cancelled or
// refused. `progress` (records looked at, records in the book) follows the walk over a long book.
bool replaceGoods(Ledger& book, GoodsNode* destination, GoodsNode* source, bool ask,
                  const std::function<void(int, int)>& progress = {});

// Merges the goods the update file in `programFolder` has gained into the book's tree (private
// goods a new standard goods stands for give way to it), then commits book and goods-name file.
// False when nothing was merged or the commit failed (the user was told).
bool updateGoodsFromMaster(Ledger& book, const MString& programFolder);

// Private goods rewrite their record (20 units); the goods of an account renames the account.
bool renameGoods(Ledger& book, GoodsNode* goods, std::u16string_view name);

// The goods to book under for `goods`: itself unless it is a savings goods without an account,
// for which an account is offered (and made). None when refused.
GoodsNode* accountForSavingsGoods(Ledger& book, GoodsNode* goods);

// Keeps a usual-shopping item (key 72) made from `entry`, replacing the item of the same goods,
// shop and account. None when the entry cannot make one.
RecordTag* keepUsualItem(Ledger& book, RecordTag* entry);
// Deletes the item with the goods, shop and account of `item`, other than `item` itself.
bool removeMatchingUsualItem(Ledger& book, RecordTag* item);
// Usual-shopping items (key 72).
std::vector<RecordTag*> usualItems(Ledger& book);

// Pending receipt lines are tags made in memory: their memo chains are freed, the tags given
// back and the use bits of their goods recomputed. The vector is emptied.
void discardPendingReceiptLines(Ledger& book, std::vector<RecordTag*>& lines);

} // namespace tavimo
