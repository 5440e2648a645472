// The named nodes of the goods tree (収入の部, 支出の部, 貯蓄・投資, 収入, ...) are found by name: a
// goods-name file that numbers them differently from our standard list gives the same totals,
// budgets, balances, account goods, statement goods and summary as the standard numbering.
#include "ledger/Balances.h"
#include "ledger/PeriodTotals.h"
#include "statements/BankData.h"
#include "statements/StatementBooking.h"
#include "tests/cli/LedgerCliFixture.h"
#include "tests/ledger/EntryFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace tavimo::test::ledgertest {
namespace {

// The sample tree with the named nodes under other ids, some of them the standard ids of another
// named node, so that a lookup by standard id finds the wrong node rather than none.
std::vector<RawNode> renumberedNodes() {
    const std::map<int32_t, int32_t> ids = {
        {40000001, 45000001}, // 家計簿の分類
        {40000004, 40000002}, // 収入の部 takes the standard id of 支出の部
        {40000002, 40000004}, // and 支出の部 that of 収入の部
        {40000008, 45000008}, // 収入
        {41000400, 40000008}, // その他 takes the standard id of 収入
        {40000016, 45000016}, // 資産の部
        {40000032, 45000032}, // 貯蓄・投資
        {41000100, 40000032}, // 食費 takes the standard id of 貯蓄・投資
    };
    std::vector<RawNode> nodes = sampleNodes();
    for (RawNode& n : nodes)
        if (auto it = ids.find(n.id); it != ids.end()) n.id = it->second;
    return nodes;
}

constexpr int32_t kSalary = 44000001, kBread = 44000003, kLunch = 44000004, kMisc = 44000006;

// What the views read from one book.
struct Figures {
    double income = 0, spending = 0, savingsCarried = 0, savingsMay = 0, breadBudget = 0;
    double spendingBudget = 0;
    std::vector<double> balances;
    std::vector<std::u16string> accountGoods;
    std::u16string incomingStatementGoods, outgoingStatementGoods;
    bool statementTransfer = false;
    std::string summary, summaryJsonTotals;

