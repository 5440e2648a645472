// Account balances and period totals: the cases of the definitions, and random books checked
// against a plain walk over every record written here from the definitions.
#include "ledger/Balances.h"
#include "ledger/PeriodTotals.h"
#include "tests/ledger/EntryFixture.h"

#include <map>
#include <random>

namespace tavimo::test::ledgertest {
namespace {

using Totals = EntryBook;

TEST_F(Totals, BalancesOfIncomeSpendingTransferAndAdjustment) {
    add(day(2025, 3, 7), kSalary, 1000, cash);
    add(day(2025, 3, 7), kBread, 300, cash);
    EXPECT_EQ(accountBalance(book, cash->value, day(2025, 3, 8)), 700);
    EXPECT_EQ(accountBalance(book, cash->value, day(2025, 3, 7)), 0)
        << "a date without time leaves the day out";
    EXPECT_EQ(accountBalance(book, cash->value, day(2025, 3, 7).withTimeField(1020)), 700);

    // A transfer: booked on the bank under the goods of the cash account.
    add(day(2025, 3, 8), cash->value, 5000, bank);
    EXPECT_EQ(accountBalance(book, bank->value, day(2025, 3, 9)), -5000);
    EXPECT_EQ(accountBalance(book, cash->value, day(2025, 3, 9)), 5700);

    // An adjustment of -2,000 lowers its account by 2,000.
    M_TAG* adj = add(day(2025, 3, 10), kIdBalanceAdjustment, 3700, cash);
    ASSERT_TRUE(adj);
    EXPECT_EQ(fieldsOf(adj).amount, -2000);
    EXPECT_EQ(accountBalance(book, cash->value, day(2025, 3, 11)), 3700);

    // A budget never moves money.
    add(MDate::make(2025, 4, 0), kBread, 30000, cash);
    EXPECT_EQ(accountBalance(book, cash->value, day(2026, 1, 1)), 3700);
    EXPECT_EQ(accountBalance(book, 99999999, day(2026, 1, 1)), 0) << "no account has that goods";

    const std::vector<double> all = balancesAt(book, book.accounts(), day(2025, 3, 11));
    EXPECT_EQ(all, (std::vector<double>{3700, -5000, 0}));
    const std::vector<double> days = dailyBalances(book, cash->value, day(2025, 3, 6), day(2025, 3, 10));
    EXPECT_EQ(days, (std::vector<double>{0, 700, 5700, 5700, 3700}));
}

TEST_F(Totals, MonthsDaysAndBudgets) {
    book.settings().setByte(BookSettingsBlock::kClosingDay, 20);
    add(day(2025, 4, 20), kBread, 100, cash);
    add(day(2025, 4, 21), kBread, 200, cash); // after the closing day: May's month
    add(day(2025, 4, 25), kSalary, 5000, bank);
    add(MDate::make(2025, 4, 0), kBread, 30000, cash);
    gatherMonths(book, day(2025, 3, 21), day(2025, 5, 20), false);
    const TNode::Sums& bread = *nodeArray(book, kBread);
    EXPECT_EQ(bread[4 + 2], 100);
    EXPECT_EQ(bread[5 + 2], 200);
    EXPECT_EQ((*nodeArray(book, cash->value))[5 + 2], -200);
    EXPECT_EQ((*nodeArray(book, bank->value))[5 + 2], 5000) << "income adds to its account";

    TNode::Sums out;
    TNode* food = book.goods().find(kBread)->parent();
    EXPECT_EQ(sumSubtree(food, out, 12, true), 300);
    EXPECT_EQ(out[7], 200);
    EXPECT_EQ(sumSubtree(food, out, 12, false), 0) << "the category itself has no entries";

    gatherDays(book, day(2025, 4, 21), day(2025, 5, 20));
    EXPECT_EQ((*nodeArray(book, kBread))[21 + 2], 200);
    EXPECT_EQ((*nodeArray(book, kBread))[20 + 2], 0) << "outside the window";

    gatherBudgets(book, day(2025, 4, 1), day(2025, 4, 30));
    EXPECT_EQ((*nodeArray(book, kBread))[4 + 2], 30000);
    gatherBudgets(book, day(2025, 4, 2), day(2025, 5, 30));
    EXPECT_EQ((*nodeArray(book, kBread))[4 + 2], 0)
        << "a window not starting on the 1st leaves that month out";
}

// ---- random books against the definitions ----

struct Plain {
    tvCARGO& book;
    // Every record in list order, not through the walks under test.
    template <class F>
    void eachDated(F&& f) {
        for (M_TAG* t = book.tags().firstInUse(); t; t = book.tags().next(t))
            if (isEntryKind(t->kind) && t->key >= kFirstDatedKey && MDate(uint32_t(t->key)).day() != 0)
                f(*t, readEntry(book.record(t)));
    }
    double balance(M_TAG* account, int32_t keyLimit) {
        double sum = 0;
        eachDated([&](const M_TAG& t, const EntryFields& e) {
            if (t.key >= keyLimit) return;
            const bool income = book.goods().find(e.goods) && book.goods().find(e.goods)->isIncome();
            if (e.account == account->slot) sum += income ? e.amount : -double(e.amount);
            if (e.goods == account->value) sum += e.amount;
        });
        return sum;
    }
};

class RandomBook : public EntryBook {
protected:
    void build(unsigned seed) {
        std::mt19937 rng(seed);
        auto pick = [&](int n) { return int(rng() % unsigned(n)); };
        setCard(pick(2) ? 15 : 0, 1 + pick(2), pick(2) ? 10 : 27, pick(3));
        book.settings().setByte(BookSettingsBlock::kClosingDay, uint8_t(pick(2) ? 0 : 1 + pick(27)));
        const M_TAG* accounts[] = {cash, bank, card};
        const int32_t goods[] = {kSalary, kVegetables, kBread, kLunch, kBeer, kMisc};
        for (int i = 0; i < 260; ++i) {
            const MDate date = day(2024, 1, 1).addDays(pick(700));
            M_TAG* account = const_cast<M_TAG*>(accounts[pick(3)]);
            switch (pick(10)) {
            case 0: // a transfer into another account
                add(date, accounts[pick(2)]->value, 100 * (1 + pick(500)), account);
                break;
            case 1:
                add(date, kIdBalanceAdjustment, pick(200000) - 50000, pick(2) ? cash : bank);
                break;
            case 2:
                add(MDate::make(2024 + pick(2), 1 + pick(12), 0), goods[pick(6)], 1000 * pick(50), account);
                break;
            default:
                add(date, goods[pick(6)], 10 * (1 + pick(3000)), account, std::nullopt, pick(5) ? 1 : 3);
            }
        }
        messages.clear();
    }
    static constexpr int32_t kBeer = 44000005, kMisc = 44000006;
};

TEST_F(RandomBook, EveryBalanceAndTotalEqualsTheDefinitions) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        // Each seed on a book of its own.
        book.closeLedger(false);
        ASSERT_TRUE(book.newLedger(place.book("r" + std::to_string(seed) + ".tdb")));
        cash = book.accountByName(u"現金支払");
        bank = book.accountByName(u"メインの金融機関");
        card = book.accountByName(u"クレジットカード");
        build(seed);
        Plain plain{book};
        int dated = 0;
        plain.eachDated([&](const M_TAG&, const EntryFields&) { ++dated; });
        ASSERT_GT(dated, 200);
        ASSERT_FALSE(entriesOf(card->value).empty()) << "card repayments among them";
        const int closingDay = book.settings().closingDay();

