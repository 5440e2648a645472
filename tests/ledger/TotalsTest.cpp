// Account balances and period totals: the cases of the definitions, and random books checked
// against a plain walk over every record written here from the definitions.
#include "ledger/Balances.h"
#include "ledger/EntryOps.h"
#include "ledger/PeriodTotals.h"
#include "tests/ledger/EntryFixture.h"
#include "tests/ledger/PlainWalk.h"

#include <map>
#include <random>

namespace tavimo::test::ledgertest {
namespace {

using Totals = EntryBook;

// The cases of accountBalance: income and spending, what a date without time leaves out, a
// transfer, a balance adjustment, a budget and an unknown goods.
TEST_F(Totals, BalancesOfIncomeSpendingTransferAndAdjustment) {
    add(day(2025, 3, 7), kSalary, 1000, cash);
    add(day(2025, 3, 7), kBread, 300, cash);
    EXPECT_EQ(accountBalance(book, cash->value, day(2025, 3, 8)), 700);
    // A bare date gives the balance before that day starts; with the time field set the day's
    // entries count, giving 700.
    EXPECT_EQ(accountBalance(book, cash->value, day(2025, 3, 7)), 0)
        << "a date without time leaves the day out";
    EXPECT_EQ(accountBalance(book, cash->value, day(2025, 3, 7).withTimeField(1020)), 700);

    // A transfer: booked on the bank under the goods of the cash account.
    add(day(2025, 3, 8), cash->value, 5000, bank);
    EXPECT_EQ(accountBalance(book, bank->value, day(2025, 3, 9)), -5000);
    EXPECT_EQ(accountBalance(book, cash->value, day(2025, 3, 9)), 5700);

    // An adjustment of -2,000 lowers its account by 2,000.
    RecordTag* adj = add(day(2025, 3, 10), kIdBalanceAdjustment, 3700, cash);
    ASSERT_TRUE(adj);
    // The amount given is the balance wanted, so the stored entry is the difference: 3700 - 5700 =
    // -2000.
    EXPECT_EQ(fieldsOf(adj).amount, -2000);
    EXPECT_EQ(accountBalance(book, cash->value, day(2025, 3, 11)), 3700);

    // A budget never moves money.
    add(MDate::make(2025, 4, 0), kBread, 30000, cash);
    EXPECT_EQ(accountBalance(book, cash->value, day(2026, 1, 1)), 3700);
    EXPECT_EQ(accountBalance(book, 99999999, day(2026, 1, 1)), 0) << "no account has that goods";

    const std::vector<double> all = balancesAt(book, book.accounts(), day(2025, 3, 11));
    // One value per account in book.accounts() order (cash, bank, card); the card has no entries.
    EXPECT_EQ(all, (std::vector<double>{3700, -5000, 0}));
    const std::vector<double> days = dailyBalances(book, cash->value, day(2025, 3, 6), day(2025, 3, 10));
    // One value per day from 03/06 to 03/10, each the balance at the end of that day.
    EXPECT_EQ(days, (std::vector<double>{0, 700, 5700, 5700, 3700}));
}

// With closing day 20, the 20th stays in April and the 21st counts as May; month m is stored at
// index m + 2 of the sums.
TEST_F(Totals, MonthsDaysAndBudgets) {
    book.settings().setByte(BookSettingsBlock::kClosingDay, 20);
    add(day(2025, 4, 20), kBread, 100, cash);
    add(day(2025, 4, 21), kBread, 200, cash); // after the closing day: May's month
    add(day(2025, 4, 25), kSalary, 5000, bank);
    add(MDate::make(2025, 4, 0), kBread, 30000, cash);
    gatherMonths(book, day(2025, 3, 21), day(2025, 5, 20), false);
    const GoodsNode::Sums& bread = *nodeArray(book, kBread);
    EXPECT_EQ(bread[4 + 2], 100);
    EXPECT_EQ(bread[5 + 2], 200);
    EXPECT_EQ((*nodeArray(book, cash->value))[5 + 2], -200);
    EXPECT_EQ((*nodeArray(book, bank->value))[5 + 2], 5000) << "income adds to its account";

    GoodsNode::Sums out;
    GoodsNode* food = book.goods().find(kBread)->parent();
    // Passing true adds up the category and all goods below it (300 in all, the May part at index
    // 7); false counts only the node itself.
    EXPECT_EQ(sumSubtree(food, out, 12, true), 300);
    EXPECT_EQ(out[7], 200);
    EXPECT_EQ(sumSubtree(food, out, 12, false), 0) << "the category itself has no entries";

    // Day sums put day d at index d + 2; the 20th of April lies before this window and the 20th of
    // May has no entries, so index 22 stays 0.
    gatherDays(book, day(2025, 4, 21), day(2025, 5, 20));
    EXPECT_EQ((*nodeArray(book, kBread))[21 + 2], 200);
    EXPECT_EQ((*nodeArray(book, kBread))[20 + 2], 0) << "outside the window";

    gatherBudgets(book, day(2025, 4, 1), day(2025, 4, 30));
    EXPECT_EQ((*nodeArray(book, kBread))[4 + 2], 30000);
    // The budget's month is not counted once the window starts after the 1st of April.
    gatherBudgets(book, day(2025, 4, 2), day(2025, 5, 30));
    EXPECT_EQ((*nodeArray(book, kBread))[4 + 2], 0)
        << "a window not starting on the 1st leaves that month out";
}

// ---- random books against the definitions ----

class RandomBook : public EntryBook {
protected:
    // A fixed seed gives the same book on every run: random card settings and closing day, and 260
    // entries over 700 days from 2024-01-01.
    void build(unsigned seed) {
        std::mt19937 rng(seed);
        auto pick = [&](int n) { return int(rng() % unsigned(n)); };
        setCard(pick(2) ? 15 : 0, 1 + pick(2), pick(2) ? 10 : 27, pick(3));
        // The closing day is 0 half of the time, otherwise 1 to 27.
        book.settings().setByte(BookSettingsBlock::kClosingDay, uint8_t(pick(2) ? 0 : 1 + pick(27)));
        const RecordTag* accounts[] = {cash, bank, card};
        const int32_t goods[] = {kSalary, kVegetables, kBread, kLunch, kBeer, kMisc};
        for (int i = 0; i < 260; ++i) {
            const MDate date = day(2024, 1, 1).addDays(pick(700));
            RecordTag* account = const_cast<RecordTag*>(accounts[pick(3)]);
            switch (pick(10)) {
            case 0: // a transfer into another account
                // Transfers go only into cash or bank, booked under that account's goods; the
                // source account is picked from all three.
                add(date, accounts[pick(2)]->value, 100 * (1 + pick(500)), account);
                break;
            case 1:
                // Adjustment targets range from -50000 to 149999 on cash or bank.
                add(date, kIdBalanceAdjustment, pick(200000) - 50000, pick(2) ? cash : bank);
                break;
            case 2:
                // Day 0 makes a budget for a month of 2024 or 2025.
                add(MDate::make(2024 + pick(2), 1 + pick(12), 0), goods[pick(6)], 1000 * pick(50), account);
                break;
            default:
                // The sixth argument is 1 four times in five and 3 otherwise.
                add(date, goods[pick(6)], 10 * (1 + pick(3000)), account, std::nullopt, pick(5) ? 1 : 3);
            }
        }
        // Messages are cleared so notices raised while building don't count in the checks that
        // follow.
        messages.clear();
    }
    static constexpr int32_t kBeer = 44000005, kMisc = 44000006;
};

// Opening balances are looked up in totals by month kept between calls: after every kind of
// change they still equal a walk over the entries.
TEST_F(RandomBook, KeptBalancesFollowEveryChange) {
    // History is started before the book is built, so the undo and redo below have recorded steps
    // to go through.
    book.startHistory();
    build(7);
    book.checkpoint();
    // Compares kept balances with a walk at 50 dates, 15 days apart, starting before the first
    // entry; every fourth date has the time field set, so that day counts.
    auto expectWalk = [&](const char* after) {
        SCOPED_TRACE(after);
        for (int step = 0; step < 50; ++step) {
            const MDate at = day(2023, 12, 20).addDays(step * 15).withTimeField(step % 4 == 0 ? 1020 : 0);
            for (RecordTag* account : book.accounts())
                ASSERT_EQ(accountBalance(book, account->value, at),
                          balanceBeforeKey(book, account, int32_t(at.word())))
                    << at.year() << "-" << at.month() << "-" << at.day() << " slot " << account->slot;
        }
    };
    expectWalk("built");

    std::vector<RecordTag*> entries;
    for (RecordTag* tag = book.firstEntry(); tag; tag = book.nextEntry(tag))
        entries.push_back(tag);
    ASSERT_GT(entries.size(), 100u);
    // Deletes one entry from the middle; checkpoint closes the step before the balances are
    // checked again.
    ASSERT_TRUE(deleteEntry(book, entries[entries.size() / 2], false));
    book.checkpoint();
    expectWalk("a delete");

    ASSERT_TRUE(add(day(2024, 5, 15), kBread, 777, bank));
    book.checkpoint();
    expectWalk("an add");

    RecordTag* changed = entries[entries.size() / 3];
    EntryFields fields = fieldsOf(changed);
    fields.amount += 1234;
    // Moving the date three months changes which months' kept totals hold the entry as well as its
    // amount.
    fields.date = fields.date.addMonths(3);
    ASSERT_TRUE(storeEntry(book, changed, fields));
    book.checkpoint();
    expectWalk("a change of amount and month");

    for (int i = 0; i < 3; ++i) {
        // Three undos take back the change, the add and the delete in turn; the redo then puts the
        // delete back.
        ASSERT_TRUE(book.undoStep());
        expectWalk("an undo");
    }
    ASSERT_TRUE(book.redoStep());
    expectWalk("a redo");
}

TEST_F(RandomBook, EveryBalanceAndTotalEqualsTheDefinitions) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        // Each seed on a book of its own.
        book.closeLedger(false);
        std::string name = "r";
        name += std::to_string(seed);
        name += ".tdb";
        ASSERT_TRUE(book.newLedger(place.book(name)));
        // The new book has its own starting accounts, so the fixture's pointers are looked up
        // again by name.
        cash = book.accountByName(u"現金支払");
        bank = book.accountByName(u"メインの金融機関");
        card = book.accountByName(u"クレジットカード");
        build(seed);
        Plain plain{book};
        int dated = 0;
        plain.eachDated([&](const RecordTag&, const EntryFields&) { ++dated; });
        // Many dated entries and some entries on the card's goods (repayments) are needed for the
        // comparisons to mean much.
        ASSERT_GT(dated, 200);
        ASSERT_FALSE(entriesOf(card->value).empty()) << "card repayments among them";
        const int closingDay = book.settings().closingDay();

