#include "ledger/Balances.h"

#include "ledger/EntryRecord.h"
#include "ledger/GoodsIds.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

namespace tavimo {

double balanceEffect(const RecordTag& entry, int32_t entryAccountSlot, int32_t accountSlot,
                     int32_t accountGoods) {
    double effect = 0;
    if (entryAccountSlot == accountSlot)
        effect += (entry.flags & kEntryIncome) ? entry.value : -double(entry.value);
    if (entry.kind == accountGoods) effect += entry.value;
    return effect;
}

ListedMove listedMove(const RecordTag& entry) {
    const int64_t amount = std::llabs(int64_t(entry.value));
    if (entry.kind == kIdBalanceAdjustment) return {entry.value >= 0, amount};
    return {(entry.flags & kEntryIncome) != 0, amount};
}

ListedMove listedMove(const RecordTag& entry, int32_t entryAccountSlot, int32_t accountSlot,
                      int32_t accountGoods) {
    const double effect = balanceEffect(entry, entryAccountSlot, accountSlot, accountGoods);
    // Nothing moves (an amount of 0, a transfer from the account to itself): the kind decides.
    if (effect == 0) return {listedMove(entry).in, 0};
    return {effect > 0, std::llabs(int64_t(effect))};
}

double balanceBeforeKey(Ledger& book, const RecordTag* account, int32_t keyLimit) {
    if (!account) return 0;
    const bool sorted = book.tags().sorted();
    double balance = 0;
    for (RecordTag* tag = book.firstEntry(); tag; tag = book.nextEntry(tag)) {
        if (tag->key >= keyLimit) {
            if (sorted) break;
            continue;
        }
        const uint8_t* b = book.record(tag);
        if (!b) continue;
        balance += balanceEffect(*tag, entryAccount(b), account->slot, account->value);
    }
    return balance;
}

namespace {

// Sort keys of dated entries, cut to their year and month.
int32_t monthOfKey(int32_t key) {
    return key >> 15;
}

// Per account, the balance before each month that has entries: built in one walk over a sorted
// list and kept while the list's revision stays, so that an opening balance is a lookup plus the
// days of one month.
struct MonthlyBalances {
    const RecordList* list = nullptr;
    uint64_t revision = 0;
    // Account slot -> (month, balance before that month), months ascending; and the balance after
    // the last month.
    struct Account {
        std::vector<std::pair<int32_t, double>> before;
        double total = 0;
    };
    std::unordered_map<int32_t, Account> bySlot;

    void build(Ledger& book) {
        bySlot.clear();
        std::unordered_map<int32_t, Account*> ofSlot, ofGoods;
        for (RecordTag* account : book.accounts()) {
            Account* entry = &bySlot[account->slot];
            ofSlot.emplace(account->slot, entry);
            ofGoods.emplace(account->value, entry);
        }
        auto add = [](Account* account, int32_t month, double effect) {
            if (account->before.empty() || account->before.back().first != month)
                account->before.emplace_back(month, account->total);
            account->total += effect;
        };
        for (RecordTag* tag = book.firstEntry(); tag; tag = book.nextEntry(tag)) {
            const uint8_t* b = book.record(tag);
            if (!b) continue;
            const int32_t month = monthOfKey(tag->key);
            if (auto it = ofSlot.find(entryAccount(b)); it != ofSlot.end())
                add(it->second, month, (tag->flags & kEntryIncome) ? tag->value : -double(tag->value));
            if (auto it = ofGoods.find(tag->kind); it != ofGoods.end()) add(it->second, month, tag->value);
        }
        list = &book.tags();
        revision = book.tags().revision();
    }

