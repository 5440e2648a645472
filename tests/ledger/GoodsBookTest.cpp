/*
 * Tests the book-side handling of goods names. Private goods are turned into records, left out of
 * the saved goods file and reattached on the next load, with fallbacks when their parent or
 * sibling is gone. An unknown id gets a provisional goods under a reserved category.
 * compareWithBook rates a goods file as the same as, newer than or older than the book, and picks
 * an id base for a file the book has not seen. A newer standard tree is merged in, replacing
 * private goods that the release now supplies. Most tests start from the sample tree the fixture
 * loads, and ScriptedMessages collects the messages shown so their text and count can be checked.
 */
#include "ledger/GoodsBook.h"

#include "ledger/GoodsFile.h"
#include "ledger/GoodsIds.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"
#include "tests/ledger/GoodsFixtures.h"

#include <gtest/gtest.h>

namespace tavimo {
namespace {

using test::ScriptedMessages;
using test::shape;
using test::TempDir;

// Start of the message for an id that no goods in the tree holds; rfind(kMissingGoodsStart, 0) ==
// 0 below is a starts-with test.
constexpr std::u16string_view kMissingGoodsStart = u"登録されていない品名がありました。\n\n(原因)\n";

// Loads the sample tree before each test; a failed load stops the test at once, since every
// expectation names nodes of the sample.
class GoodsBookTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(test::loadSample(tree)); }
    GoodsNode* node(std::u16string_view name) { return tree.find(name); }
    GoodsTree tree;
};

// The private goods is saved away as a record, is missing from the file that is written back, and
// is rebuilt from that record in a second tree.
TEST_F(GoodsBookTest, APrivateGoodsLeavesTheFileAndComesBackFromItsRecord) {
    TempDir dir;
    // The sample written as version 30 with standard level 44000006, then loaded with true so that
    // save() and closeFile() can write back to the same file.
    test::writeBytes(dir.file("goods.tvf"), test::goodsFileBytes(test::sampleNodes(), 30, 44000006));
    GoodsTree first;
    ASSERT_TRUE(first.load(dir.pathOf("goods.tvf"), true));
    // The tax class is set on the parent only; the record below still carries kTaxReduced, so
    // makePrivate stores the class the new node gets from 食費.
    first.find(u"食費")->setTaxClass(kTaxReduced);
    GoodsNode* mine =
        first.attachAfter(first.find(u"野菜"), first.newNode(u"ぬか漬けの材料をまとめて買った日の品名です"));
    mine->display |= kDispHidden;
    const PrivateGoodsRecord record = makePrivate(first, mine);
    // The name has 21 units; the record keeps the first 20, so the final す is dropped.
    EXPECT_EQ(record.name, u"ぬか漬けの材料をまとめて買った日の品名で"); // cut to 20 units
    EXPECT_EQ(record.id, mine->id());
    EXPECT_EQ(record.parentId, 41000100);
    // 野菜 is the node it was attached after, so reattaching can put it back in the same place.
    EXPECT_EQ(record.siblingId, 44000002);
    EXPECT_EQ(record.display, kDispHidden | kDispPrivate | (kTaxReduced << kTaxShift));
    ASSERT_TRUE(first.save());
    first.closeFile();

    GoodsTree second;
    ASSERT_TRUE(second.load(dir.pathOf("goods.tvf"), true));
    // The saved file has no trace of the private goods: it exists only in the record.
    EXPECT_EQ(second.find(record.id), nullptr);
    const PrivateAttachResult result = attachPrivateGoods(second, std::span(&record, 1));
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(result.removedIds.empty());
    GoodsNode* back = second.find(record.id);
    ASSERT_NE(back, nullptr);
    // The sibling id puts it back between 野菜 and パン, and the record's shortened name is the one
    // the node now carries.
    EXPECT_EQ(shape(second.find(u"食費")->child()), u"野菜," + record.name.str() + u",パン");
    EXPECT_TRUE(back->isPrivate());
    EXPECT_EQ(back->taxClass(), kTaxReduced);
    EXPECT_EQ(back->seq, 7); // numbered in pre-order
    // Its id is protected from new ids of the next session.
    EXPECT_EQ(second.idBase(), first.idBase());
    EXPECT_GT(second.newId(), record.id);
}