        // Balances at many dates, one by one and all at once.
        for (int step = 0; step < 40; ++step) {
            // 40 dates, 19 days apart, every third with the time field set; single and batch
            // lookups must both equal the walk.
            const MDate at = day(2023, 12, 20).addDays(step * 19).withTimeField(step % 3 == 0 ? 1020 : 0);
            const std::vector<double> all = balancesAt(book, book.accounts(), at);
            for (size_t i = 0; i < book.accounts().size(); ++i) {
                RecordTag* account = book.accounts()[i];
                const double expected = plain.balance(account, int32_t(at.word()));
                EXPECT_EQ(accountBalance(book, account->value, at), expected);
                EXPECT_EQ(all[i], expected);
            }
        }
        // Running balances of a year.
        for (RecordTag* account : book.accounts()) {
            const std::vector<double> days =
                dailyBalances(book, account->value, day(2024, 6, 1), day(2025, 5, 31));
            // 2024-06-01 to 2025-05-31 is 365 days; day i is compared with the balance before day
            // i + 1, that is, at the end of day i.
            ASSERT_EQ(days.size(), 365u);
            for (size_t i = 0; i < days.size(); i += 7)
                EXPECT_EQ(days[i],
                          plain.balance(account, int32_t(day(2024, 6, 1).addDays(int(i) + 1).word())));
        }