    // The balance before the first entry of `month` or a later month.
    double beforeMonth(int32_t slot, int32_t month) const {
        auto it = bySlot.find(slot);
        if (it == bySlot.end()) return 0;
        const auto& months = it->second.before;
        auto at =
            std::lower_bound(months.begin(), months.end(), month,
                             [](const std::pair<int32_t, double>& m, int32_t v) { return m.first < v; });
        return at == months.end() ? it->second.total : at->second;
    }
};

} // namespace

double accountBalance(Ledger& book, int32_t accountGoodsId, MDate date) {
    const RecordTag* account = book.accountOfGoods(accountGoodsId);
    const int32_t limit = int32_t(date.word() & ~MDate::kFlagBit);
    // Out of order keys leave no month to look up; the walk counts them wherever they stand.
    if (!account || !book.tags().sorted() || limit <= 0) return balanceBeforeKey(book, account, limit);
    static MonthlyBalances cache;
    if (cache.list != &book.tags() || cache.revision != book.tags().revision()) cache.build(book);
    if (!cache.bySlot.count(account->slot)) return balanceBeforeKey(book, account, limit);
    const int32_t month = monthOfKey(limit);
    double balance = cache.beforeMonth(account->slot, month);
    for (RecordTag* tag = book.firstEntryFrom(month << 15); tag && tag->key < limit;
         tag = book.nextEntry(tag)) {
        const uint8_t* b = book.record(tag);
        if (!b) continue;
        balance += balanceEffect(*tag, entryAccount(b), account->slot, account->value);
    }
    return balance;
}

std::vector<double> balancesAt(Ledger& book, const std::vector<RecordTag*>& accounts, MDate date) {
    std::vector<double> balances(accounts.size(), 0.0);
    if (accounts.empty()) return balances;
    // Account slot and own goods -> position; an entry touches at most one of each.
    std::unordered_map<int32_t, size_t> bySlot, byGoods;
    for (size_t i = 0; i < accounts.size(); ++i) {
        bySlot.emplace(accounts[i]->slot, i);
        byGoods.emplace(accounts[i]->value, i);
    }
    const int32_t limit = int32_t(date.word() & ~MDate::kFlagBit);
    const bool sorted = book.tags().sorted();
    for (RecordTag* tag = book.firstEntry(); tag; tag = book.nextEntry(tag)) {
        if (tag->key >= limit) {
            if (sorted) break;
            continue;
        }
        const uint8_t* b = book.record(tag);
        if (!b) continue;
        if (auto it = bySlot.find(entryAccount(b)); it != bySlot.end())
            balances[it->second] += (tag->flags & kEntryIncome) ? tag->value : -double(tag->value);
        if (auto it = byGoods.find(tag->kind); it != byGoods.end()) balances[it->second] += tag->value;
    }
    return balances;
}

std::vector<double> dailyBalances(Ledger& book, int32_t accountGoodsId, MDate from, MDate to) {
    std::vector<double> days;
    const RecordTag* account = book.accountOfGoods(accountGoodsId);
    if (!account || to.dateOnly().before(from.dateOnly())) return days;
    const MDate first = from.dateOnly();
    const double firstJd = first.julianDay();
    const size_t count = size_t(MDate::daysBetween(first, to.dateOnly()));
    std::vector<double> change(count, 0.0);
    double opening = 0;
    const int32_t start = int32_t(first.word());
    const int32_t end = int32_t(to.dateOnly().nextDay().word());
    const bool sorted = book.tags().sorted();
    // The last day seen and its position, so that the Julian day is worked out once a day.
    uint32_t lastDay = 0;
    size_t lastIndex = 0;
    for (RecordTag* tag = book.firstEntry(); tag; tag = book.nextEntry(tag)) {
        if (tag->key >= end) {
            if (sorted) break;
            continue;
        }
        const uint8_t* b = book.record(tag);
        if (!b) continue;
        const double effect = balanceEffect(*tag, entryAccount(b), account->slot, account->value);
        if (effect == 0) continue;
        if (tag->key < start) {
            opening += effect;
            continue;
        }
        const uint32_t day = uint32_t(tag->key) & MDate::kDateMask;
        if (day != lastDay) {
            lastDay = day;
            lastIndex = size_t(MDate(day).julianDay() - firstJd);
        }
        if (lastIndex < count) change[lastIndex] += effect;
    }
    days.resize(count);
    double running = opening;
    for (size_t i = 0; i < count; ++i) {
        running += change[i];
        days[i] = running;
    }
    return days;
}

} // namespace tavimo
