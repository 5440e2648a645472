// The master goods file the build makes from data/standard-goods.txt.
#include "ledger/GoodsBook.h"
#include "ledger/GoodsFile.h"
#include "ledger/GoodsIds.h"
#include "ledger/GoodsTree.h"
#include "support/ScriptedMessages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace tavimo {
namespace {

// Fixture: each test gets a freshly loaded tree from the master goods file found next to the
// running test executable.
class StandardGoods : public testing::Test {
protected:
    void SetUp() override {
        // The executable's own path is read through the Linux /proc/self/exe link, so the master
        // file must be built into the same folder as the test binary.
        const auto folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
        const auto master = folder / std::filesystem::path(MString(kMasterGoodsFileName).toUtf8());
        // A fatal failure in SetUp stops the test body from running, so no test works on an empty
        // tree; the streamed path shows where the file was looked for.
        ASSERT_TRUE(std::filesystem::exists(master)) << master;
        ASSERT_TRUE(tree.load(MString::fromUtf8(master.string()), false));
    }
    // Uses EXPECT rather than ASSERT, so a missing name is reported with its UTF-8 form and the
    // node, or null, is still returned.
    GoodsNode* named(std::u16string_view name) {
        GoodsNode* n = tree.find(name);
        EXPECT_NE(n, nullptr) << MString(name).toUtf8();
        return n;
    }
    GoodsTree tree;
};

TEST_F(StandardGoods, TheNodesTheLedgerReliesOn) {
    // Created after SetUp, so it only sees messages shown during this test body; the final check
    // demands that none were.
    test::ScriptedMessages messages;
    EXPECT_EQ(tree.top()->name(), kNameTop);
    // The top node has no sibling, so the tree has a single root.
    EXPECT_EQ(tree.top()->next(), nullptr);
    EXPECT_EQ(named(kNameIncomeSection)->id(), kIdIncomeSection);
    EXPECT_EQ(named(kNameSpendingSection)->id(), kIdSpendingSection);
    EXPECT_EQ(named(kNameIncome)->id(), kIdIncome);
    EXPECT_EQ(named(kNameSavings)->id(), kIdSavings);
    for (std::u16string_view name :
         {kNameIncomeSection, kNameSpendingSection, kNameAssetsSection, kNameBalanceAdjustment})
        EXPECT_EQ(named(name)->parent(), tree.top());
    for (std::u16string_view name :
         {kNameIncome, kNameSavings, kNameOther, kNameFood, kNameEatingOut, kNameAlcohol})
        EXPECT_EQ(named(name)->depth(), kCategoryDepth);
    EXPECT_EQ(named(kNameIncome)->nodeClass(), kClassIncome);
    EXPECT_EQ(named(kNameSavings)->nodeClass(), kClassSavings);
    EXPECT_EQ(tree.find(kIdAccountGroup1)->parent(), named(kNameSavings));
    EXPECT_EQ(tree.find(kIdAccountGroup2)->parent(), named(kNameSavings));
    GoodsNode* adjustment = tree.find(kIdBalanceAdjustment);
    EXPECT_EQ(adjustment->name(), kNameBalanceAdjustment);
    EXPECT_TRUE(adjustment->isIncome());
    EXPECT_TRUE(adjustment->isReserved());
    // The provisional goods is absent from the master file, so lookup by its id finds nothing.
    EXPECT_EQ(tree.find(kIdProvisional), nullptr); // made by a book when it needs it
    // Nothing here may be a name the system keeps for itself, except the adjustment goods.
    tree.walk(nullptr, [&](GoodsNode* n) {
        // The balance adjustment goods is the one node allowed a reserved name; it was checked as
        // reserved above.
        if (n != adjustment) {
            EXPECT_FALSE(GoodsTree::isReservedName(n->name().view())) << n->name().toUtf8();
        }
    });
    EXPECT_TRUE(messages.empty());
}

TEST_F(StandardGoods, ShapeIdsAndLevel) {
    int categories = 0, goods = 0;
    int32_t highest = 0;
    std::set<std::u16string> names;
    // Inserting into the set reports any name met twice; the walk also tracks the highest id for
    // the standard level check below.
    tree.walk(nullptr, [&](GoodsNode* n) {
        EXPECT_TRUE(names.insert(n->name().str()).second) << "twice: " << n->name().toUtf8();
        EXPECT_GE(n->id(), kFirstGoodsId);
        highest = std::max(highest, n->id());
        if (n->depth() == kCategoryDepth) ++categories;
        if (n->depth() > kCategoryDepth) {
            ++goods;
            // The two account groups sit below category depth yet keep ids under
            // kFirstOrdinaryGoodsId.
            if (n->id() != kIdAccountGroup1 && n->id() != kIdAccountGroup2) {
                EXPECT_GE(n->id(), kFirstOrdinaryGoodsId) << n->name().toUtf8();
            }
        }
        // From category depth down, each node shares its parent's class; categories take theirs
        // from their section.
        if (n->parent() && n->depth() >= kCategoryDepth) {
            EXPECT_EQ(n->nodeClass(), n->parent()->nodeClass()) << n->name().toUtf8();
        }
        if (n->parent()) {
            EXPECT_EQ(n->depth(), n->parent()->depth() + 1);
        }
    });
    // Loose bounds let the data file grow without this test changing.
    EXPECT_GE(categories, 25);
    EXPECT_LE(categories, 35);
    EXPECT_GE(goods, 300);
    EXPECT_EQ(tree.standardLevel(), highest);
    // The file leaves the id base at zero and the creation date null.
    EXPECT_EQ(tree.idBase(), 0); // every copy chooses its own
    EXPECT_TRUE(tree.created().isNull());
}

TEST_F(StandardGoods, TaxClassesComeOutRight) {
    // The tax classes are only set by this call; the tree as loaded is not checked for them.
    applyDefaultTaxClasses(tree);
    for (std::u16string_view name :
         {u"キャベツ", u"牛乳", u"お茶", u"ミネラルウォーター", u"テイクアウト", u"米"})
        EXPECT_EQ(named(name)->taxClass(), kTaxReduced) << MString(name).toUtf8();
    for (std::u16string_view name :
         {u"ビール", u"日本酒", u"昼食", u"居酒屋", u"電気代", u"トイレットペーパー"})
        EXPECT_EQ(named(name)->taxClass(), kTaxStandard) << MString(name).toUtf8();
    EXPECT_EQ(named(u"給与")->taxClass(), kTaxNone);
    EXPECT_EQ(named(u"定期預金")->taxClass(), kTaxNone);
}

} // namespace
} // namespace tavimo