    bool operator==(const Figures&) const = default;
};

std::string totalsOf(const std::string& json) {
    const size_t at = json.find("\"income\"");
    return at == std::string::npos ? std::string() : json.substr(at);
}

Figures figuresOn(const std::vector<RawNode>& nodes) {
    LedgerPlace place;
    writeBytes(place.goodsFile(), goodsFileBytes(nodes, 30, 44000006));
    ScriptedMessages messages;
    Figures f;
    {
        Ledger book{place.folders};
        EXPECT_TRUE(book.newLedger(place.book()));
        RecordTag* cash = book.accountByName(u"現金支払");
        RecordTag* bank = book.accountByName(u"メインの金融機関");
        RecordTag* card = book.accountByName(u"クレジットカード");
        RecordTag* deposit = book.createAccount(u"定期預金", kKindSavingsAccount);
        EXPECT_TRUE(cash && bank && card && deposit);
        if (!cash || !bank || !card || !deposit) return f;
        auto add = [&](MDate date, int32_t goods, int32_t amount, RecordTag* account) {
            EntryFields e;
            e.date = date;
            e.goods = goods;
            e.amount = amount;
            e.account = account->slot;
            e.quantity = 1;
            EXPECT_TRUE(storeEntry(book, nullptr, e, std::nullopt));
        };
        add(day(2025, 3, 10), kMisc, 500, cash);
        add(day(2025, 3, 15), deposit->value, 50000, bank); // saved before the year
        add(day(2025, 4, 25), kSalary, 250000, bank);
        add(day(2025, 4, 26), kBread, 300, cash);
        add(day(2025, 5, 3), kLunch, 1200, card);
        add(day(2025, 5, 10), deposit->value, 20000, bank);
        add(MDate::make(2025, 4, 0), kBread, 30000, cash); // April's budget

        GoodsTree& tree = book.goods();
        GoodsNode::Sums out;
        gatherMonths(book, day(2025, 4, 1), day(2026, 3, 31), true);
        f.income = sumSubtree(tree.find(kNameIncomeSection), out, 12, true);
        f.spending = sumSubtree(tree.find(kNameSpendingSection), out, 12, true);
        // Saved before the year: carried in on the savings goods only.
        f.savingsCarried = (*nodeArray(book, deposit->value))[2];
        sumSubtree(tree.find(kNameSavings), out, 12, true, true);
        f.savingsMay = out[5 + 2];
        gatherBudgets(book, day(2025, 4, 1), day(2025, 4, 30));
        f.breadBudget = (*nodeArray(book, kBread))[4 + 2];
        f.spendingBudget = sumSubtree(tree.find(kNameSpendingSection), out, 12, true);
        f.balances = balancesAt(book, book.accounts(), day(2026, 1, 1));
        for (const GoodsNode* g : book.accountGoods())
            f.accountGoods.push_back(g->name().str());

        // Statement lines: money in without a rule or a goods of its name, money out likewise,
        // and money in under the goods of the savings account (a transfer from it).
        std::vector<BankData> lines(3);
        for (BankData& line : lines) {
            line.state = LineReady;
            line.date = day(2025, 6, 1);
            line.amount = 1000;
            line.direction = DirectionIn;
            line.description = u"何か";
        }
        lines[1].direction = DirectionOut;
        lines[2].goods = deposit->value;
        chooseGoods(book, lines);
        auto nameOf = [&](int32_t id) {
            const GoodsNode* g = tree.find(id);
            return g ? g->name().str() : std::u16string();
        };
        f.incomingStatementGoods = nameOf(lines[0].goods);
        f.outgoingStatementGoods = nameOf(lines[1].goods);
        std::vector<BankData> transfer{lines[2]};
        const BookingResult booked = bookStatementLines(book, transfer, bank, false);
        f.statementTransfer = booked.booked.size() == 1 && booked.booked[0].transfer;
        book.closeLedger(false);
    }

    const std::string bookPath = place.book().toUtf8();
    const std::vector<std::string> folders = {"--data-folder", place.dir.file("data").string(),
                                              "--shared-folder", place.dir.file("shared").string()};
    std::vector<std::string> args = {"summary", bookPath, "--year", "2025"};
    args.insert(args.end(), folders.begin(), folders.end());
    const CliResult text = runCli(args);
    EXPECT_EQ(text.exitCode, 0) << text.err;
    f.summary = text.out;
    args.push_back("--json");
    const CliResult json = runCli(args);
    EXPECT_EQ(json.exitCode, 0) << json.err;
    f.summaryJsonTotals = totalsOf(json.out);
    return f;
}

TEST(SectionsByName, RenumberedNamedNodesGiveTheSameFigures) {
    const Figures standard = figuresOn(sampleNodes());
    // The standard numbering itself.
    EXPECT_EQ(standard.income, 250000);
    EXPECT_EQ(standard.spending, 1500);
    EXPECT_EQ(standard.savingsCarried, 50000);
    EXPECT_EQ(standard.savingsMay, -1200) << "the money of all accounts: only the lunch left them";
    EXPECT_EQ(standard.breadBudget, 30000);
    EXPECT_EQ(standard.spendingBudget, 30000);
    EXPECT_EQ(standard.balances, (std::vector<double>{-800, 178800, 0, 70000})) << "the card is repaid";
    EXPECT_EQ(standard.accountGoods,
              (std::vector<std::u16string>{u"現金支払", u"メインの金融機関", u"クレジットカード", u"定期預金",
                                           u"貯蓄", u"投資"}));
    EXPECT_EQ(standard.incomingStatementGoods, u"収入");
    EXPECT_EQ(standard.outgoingStatementGoods, u"その他");
    EXPECT_TRUE(standard.statementTransfer);
    EXPECT_NE(standard.summary.find("収入合計(A)\t250000\n支出合計(B)\t1500\n"), std::string::npos)
        << standard.summary;
    EXPECT_EQ(standard.summaryJsonTotals,
              "\"income\": 250000, \"spending\": 1500, \"savingsChange\": 248500}\n");

    const Figures renumbered = figuresOn(renumberedNodes());
    EXPECT_EQ(renumbered.income, standard.income);
    EXPECT_EQ(renumbered.spending, standard.spending);
    EXPECT_EQ(renumbered.savingsCarried, standard.savingsCarried);
    EXPECT_EQ(renumbered.savingsMay, standard.savingsMay);
    EXPECT_EQ(renumbered.breadBudget, standard.breadBudget);
    EXPECT_EQ(renumbered.spendingBudget, standard.spendingBudget);
    EXPECT_EQ(renumbered.balances, standard.balances);
    EXPECT_EQ(renumbered.accountGoods, standard.accountGoods);
    EXPECT_EQ(renumbered.incomingStatementGoods, standard.incomingStatementGoods);
    EXPECT_EQ(renumbered.outgoingStatementGoods, standard.outgoingStatementGoods);
    EXPECT_EQ(renumbered.statementTransfer, standard.statementTransfer);
    EXPECT_EQ(renumbered.summary, standard.summary);
    EXPECT_EQ(renumbered.summaryJsonTotals, standard.summaryJsonTotals);
}

// The tree looks the named nodes up again after edits that change which node carries a name.
TEST(SectionsByName, FollowTheTreeThroughEdits) {
    ScriptedMessages messages;
    GoodsTree tree;
    ASSERT_TRUE(tree.loadFromBytes(goodsFileBytes(renumberedNodes(), 30, 44000006), MString(u"r.tvf")));
    const GoodsSections& named = tree.sections();
    ASSERT_TRUE(named.spendingSection && named.savings && named.other);
    EXPECT_EQ(named.top->id(), 45000001);
    EXPECT_EQ(named.incomeSection->id(), 40000002);
    EXPECT_EQ(named.spendingSection->id(), 40000004);
    EXPECT_EQ(named.assetsSection->id(), 45000016);
    EXPECT_EQ(named.income->id(), 45000008);
    EXPECT_EQ(named.savings->id(), 45000032);
    EXPECT_EQ(named.other->id(), 40000008);
    EXPECT_EQ(named.food->id(), 40000032);
    EXPECT_EQ(named.eatingOut->name(), kNameEatingOut);
    EXPECT_EQ(named.alcohol->name(), kNameAlcohol);
    EXPECT_TRUE(GoodsTree::inSubtree(tree.find(44000003), named.spendingSection));
    EXPECT_FALSE(GoodsTree::inSubtree(tree.find(44000003), named.incomeSection));

    // A second "その他" earlier in pre-order becomes the one found; renaming it away restores the first.
    GoodsNode* earlier = tree.attachFirstChild(tree.find(u"収入"), tree.newNode(u"その他", 46000001));
    ASSERT_TRUE(earlier);
    EXPECT_EQ(tree.sections().other, earlier);
    tree.rename(earlier, u"雑収入");
    EXPECT_EQ(tree.sections().other->id(), 40000008);
    // Removing a named node leaves none, never a dangling node.
    GoodsNode* other = tree.sections().other;
    ASSERT_TRUE(tree.remove(other));
    EXPECT_EQ(tree.sections().other, nullptr);
    // Renaming a node to a section name makes it that section when none carried the name.
    tree.rename(earlier, u"その他");
    EXPECT_EQ(tree.sections().other, earlier);
    tree.reset();
    EXPECT_EQ(tree.sections().spendingSection, nullptr);
}

} // namespace
} // namespace tavimo::test::ledgertest
