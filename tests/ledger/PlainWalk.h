// The definitions of balances and period totals as a plain walk over every record in list order,
// not through the walks under test: what the optimised gathering must equal.
#pragma once

#include "ledger/EntryRecord.h"
#include "ledger/GoodsIds.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"
#include "ledger/PeriodTotals.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace tavimo::test::ledgertest {

struct Plain {
    Ledger& book;

    template <class F>
    void eachDated(F&& f) {
        for (RecordTag* t = book.tags().firstInUse(); t; t = book.tags().next(t))
            if (isEntryKind(t->kind) && t->key >= kFirstDatedKey && MDate(uint32_t(t->key)).day() != 0)
                f(*t, readEntry(book.record(t)));
    }
    double balance(RecordTag* account, int32_t keyLimit) {
        double sum = 0;
        eachDated([&](const RecordTag& t, const EntryFields& e) {
            if (t.key >= keyLimit) return;
            const bool income = book.goods().find(e.goods) && book.goods().find(e.goods)->isIncome();
            if (e.account == account->slot) sum += income ? e.amount : -double(e.amount);
            if (e.goods == account->value) sum += e.amount;
        });
        return sum;
    }

    // (goods id, array index) -> expected value.
    using Cells = std::map<std::pair<int32_t, int>, double>;
    struct Periods {
        Cells months, carried, days;
    };
    // Month totals of `from`..`to` with the savings carried in, and day totals of
    // `dayFrom`..`dayTo`, on each entry's goods and its account's goods.
    Periods periods(MDate from, MDate to, int closingDay, MDate dayFrom, MDate dayTo) {
        Periods p;
        eachDated([&](const RecordTag& t, const EntryFields& e) {
            const MDate d(uint32_t(t.key));
            const GoodsNode* g = book.goods().find(e.goods);
            const bool income = g && g->isIncome();
            RecordTag* account = book.accountBySlot(e.account);
            auto post = [&](Cells& into, int index) {
                into[{e.goods, index}] += e.amount;
                if (account) into[{account->value, index}] += income ? e.amount : -double(e.amount);
            };
            if (!d.before(from) && !d.after(to)) post(p.months, d.accountingMonth(closingDay) + 2);
            bool savings = false;
            for (const GoodsNode* n = g; n; n = n->parent())
                savings = savings || n->id() == kIdSavings;
            if (d.before(from) && savings) post(p.carried, 2);
            if (!d.before(dayFrom) && !d.after(dayTo)) post(p.days, d.day() + 2);
        });
        return p;
    }
    // Every expected cell against the node arrays of the last gathering.
    void expectCells(const Cells& expected, const char* what) {
        SCOPED_TRACE(what);
        for (const auto& [key, value] : expected) {
            const GoodsNode::Sums* s = nodeArray(book, key.first);
            ASSERT_TRUE(s);
            EXPECT_EQ((*s)[size_t(key.second)], value) << key.first << " index " << key.second;
        }
    }
};

} // namespace tavimo::test::ledgertest
