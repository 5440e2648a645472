/*
 * Fills the per-node arrays of the goods tree with period totals and reads them back out. Each
 * gathering function first releases every array, then walks the dated entries once. A
 * GatherContext caches, per goods id, its node and whether it lies under the savings group, and
 * maps each account slot to its own goods. Month and day gathering share gatherPeriod. Budgets use
 * their own walk, which sets values instead of adding them. sumSubtree and sumTwoTotals total a
 * node with its descendants, and they skip nodes that no gathering touched.
 */
#include "ledger/PeriodTotals.h"

#include "ledger/EntryRecord.h"
#include "ledger/GoodsTree.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"

#include <climits>
#include <unordered_map>

namespace tavimo {

namespace {

// Arrays are created lazily and zero-filled, so only nodes that received a value own one. A null
// sums pointer therefore means zero everywhere.
GoodsNode::Sums& arrayOf(GoodsNode* node) {
    if (!node->sums) node->sums = std::make_unique<GoodsNode::Sums>(GoodsNode::Sums{});
    return *node->sums;
}

// What a gathering needs to know about the goods and accounts of the entries, looked up once
// per goods and per account rather than once per entry.
class GatherContext {
public:
    // Each non-free account slot maps to the goods node found by the account's value, which may be
    // null. If a slot repeats, emplace keeps the first mapping.
    explicit GatherContext(Ledger& book) : book_(book), savings_(book.goods().sections().savings) {
        for (RecordTag* account : book.accounts())
            if (!account->isFree()) accountGoods_.emplace(account->slot, book.goods().find(account->value));
    }