// The helper names each node "p" plus the last digit of its id, so the shapes below show where
// each record went.
TEST_F(GoodsBookTest, PrivateGoodsPlacementAndFallbackParents) {
    auto record = [](int32_t id, int32_t parent, uint16_t flags, int32_t sibling) {
        return PrivateGoodsRecord{
            MString(std::u16string{u'p', char16_t(u'0' + id % 10)}), id, parent, 0, flags, sibling};
    };
    const std::vector<PrivateGoodsRecord> records = {
        record(130000001, 41000100, 0, -1),        // first child
        record(130000002, 41000100, 0, 44000002),  // after 野菜
        record(130000003, 41000100, 0, 999),       // sibling gone: last child
        record(130000004, 999, kClassIncome, -1),  // parent gone: by class
        record(130000005, 999, kClassSavings, -1), //
        record(130000006, 999, 0, -1),             //
        record(44000005, 41000100, 0, -1),         // the id is taken: passed over
    };
    // Parent or sibling ids that no node holds are not errors: the result is still ok, and only
    // the record with a taken id is reported.
    const PrivateAttachResult result = attachPrivateGoods(tree, records);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.skippedIds, std::vector<int32_t>{44000005});
    // p1 has sibling -1 and becomes the first child; p2 follows 野菜; p3's sibling 999 is gone, so
    // it goes last.
    EXPECT_EQ(shape(node(u"食費")->child()), u"p1,野菜,p2,パン,p3");
    // With the parent gone, the class in the record picks the section: income goes to 収入, savings
    // to 貯蓄・投資, and a record with no class goes to その他.
    EXPECT_EQ(tree.find(130000004)->parent(), node(u"収入"));
    EXPECT_EQ(tree.find(130000004)->nodeClass(), kClassIncome);
    EXPECT_EQ(tree.find(130000005)->parent(), node(u"貯蓄・投資"));
    EXPECT_EQ(tree.find(130000006)->parent(), node(u"その他"));

    // Without "その他" the spending section takes it; without both the book cannot load them.
    ScriptedMessages messages;
    tree.remove(node(u"その他"));
    // The fallback is tried quietly; no message is shown while a parent can still be found.
    ASSERT_TRUE(attachPrivateGoods(tree, std::vector{record(130000007, 999, 0, -1)}).ok);
    EXPECT_EQ(tree.find(130000007)->parent(), node(u"支出の部"));
    EXPECT_TRUE(messages.empty());
    tree.remove(node(u"支出の部"));
    // With no section left for it, the whole attach fails and the user is told the goods file must
    // be set again.
    EXPECT_FALSE(attachPrivateGoods(tree, std::vector{record(130000008, 999, 0, -1)}).ok);
    EXPECT_EQ(messages.last(),
              u"プライベート品名をロードできません。\n品名ファイルが不正または破壊されています。\n"
              u"品名ファイルを再設定してください。");
}

