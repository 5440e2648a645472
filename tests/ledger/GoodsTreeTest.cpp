/*
 * Tests `GoodsTree` on the sample tree, which `loadSample` loads afresh for each test. The tests
 * cover id allocation, lookup and navigation, how attached nodes take on the parent's class, depth
 * and hidden marks, and the moves and their refusals. They also cover the depth limit, removing
 * subtrees, search marks that build up across calls, and reserved names. Nodes are found by name,
 * so the sample's names must stay unique.
 */
#include "ledger/GoodsTree.h"

#include "ledger/GoodsIds.h"
#include "support/ScriptedMessages.h"
#include "tests/ledger/GoodsFixtures.h"

#include <gtest/gtest.h>

namespace tavimo {
namespace {

using test::ScriptedMessages;
using test::shape;

class GoodsTreeTest : public testing::Test {
protected:
    // An assertion in SetUp stops the test if the sample fails to load.
    void SetUp() override { ASSERT_TRUE(test::loadSample(tree)); }
    GoodsNode* node(std::u16string_view name) { return tree.find(name); }
    GoodsTree tree;
};

TEST_F(GoodsTreeTest, NewIdsComeFromATimeBasedBaseAndSkipTakenIds) {
    ASSERT_EQ(tree.idBase(), 0);
    // The first `newId` fixes the base; the checks bound it to a multiple of 2000 above
    // `kIdBaseStart`, within 864000 such steps. The first id handed out is the base itself.
    const int32_t first = tree.newId();
    EXPECT_GE(tree.idBase(), kIdBaseStart);
    EXPECT_LT(tree.idBase(), kIdBaseStart + 2000 * 864000);
    EXPECT_EQ((tree.idBase() - kIdBaseStart) % 2000, 0);
    EXPECT_EQ(first, tree.idBase());
    EXPECT_TRUE(tree.idBaseDate().flag());
    EXPECT_TRUE(tree.idsGivenOut());

    // Ids already in the tree are passed over.
    tree.attachLastChild(node(u"食費"), tree.newNode(u"a", first + 1));
    tree.attachLastChild(node(u"食費"), tree.newNode(u"b", first + 2));
    // first+1 and first+2 are taken, so the next id is first+3 and `nextId` moves on to first+4.
    EXPECT_EQ(tree.newId(), first + 3);
    EXPECT_EQ(tree.nextId(), first + 4);

    // None at the limit.
    tree.raiseNextId(kIdLimit - 1);
    tree.attachLastChild(node(u"食費"), tree.newNode(u"c", kIdLimit - 1));
    // The only id left below the limit is taken, so `newId` returns 0 and `newNode` without an id
    // returns null.
    EXPECT_EQ(tree.newId(), 0);
    EXPECT_EQ(tree.newNode(u"d"), nullptr);
}

TEST_F(GoodsTreeTest, FindAndNavigate) {
    EXPECT_EQ(tree.find(u""), tree.top());
    EXPECT_EQ(tree.find(44000005), node(u"ビール"));
    EXPECT_EQ(tree.find(12345), nullptr);
    EXPECT_EQ(tree.findBelow(node(u"支出の部"), u"パン"), node(u"パン"));
    EXPECT_EQ(tree.findBelow(node(u"収入の部"), u"パン"), nullptr);
    EXPECT_EQ(GoodsTree::category(node(u"パン")), node(u"食費"));
    EXPECT_EQ(GoodsTree::category(node(u"食費")), node(u"食費"));
    EXPECT_EQ(GoodsTree::category(node(u"支出の部")), nullptr);
    // The path starts at depth 2 and joins the names with the given separator.
    EXPECT_EQ(GoodsTree::pathText(node(u"パン"), 2, u"/"), u"支出の部/食費/パン");
    EXPECT_EQ(tree.previousSibling(node(u"パン")), node(u"野菜"));
    EXPECT_EQ(tree.previousSibling(node(u"野菜")), nullptr);
    EXPECT_EQ(GoodsTree::nextSibling(node(u"野菜")), node(u"パン"));
    EXPECT_EQ(tree.children(node(u"支出の部")).size(), 4u);
    std::u16string walked;
    // A preorder walk that includes the start node.
    tree.walk(node(u"食費"), [&](GoodsNode* n) { walked += n->name().str() + u";"; });
    EXPECT_EQ(walked, u"食費;野菜;パン;");
}

TEST_F(GoodsTreeTest, AttachingTakesTheParentsClassAndHiddenMarks) {
    GoodsNode* income = node(u"収入");
    tree.setHidden(income, true);
    GoodsNode* made = tree.attachLastChild(income, tree.newNode(u"副業", 130000001));
    EXPECT_EQ(made->nodeClass(), kClassIncome);
    // The parent 収入 is at depth 3, so the new node is at depth 4 and takes the income class.
    EXPECT_EQ(made->depth(), 4);
    EXPECT_EQ(made->display & kDispHiddenMask, kDispHiddenByParent);
    EXPECT_EQ(tree.find(130000001), made);

    // Showing the category again shows its subtree, except below a node hidden itself.
    tree.setHidden(made, true);
    GoodsNode* below = tree.attachFirstChild(made, tree.newNode(u"原稿料", 130000002));
    tree.setHidden(income, false);
    EXPECT_FALSE(node(u"給与")->isHidden());
    // A node hidden itself keeps `kDispHidden`, and its child stays hidden by parent, when the
    // category above is shown again.
    EXPECT_EQ(made->display & kDispHiddenMask, kDispHidden);
    EXPECT_EQ(below->display & kDispHiddenMask, kDispHiddenByParent);
}

TEST_F(GoodsTreeTest, MovesRenumberAndRefuse) {
    GoodsNode* bread = node(u"パン");
    GoodsNode* eatingOut = node(u"外食");

    // Into another class: the subtree follows the new parent.
    tree.attachLastChild(bread, tree.newNode(u"食パン", 130000001));
    bread->display |= kDispInUse;
    ASSERT_TRUE(tree.moveAsLastChild(bread, node(u"給与")));
    // 給与 is at depth 4, so bread goes to 5 and its child to 6, both now of the income class.
    EXPECT_EQ(bread->depth(), 5);
    EXPECT_EQ(tree.find(130000001)->depth(), 6);
    EXPECT_EQ(tree.find(130000001)->nodeClass(), kClassIncome);
    EXPECT_TRUE(node(u"収入の部")->inUse()); // the in-use mark climbs to the new ancestors

    // In use into a hidden node; a default goods below a private one; into its own subtree.
    tree.setHidden(eatingOut, true);
    EXPECT_FALSE(tree.moveAsLastChild(bread, eatingOut));
    bread->display &= ~kDispInUse;
    // Once bread's in-use mark is cleared, the same move into the hidden node succeeds.
    EXPECT_TRUE(tree.moveAsLastChild(bread, eatingOut));
    node(u"ランチ")->display |= kDispPrivate;
    EXPECT_FALSE(tree.moveAsLastChild(node(u"ビール"), node(u"ランチ")));
    // Bread now sits inside 外食's subtree, so moving 外食 below bread or after bread's child is
    // refused.
    EXPECT_FALSE(tree.moveAsLastChild(eatingOut, bread));
    EXPECT_FALSE(tree.moveAfter(eatingOut, tree.find(130000001)));

    // Up one level and as a sibling.
    ASSERT_TRUE(tree.moveUp(bread));
    // `moveUp` places the node right after its old parent, one level higher.
    EXPECT_EQ(tree.previousSibling(bread), eatingOut);
    EXPECT_EQ(bread->depth(), 3);
    ASSERT_TRUE(tree.moveAfter(node(u"野菜"), node(u"ビール")));
    EXPECT_EQ(shape(node(u"お酒")->child()), u"ビール,野菜");
    EXPECT_FALSE(tree.moveUp(tree.top()));
}

TEST_F(GoodsTreeTest, MovesNeverMakeTheTreeDeeperThanTheFileHolds) {
    GoodsNode* deepest = node(u"雑費");
    for (int i = 0; deepest->depth() < kMaxDepth; ++i)
        deepest = tree.attachLastChild(deepest, tree.newNode(u"d", 130000000 + i));
    // The chain of "d" nodes has reached `kMaxDepth`, so no child can be attached below it.
    EXPECT_EQ(tree.attachLastChild(deepest, tree.newNode(u"too deep", 131000000)), nullptr);
    EXPECT_FALSE(tree.moveAsLastChild(node(u"パン"), deepest));
    // As a sibling of the deepest node, パン stays at the same depth, so the move is allowed.
    EXPECT_TRUE(tree.moveAfter(node(u"パン"), deepest));
}

TEST_F(GoodsTreeTest, RemoveRefusesWhenAnythingBelowIsInUse) {
    node(u"野菜")->useBits = 0x04;
    // A use bit on any node below refuses the removal of the whole subtree.
    EXPECT_FALSE(tree.remove(node(u"食費")));
    node(u"野菜")->useBits = 0;
    EXPECT_TRUE(tree.remove(node(u"食費")));
    EXPECT_EQ(tree.find(44000002), nullptr);
    EXPECT_EQ(node(u"野菜"), nullptr);
    EXPECT_EQ(shape(node(u"支出の部")->child()), u"外食[ランチ],お酒[ビール],その他[雑費]");
}

TEST_F(GoodsTreeTest, SearchMarksAndAccumulates) {
    tree.attachLastChild(node(u"食費"), tree.newNode(u"ＣＯＦＦＥＥ豆", 130000001));
    std::vector<GoodsNode*> marked;
    // Without folding, the full-width letters do not match; with folding they do. The return value
    // is the total count marked so far.
    EXPECT_EQ(tree.search(u"coffee", false, &marked), 0);
    EXPECT_EQ(tree.search(u"Coffee", true, &marked), 1); // width and case fold
    EXPECT_EQ(tree.search(u"ぴ", true, &marked), 2);     // so do kana kind and voicing: ビール
    EXPECT_EQ(marked[1], node(u"ビール"));
    // Marks persist between calls, so the count grows from 2 to 3, and an empty search adds none.
    EXPECT_EQ(tree.search(u"パン", false, &marked), 3);
    EXPECT_EQ(tree.search(u"", false), 3);
    tree.clearMarks();
    EXPECT_EQ(tree.search(u"パン", false), 1);
    tree.clearMarks();
    tree.markSubtree(node(u"食費"));
    // Marks 食費 and the three goods below it: 野菜, パン and ＣＯＦＦＥＥ豆.
    EXPECT_EQ(tree.markedNodes().size(), 4u);
}

TEST_F(GoodsTreeTest, ReservedNames) {
    // Records each message shown; an existing goods name such as ビール passes, and each refused name
    // shows exactly one message.
    ScriptedMessages messages;
    EXPECT_TRUE(tree.canRegisterName(u"ビール"));
    for (std::u16string_view name : {u"ステルス", u"仮登録の口座", u"支出の部", u""})
        EXPECT_FALSE(tree.canRegisterName(name));
    ASSERT_EQ(messages.shown().size(), 4u);
    EXPECT_EQ(messages.last(), u"この品名は、すでに登録されているか予約されています。");
}

} // namespace
} // namespace tavimo