        // Months and days of a window, per goods and per account goods.
        const MDate from = day(2024, 4, 1).accountingSpan(closingDay);
        MDate to;
        day(2025, 3, 1).accountingSpan(closingDay, &to);
        const MDate dayFrom = day(2024, 11, 5), dayTo = day(2024, 12, 4);
        const Plain::Periods expected = plain.periods(from, to, closingDay, dayFrom, dayTo);
        const auto& months = expected.months;
        gatherMonths(book, from, to, true);
        plain.expectCells(months, "months");
        plain.expectCells(expected.carried, "carried");
        double spent = 0;
        // Adds the month cells of goods whose depth-2 ancestor is the spending section, which must
        // equal sumSubtree of that section.
        for (const auto& [key, value] : months)
            if (const GoodsNode* g = book.goods().find(key.first);
                g && GoodsTree::ancestorAtDepth(g, 2) &&
                GoodsTree::ancestorAtDepth(g, 2)->id() == kIdSpendingSection)
                spent += value;
        GoodsNode::Sums out;
        EXPECT_EQ(sumSubtree(book.goods().find(kIdSpendingSection), out, 12, true), spent);
        gatherDays(book, dayFrom, dayTo);
        plain.expectCells(expected.days, "days");

        // Balances gathered over a period: index 0 the account's balance at the end.
        gatherBalances(book, day(2024, 7, 1), day(2024, 9, 30), false);
        for (RecordTag* account : book.accounts()) {
            const double end = plain.balance(account, int32_t(day(2024, 10, 1).word()));
            const double start = plain.balance(account, int32_t(day(2024, 7, 1).word()));
            const GoodsNode::Sums* s = nodeArray(book, account->value);
            EXPECT_EQ((*s)[0], end);
            EXPECT_EQ((*s)[1], end - start);
        }
    }
}

} // namespace
} // namespace tavimo::test::ledgertest