// One call both places the unknown id in the tree and returns the records that let it be rebuilt
// later.
TEST_F(GoodsBookTest, ProvisionalGoodsForAnUnknownId) {
    ScriptedMessages messages;
    ProvisionalGoods first = registerProvisionalGoods(tree, 55555555);
    ASSERT_NE(first.node, nullptr);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.last().rfind(kMissingGoodsStart, 0), 0u);
    EXPECT_TRUE(messages.last().ends_with(
        u"この品名を、支出の部/仮登録品名/に仮登録します。[品名の管理]ページで確認してください。"));

    // The path runs from the spending section through the provisional category to a goods under
    // the fixed placeholder name; the id itself is kept.
    EXPECT_EQ(GoodsTree::pathText(first.node, 2, u"/"), u"支出の部/仮登録品名/品名不明");
    EXPECT_EQ(first.node->id(), 55555555);
    EXPECT_TRUE(first.node->isProvisional());
    EXPECT_TRUE(first.node->isPrivate());
    // Marking the new goods in use also marks its section.
    EXPECT_TRUE(node(u"支出の部")->inUse());
    GoodsNode* category = first.node->parent();
    EXPECT_EQ(category->id(), kIdProvisional);
    EXPECT_TRUE(category->isReserved());
    // The category record comes before the goods record, so attaching them in order finds the
    // parent already present.
    ASSERT_EQ(first.records.size(), 2u); // the category first, then the goods
    EXPECT_EQ(first.records[0].id, kIdProvisional);
    EXPECT_EQ(first.records[1].id, 55555555);
    EXPECT_EQ(first.records[1].parentId, kIdProvisional);

    // The category exists now: no message, one record.
    ProvisionalGoods second = registerProvisionalGoods(tree, 55555556);
    EXPECT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(second.records.size(), 1u);
    // The second provisional goods is placed after the first, so the two keep their order when
    // they are reattached.
    EXPECT_EQ(second.records[0].siblingId, 55555555);
    // A known id is returned as it is.
    EXPECT_EQ(registerProvisionalGoods(tree, 44000005).node, node(u"ビール"));
}

TEST_F(GoodsBookTest, ProvisionalGoodsWithoutTheSpendingSection) {
    ScriptedMessages messages;
    // With no spending section there is nowhere to create the category.
    tree.remove(node(u"支出の部"));
    ProvisionalGoods made = registerProvisionalGoods(tree, 55555555);
    EXPECT_EQ(made.node, nullptr);
    EXPECT_TRUE(made.records.empty());
    EXPECT_EQ(messages.last(), u"仮登録品名を作成できませんでした。\n\n"
                               u"品名ファイルが設定されていないか、不正な品名ファイルを使用しています。");
}

// A provisional category whose goods record is gone is dropped on attach, not left empty, and its
// id is reported in removedIds.
TEST_F(GoodsBookTest, ALeftoverEmptyProvisionalCategoryIsRemoved) {
    ScriptedMessages messages;
    // These are the category record and the goods record, from a different tree than the one they
    // are attached to.
    std::vector<PrivateGoodsRecord> records = registerProvisionalGoods(tree, 55555555).records;
    GoodsTree other;
    test::loadSample(other);
    records.pop_back(); // its goods was replaced meanwhile: only the category is left
    const PrivateAttachResult result = attachPrivateGoods(other, records);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.removedIds, std::vector<int32_t>{kIdProvisional});
    EXPECT_EQ(other.find(kIdProvisional), nullptr);
}

TEST_F(GoodsBookTest, CompareWithTheBook) {
    // The words as the book would store them for this very file: its created date, its id-base
    // date, its standard level, and idBase and nextId left at 0.
    GoodsFileWords words{tree.created().word(), tree.idBaseDate().word(), 44000006, 0, 0};
    EXPECT_EQ(compareWithBook(tree, words), GoodsFileAge::Same);
    // A match means the tree keeps its idBase of 0.
    EXPECT_EQ(tree.idBase(), 0); // the same file: nothing chosen

    words.standardLevel = 44000001;
    // The book saw an older level, so the file is Newer, and the words are raised to the file's
    // level for the book to store.
    EXPECT_EQ(compareWithBook(tree, words), GoodsFileAge::Newer);
    EXPECT_EQ(words.standardLevel, 44000006);
    words.standardLevel = 44000100;
    // The book has seen a higher level than this file holds, so the file is Older.
    EXPECT_EQ(compareWithBook(tree, words), GoodsFileAge::Older);

    // Another file than the book saw: an id base is chosen and the book's ids stay out of reach.
    words = GoodsFileWords{MDate::make(2020, 1, 2).withFlag(true).word(), 0, 44000006, 0, 1900000000};
    // A created date that differs from the tree's marks a file the book has not seen. The age is
    // still Same, but an id base of at least kIdBaseStart is chosen, the tree continues from the
    // book's nextId, and the words are filled in from the tree so that the book records the
    // choice.
    EXPECT_EQ(compareWithBook(tree, words), GoodsFileAge::Same);
    EXPECT_GE(tree.idBase(), kIdBaseStart);
    EXPECT_EQ(tree.nextId(), 1900000000);
    EXPECT_EQ(words.idBase, tree.idBase());
    EXPECT_EQ(words.idBaseDate, tree.idBaseDate().word());
    EXPECT_EQ(words.nextId, 1900000000);
}

