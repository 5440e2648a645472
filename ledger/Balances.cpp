#include "ledger/Balances.h"

#include "ledger/EntryRecord.h"
#include "ledger/GoodsIds.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"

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

double accountBalance(Ledger& book, int32_t accountGoodsId, MDate date) {
    return balanceBeforeKey(book, book.accountOfGoods(accountGoodsId),
                            int32_t(date.word() & ~MDate::kFlagBit));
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