    struct Goods {
        GoodsNode* node = nullptr;
        bool savings = false;
    };
    const Goods& goods(int32_t id) {
        // A one-entry cache serves runs of entries with the same goods. last_ stays valid because
        // inserting into an unordered_map never moves its existing elements. The last_ check also
        // keeps id 0 from matching before any lookup has happened.
        if (id == lastId_ && last_) return *last_;
        auto it = goods_.find(id);
        if (it == goods_.end()) {
            Goods g;
            g.node = book_.goods().find(id);
            g.savings = GoodsTree::inSubtree(g.node, savings_);
            it = goods_.emplace(id, g).first;
        }
        lastId_ = id;
        last_ = &it->second;
        return *last_;
    }
    // The own goods of the account with record slot `slot`; none for no account.
    GoodsNode* accountGoods(int32_t slot) const {
        auto it = accountGoods_.find(slot);
        return it == accountGoods_.end() ? nullptr : it->second;
    }

private:
    Ledger& book_;
    const GoodsNode* savings_; // the savings group "貯蓄・投資"
    std::unordered_map<int32_t, Goods> goods_;
    std::unordered_map<int32_t, GoodsNode*> accountGoods_;
    int32_t lastId_ = 0;
    const Goods* last_ = nullptr;
};

double signedForAccount(const RecordTag& entry) {
    // Income raises the account's balance and anything else lowers it, while the goods node itself
    // always receives the unsigned value.
    return (entry.flags & kEntryIncome) ? double(entry.value) : -double(entry.value);
}

// Calls visit(tag, body) for every dated entry with a key below `endKey`, in list order; on a
// sorted list the entries below `startKey` are passed over.
template <class F>
void walkDated(Ledger& book, int32_t startKey, int32_t endKey, F&& visit) {
    // On a sorted list the first key at or past endKey ends the walk. On an unsorted list every
    // later entry must still be checked. Entries without a record body are skipped.
    const bool sorted = book.tags().sorted();
    for (RecordTag* tag = book.firstEntryFrom(startKey); tag; tag = book.nextEntry(tag)) {
        if (tag->key >= endKey) {
            if (sorted) break;
            continue;
        }
        if (const uint8_t* b = book.record(tag)) visit(*tag, b);
    }
}

int32_t keyOf(MDate date) {
    // The flag bit is masked off so that keys compare purely by date.
    return int32_t(date.word() & ~MDate::kFlagBit);
}

enum class Column { AccountingMonth, Day };

void gatherPeriod(Ledger& book, MDate from, MDate to, bool carry, Column column) {
    releaseNodeArrays(book.goods());
    GatherContext context(book);
    const int closingDay = book.settings().closingDay();
    const int32_t start = keyOf(from.dateOnly());
    // The end key is the day after `to`, so `to` is included and the comparison is exclusive.
    const int32_t end = keyOf(to.dateOnly().nextDay());
    // Only the savings carried in need the entries before the period.
    walkDated(book, carry ? INT32_MIN : start, end, [&](const RecordTag& tag, const uint8_t* b) {
        const GatherContext::Goods& goods = context.goods(tag.kind);
        int index;
        // In-period entries land at column + 2; for example, day 15 in day gathering goes to index
        // 17. Earlier entries count only for savings goods when carrying, at index 2. Everything
        // else before the period is dropped.
        if (tag.key >= start) {
            const MDate date(uint32_t(tag.key));
            index = (column == Column::Day ? date.day() : date.accountingMonth(closingDay)) + 2;
        } else if (carry && goods.savings) {
            index = 2;
        } else {
            return;
        }
        if (goods.node) arrayOf(goods.node)[size_t(index)] += tag.value;
        // An entry whose slot has no account mapping adds nothing to an account.
        if (GoodsNode* account = context.accountGoods(entryAccount(b)))
            arrayOf(account)[size_t(index)] += signedForAccount(tag);
    });
}

} // namespace

void releaseNodeArrays(GoodsTree& tree) {
    tree.walk(nullptr, [](GoodsNode* node) { node->sums.reset(); });
}

GoodsNode::Sums* nodeArray(Ledger& book, int32_t goodsId) {
    GoodsNode* node = book.goods().find(goodsId);
    return node ? &arrayOf(node) : nullptr;
}

void gatherMonths(Ledger& book, MDate from, MDate to, bool carry) {
    gatherPeriod(book, from, to, carry, Column::AccountingMonth);
}

void gatherDays(Ledger& book, MDate from, MDate to) {
    gatherPeriod(book, from, to, false, Column::Day);
}

void gatherBudgets(Ledger& book, MDate from, MDate to) {
    releaseNodeArrays(book.goods());
    // Budgets sit on day 0 of their month. When `from` is a month's first day, the start moves
    // back to day 0 so that month's budget is included. Otherwise that month's budget falls below
    // the start.
    const MDate first = from.dateOnly().day() == 1 ? from.dateOnly().withDayField(0) : from.dateOnly();
    const int32_t start = keyOf(first);
    const int32_t last = keyOf(to);
    const bool sorted = book.tags().sorted();
    // Budgets are filed among the dated entries: on a sorted list the walk starts at the window.
    RecordTag* marker = book.entryMarker();
    // A sorted list can jump to the window when it begins past the marker. Otherwise the walk
    // starts right after the marker and filters each tag by key.
    RecordTag* begin =
        sorted && start > marker->key ? book.tags().firstFrom(start) : book.tags().next(marker);
    for (RecordTag* tag = begin; tag; tag = book.tags().next(tag)) {
        if (sorted && tag->key > last) break;
        if (!isBudget(*tag) || tag->key < start || tag->key > last) continue;
        if (GoodsNode* node = book.goods().find(tag->kind))
            arrayOf(node)[size_t(MDate(uint32_t(tag->key)).month() + 2)] = tag->value;
    }
}

void gatherBalances(Ledger& book, MDate from, MDate to, bool periodOnly) {
    releaseNodeArrays(book.goods());
    GatherContext context(book);
    const int32_t start = keyOf(from.dateOnly());
    const int32_t end = keyOf(to.dateOnly().nextDay());
    // Entries before `from` are walked only when full balances are wanted. For an account with
    // 10000 before the period and +500 and -300 within it, index 0 becomes 10200 and index 1
    // becomes 200.
    walkDated(book, periodOnly ? start : INT32_MIN, end, [&](const RecordTag& tag, const uint8_t* b) {
        const GatherContext::Goods& goods = context.goods(tag.kind);
        GoodsNode* account = context.accountGoods(entryAccount(b));
        if (tag.key >= start) {
            if (goods.node) {
                GoodsNode::Sums& s = arrayOf(goods.node);
                s[0] += tag.value;
                s[1] += tag.value;
            }
            if (account) {
                GoodsNode::Sums& s = arrayOf(account);
                s[0] += signedForAccount(tag);
                s[1] += signedForAccount(tag);
            }
        } else if (!periodOnly) {
            if (goods.savings) arrayOf(goods.node)[0] += tag.value;
            if (account) arrayOf(account)[0] += signedForAccount(tag);
        }
    });
}

double sumSubtree(GoodsNode* node, GoodsNode::Sums& out, int columns, bool withDescendants, bool withCarry) {
    out.fill(0.0);
    if (!node) return 0;
    // Clamping keeps endIndex inside the array whatever column count is asked for.
    if (columns > GoodsNode::kSumCount - 3) columns = GoodsNode::kSumCount - 3;
    const size_t firstIndex = withCarry ? 2 : 3;
    const size_t endIndex = size_t(3 + columns);
    auto add = [&](const GoodsNode* n) {
        if (!n->sums) return;
        for (size_t i = firstIndex; i < endIndex; ++i)
            out[i] += (*n->sums)[i];
    };
    add(node);
    if (withDescendants)
        for (const GoodsNode* n = GoodsTree::nextInPreorder(node, node); n;
             n = GoodsTree::nextInPreorder(n, node))
            add(n);
    // This overwrites the node's own index 0 with its columns' total, excluding any carry, and
    // replaces whatever a balance gathering stored there.
    if (node->sums) {
        double own = 0;
        for (size_t i = 3; i < endIndex; ++i)
            own += (*node->sums)[i];
        (*node->sums)[0] = own;
    }
    double total = 0;
    for (size_t i = 3; i < endIndex; ++i)
        total += out[i];
    // out[0] never includes index 2, even when withCarry summed it.
    out[0] = total;
    return total;
}

void sumTwoTotals(const GoodsNode* node, double out[2], bool withDescendants, bool both) {
    out[0] = out[1] = 0;
    if (!node) return;
    auto add = [&](const GoodsNode* n) {
        if (!n->sums) return;
        // When `both` is false, out[0] stays 0.
        if (both) out[0] += (*n->sums)[0];
        out[1] += (*n->sums)[1];
    };
    add(node);
    if (withDescendants)
        for (const GoodsNode* n = GoodsTree::nextInPreorder(node, node); n;
             n = GoodsTree::nextInPreorder(n, node))
            add(n);
}

} // namespace tavimo