// Tax classes come from where a goods sits in the sample tree: パン gets the reduced rate while its
// neighbours get the standard one, and income goods such as 給与 get none.
TEST_F(GoodsBookTest, DefaultTaxClasses) {
    applyDefaultTaxClasses(tree);
    EXPECT_EQ(node(u"支出の部")->taxClass(), kTaxStandard);
    EXPECT_EQ(node(u"雑費")->taxClass(), kTaxStandard);
    EXPECT_EQ(node(u"パン")->taxClass(), kTaxReduced);
    EXPECT_EQ(node(u"ランチ")->taxClass(), kTaxStandard);
    EXPECT_EQ(node(u"ビール")->taxClass(), kTaxStandard);
    EXPECT_EQ(node(u"給与")->taxClass(), kTaxNone);
}

TEST_F(GoodsBookTest, UseMarksAndTheBalanceAdjustment) {
    // A use bit set on one goods; markInUse then marks its ancestors as well.
    node(u"パン")->useBits = 0x04;
    GoodsTree::markInUse(node(u"パン"));
    const std::vector<GoodsUseMark> marks = collectUseMarks(tree);
    // A mark is kept for every node that is in use, not just for the one that was set.
    ASSERT_EQ(marks.size(), 4u); // パン and its three ancestors
    GoodsTree other;
    test::loadSample(other);
    // Marks are matched into a second tree loaded from the same sample, bringing both the bits and
    // the in-use state of ancestors such as the top node.
    applyUseMarks(other, marks);
    EXPECT_EQ(other.find(u"パン")->useBits, 0x04);
    EXPECT_TRUE(other.find(u"家計簿の分類")->inUse());

    // A reserved income node directly under the top. It is marked as run-time, and calling again
    // returns the same node, not a second one.
    GoodsNode* adjustment = ensureBalanceAdjustment(tree);
    ASSERT_NE(adjustment, nullptr);
    EXPECT_EQ(adjustment->parent(), tree.top());
    EXPECT_TRUE(adjustment->isIncome());
    EXPECT_TRUE(adjustment->isReserved());
    EXPECT_TRUE(adjustment->isRuntime()); // never written into the shared file
    EXPECT_EQ(ensureBalanceAdjustment(tree), adjustment);
}

// Adds an update tree to the merge tests, for mergeUpdateTree to compare with the fixture's tree.
class GoodsMergeTest : public GoodsBookTest {
protected:
    // The sample as a newer release: new goods at level 44000010.
    void makeUpdate() {
        std::vector<test::RawNode> nodes = test::sampleNodes();
        // Puts a raw node directly after the first node with the given name, so each new goods
        // gets a known previous sibling.
        auto insertAfter = [&](std::u16string_view name, test::RawNode n) {
            auto at = std::find_if(nodes.begin(), nodes.end(), [&](const auto& x) { return x.name == name; });
            nodes.insert(at + 1, n);
        };
        insertAfter(u"野菜", {4, 44000007, 0, u"果物"});
        insertAfter(u"ランチ", {4, 44000008, 0, u"カフェ"});
        insertAfter(u"給与", {4, 44000009, 1, u"賞与"});
        insertAfter(u"ビール", {4, 44000010, 0, u"ワイン"});
        // Level 44000010 marks the four new ids as newer than the sample's 44000006; loading from
        // bytes leaves no file held.
        ASSERT_TRUE(update.loadFromBytes(test::goodsFileBytes(nodes, 30, 44000010), MString(u"u.msr")));
    }
    GoodsTree update;
};