        // Balances at many dates, one by one and all at once.
        for (int step = 0; step < 40; ++step) {
            const MDate at = day(2023, 12, 20).addDays(step * 19).withTimeField(step % 3 == 0 ? 1020 : 0);
            const std::vector<double> all = balancesAt(book, book.accounts(), at);
            for (size_t i = 0; i < book.accounts().size(); ++i) {
                M_TAG* account = book.accounts()[i];
                const double expected = plain.balance(account, int32_t(at.word()));
                EXPECT_EQ(accountBalance(book, account->value, at), expected);
                EXPECT_EQ(all[i], expected);
            }
        }
        // Running balances of a year.
        for (M_TAG* account : book.accounts()) {
            const std::vector<double> days =
                dailyBalances(book, account->value, day(2024, 6, 1), day(2025, 5, 31));
            ASSERT_EQ(days.size(), 365u);
            for (size_t i = 0; i < days.size(); i += 7)
                EXPECT_EQ(days[i],
                          plain.balance(account, int32_t(day(2024, 6, 1).addDays(int(i) + 1).word())));
        }

        // Months and days of a window, per goods and per account goods.
        const MDate from = day(2024, 4, 1).accountingSpan(closingDay);
        MDate to;
        day(2025, 3, 1).accountingSpan(closingDay, &to);
        std::map<std::pair<int32_t, int>, double> months, days, carried;
        const MDate dayFrom = day(2024, 11, 5), dayTo = day(2024, 12, 4);
        plain.eachDated([&](const M_TAG& t, const EntryFields& e) {
            const MDate d(uint32_t(t.key));
            const TNode* g = book.goods().find(e.goods);
            const bool income = g && g->isIncome();
            M_TAG* account = book.accountBySlot(e.account);
            auto post = [&](auto& into, int index) {
                into[{e.goods, index}] += e.amount;
                if (account) into[{account->value, index}] += income ? e.amount : -double(e.amount);
            };
            if (!d.before(from) && !d.after(to)) post(months, d.accountingMonth(closingDay) + 2);
            bool savings = false;
            for (const TNode* n = g; n; n = n->parent())
                savings = savings || n->id() == kIdSavings;
            if (d.before(from) && savings) post(carried, 2);
            if (!d.before(dayFrom) && !d.after(dayTo)) post(days, d.day() + 2);
        });
        auto check = [&](const std::map<std::pair<int32_t, int>, double>& expected, const char* what) {
            SCOPED_TRACE(what);
            for (const auto& [key, value] : expected) {
                const TNode::Sums* s = nodeArray(book, key.first);
                ASSERT_TRUE(s);
                EXPECT_EQ((*s)[size_t(key.second)], value) << key.first << " index " << key.second;
            }
        };
        gatherMonths(book, from, to, true);
        check(months, "months");
        check(carried, "carried");
        double spent = 0;
        for (const auto& [key, value] : months)
            if (const TNode* g = book.goods().find(key.first);
                g && Tree::ancestorAtDepth(g, 2) && Tree::ancestorAtDepth(g, 2)->id() == kIdSpendingSection)
                spent += value;
        TNode::Sums out;
        EXPECT_EQ(sumSubtree(book.goods().find(kIdSpendingSection), out, 12, true), spent);
        gatherDays(book, dayFrom, dayTo);
        check(days, "days");

        // Balances gathered over a period: index 0 the account's balance at the end.
        gatherBalances(book, day(2024, 7, 1), day(2024, 9, 30), false);
        for (M_TAG* account : book.accounts()) {
            const double end = plain.balance(account, int32_t(day(2024, 10, 1).word()));
            const double start = plain.balance(account, int32_t(day(2024, 7, 1).word()));
            const TNode::Sums* s = nodeArray(book, account->value);
            EXPECT_EQ((*s)[0], end);
            EXPECT_EQ((*s)[1], end - start);
        }
    }
}

} // namespace
} // namespace tavimo::test::ledgertest