// The three user nodes set up the three cases: a private goods that the release now supplies, a
// private goods of another class that happens to share a name, and a non-private goods that blocks
// a name.
TEST_F(GoodsMergeTest, NewStandardGoodsFindTheirPlaces) {
    makeUpdate();
    ScriptedMessages messages;
    // The user made "カフェ" (same class) and "賞与" under the spending side (another class) and
    // has a default goods named "ワイン" elsewhere.
    GoodsNode* cafe = tree.attachLastChild(node(u"その他"), tree.newNode(u"カフェ", 130000001));
    makePrivate(tree, cafe);
    makePrivate(tree, tree.attachLastChild(node(u"雑費"), tree.newNode(u"賞与", 130000002)));
    tree.attachLastChild(node(u"食費"), tree.newNode(u"ワイン", 44000003 + 1000));

    // The merge proceeds with no messages, adds three goods, and raises the tree to the update's
    // level.
    const MergePlan plan = mergeUpdateTree(tree, update);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(plan.status, MergeStatus::Merged);
    EXPECT_EQ(plan.standardLevel, 44000010);
    // 果物, カフェ and 賞与 are added; ワイン is not.
    EXPECT_EQ(plan.added, 3);
    EXPECT_EQ(shape(node(u"食費")->child()), u"野菜,果物,パン,ワイン"); // after its previous sibling
    // The private 賞与 under 雑費 is of another class, so the new income 賞与 is added beside 給与 and the
    // user's node stays as it is.
    EXPECT_EQ(shape(node(u"収入")->child()), u"給与,賞与");             // other class: no replacement
    EXPECT_EQ(tree.find(44000009)->nodeClass(), kClassIncome);
    EXPECT_EQ(tree.find(44000010), nullptr); // a default goods of that name exists
    // The private "カフェ" is replaced: the new node waits right after it.
    GoodsNode* merged = tree.find(44000008);
    ASSERT_EQ(plan.replacements.size(), 1u);
    // Each replacement pairs the old private node with its new standard node. The old node's link
    // points to the new one, which sits right after it and is not private.
    EXPECT_EQ(plan.replacements[0], std::make_pair(cafe, merged));
    EXPECT_EQ(cafe->link, merged);
    EXPECT_EQ(tree.previousSibling(merged), cafe);
    EXPECT_FALSE(merged->isPrivate());
}

// The merge has two ways to do nothing: an update with no newer level, and a folder with no update
// file in it.
TEST_F(GoodsMergeTest, NothingNewOrNoFile) {
    makeUpdate();
    ScriptedMessages messages;
    // Once the tree claims the update's level, nothing in it counts as new.
    tree.setStandardLevel(44000010);
    EXPECT_EQ(mergeUpdateTree(tree, update).status, MergeStatus::NothingNew);
    EXPECT_EQ(messages.last(), u"追加された品名はありません。");
    TempDir dir;
    // An empty folder has no update file to load.
    EXPECT_EQ(mergeUpdateFile(tree, MString::fromUtf8(dir.path().string())).status, MergeStatus::NotLoaded);

    // From the program folder: the master file's name, its extension kept.
    ASSERT_TRUE(update.save(dir.pathOf("x")));
    std::filesystem::rename(dir.file("x.tvf"), dir.path() / "tv品名ファイル.msr");
    tree.setStandardLevel(44000006);
    // At the sample's level again, all four new goods of the update are added.
    EXPECT_EQ(mergeUpdateFile(tree, MString::fromUtf8(dir.path().string())).added, 4);
}

} // namespace
} // namespace tavimo
