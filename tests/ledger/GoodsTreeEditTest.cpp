// Editing the goods tree by hand: each command's refusals with their messages in order, the
// private records that keep the user's goods in the book, and moving all uses of one goods to
// another.
#include "ledger/GoodsTreeEdit.h"
#include "ledger/FixedCharges.h"
#include "ledger/GoodsOps.h"
#include "tests/ledger/EntryFixture.h"

namespace tavimo {
namespace {

using test::shape;
using test::ledgertest::day;
using test::ledgertest::EntryBook;

constexpr int32_t kVegetables = 44000002;
constexpr int32_t kBread = 44000003;

class GoodsTreeEditTest : public EntryBook {
protected:
    GoodsTree& tree() { return book.goods(); }
    GoodsNode* node(std::u16string_view name) { return tree().find(name); }
    // A goods of the user right after `after`, renamed.
    GoodsNode* userGoods(GoodsNode* after, std::u16string_view name) {
        GoodsNode* made = addGoodsAfter(book, after);
        EXPECT_TRUE(made && renameUserGoods(book, made, name));
        return made;
    }
    const std::vector<int32_t>& privateIds() {
        ids.clear();
        for (RecordTag* t : book.recordsOfKind(kKindPrivateGoods))
            ids.push_back(t->value);
        return ids;
    }
    std::vector<int32_t> ids;
};

TEST_F(GoodsTreeEditTest, NewGoodsAreKeptInTheBookAndRenamedWithoutClashes) {
    GoodsNode* bread = node(u"パン");
    GoodsNode* made = addGoodsAfter(book, node(u"野菜"));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->name(), kNewGoodsName);
    EXPECT_TRUE(made->isPrivate() && isUserGoods(made));
    EXPECT_EQ(shape(node(u"食費")->child()), u"野菜,新しい品名,パン");
    EXPECT_EQ(std::count(privateIds().begin(), privateIds().end(), made->id()), 1);

    // A name another goods has: refused with where that goods stands.
    EXPECT_FALSE(renameUserGoods(book, made, u"ランチ"));
    EXPECT_EQ(messages.last(), u"修正しようとしている品名はすでに登録されています。\n\n登録先：外食/ランチ");
    EXPECT_EQ(made->name(), kNewGoodsName);
    // A reserved name is refused without a word.
    messages.clear();
    EXPECT_FALSE(renameUserGoods(book, made, u"支出の部"));
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(renameUserGoods(book, made, u"米"));
    EXPECT_EQ(shape(node(u"食費")->child()), u"野菜,米,パン");

    // Not on reserved nodes; a child of a goods.
    EXPECT_EQ(addGoodsAfter(book, node(u"支出の部")), nullptr);
    GoodsNode* child = addChildGoods(book, bread);
    ASSERT_TRUE(child);
    EXPECT_EQ(child->parent(), bread);
    EXPECT_TRUE(child->isPrivate());
}

TEST_F(GoodsTreeEditTest, NoChildBelowDepth32) {
    GoodsNode* parent = node(u"パン");
    while (parent->depth() < kMaxDepth)
        parent = addChildGoods(book, parent);
    const size_t count = tree().size();
    EXPECT_EQ(addChildGoods(book, parent), nullptr);
    EXPECT_EQ(messages.last(), u"これ以上の子ノードは作成できません。");
    EXPECT_EQ(tree().size(), count);
}

TEST_F(GoodsTreeEditTest, DeletingRefusesInOrder) {
    GoodsNode* locked = userGoods(node(u"パン"), u"米");
    GoodsNode* used = userGoods(locked, u"麺");
    GoodsNode* parent = userGoods(used, u"菓子");
    addChildGoods(book, parent);
    ASSERT_TRUE(add(day(2025, 4, 1), used->id(), 300, cash));
    ASSERT_TRUE(setLocked(book, locked, true));
    EXPECT_TRUE(isLocked(locked));
    // Even a locked goods in use gets the lock message first.
    ASSERT_TRUE(add(day(2025, 4, 1), locked->id(), 300, cash));

    struct Case {
        GoodsNode* goods;
        std::u16string message;
    };
    const Case cases[] = {
        {node(u"支出の部"), u"削除できません。\n\nこの品名はシステムで予約されています。"},
        {node(u"野菜"), u"削除できません。\n\n削除できるのはユーザー登録品名だけです。\nこの品名が不要な時は｢"
                        u"非表示｣にしてください。"},
        {locked, u"削除できません。この品名はロックされています。\n\nこの品名を削除するには、ロックを解除して"
                 u"ください。"},
        {used, u"削除できません。\n\nこの品名または子ノード品名が使用中かロックされています。"},
        {parent, u"削除できません。\n\n子ノード品名があります。"},
    };
    for (const Case& c : cases) {
        messages.clear();
        const MString name = c.goods->name();
        EXPECT_FALSE(deleteUserGoods(book, c.goods)) << name.toUtf8();
        EXPECT_EQ(messages.last(), c.message) << name.toUtf8();
        EXPECT_EQ(node(name.view()), c.goods);
    }

    // The goods of an account the user made is the account's as long as the account is there.
    ASSERT_TRUE(book.createAccount(u"定期預金", kKindSavingsAccount, 0, u"貯蓄"));
    GoodsNode* accountGoods = tree().find(u"定期預金");
    ASSERT_TRUE(accountGoods && isUserGoods(accountGoods));
    EXPECT_FALSE(deleteUserGoods(book, accountGoods));
    EXPECT_EQ(messages.last(),
              u"削除できません。\n\nこの品名または子ノード品名が使用中かロックされています。");

    // A free goods of the user goes with its record; the record of the goods after it follows.
    GoodsNode* spare = userGoods(node(u"野菜"), u"豆腐");
    const int32_t id = spare->id();
    messages.clear();
    EXPECT_TRUE(deleteUserGoods(book, spare));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(node(u"豆腐"), nullptr);
    EXPECT_EQ(std::count(privateIds().begin(), privateIds().end(), id), 0);
}

TEST_F(GoodsTreeEditTest, MovesAndTheirRefusals) {
    GoodsNode* vegetables = node(u"野菜");
    GoodsNode* bread = node(u"パン");
    GoodsNode* food = node(u"食費");
    // Order within the parent.
    EXPECT_TRUE(lowerInOrder(book, vegetables));
    EXPECT_EQ(shape(food->child()), u"パン,野菜");
    EXPECT_TRUE(raiseInOrder(book, vegetables));
    EXPECT_EQ(shape(food->child()), u"野菜,パン");
    EXPECT_FALSE(raiseInOrder(book, vegetables)); // first already
    EXPECT_FALSE(lowerInOrder(book, node(u"支出の部")));

    // Down below the previous sibling and up again.
    EXPECT_TRUE(moveLevelDown(book, bread));
    EXPECT_EQ(shape(food->child()), u"野菜[パン]");
    EXPECT_FALSE(moveLevelDown(book, vegetables)); // no previous sibling
    EXPECT_TRUE(moveLevelUp(book, bread));
    EXPECT_EQ(shape(food->child()), u"野菜,パン");
    // Categories and sections stay where they are.
    EXPECT_FALSE(moveLevelUp(book, food));
    EXPECT_FALSE(moveLevelDown(book, node(u"資産の部")));
    EXPECT_TRUE(messages.empty());

    // A default goods does not go below a goods kept in the book.
    GoodsNode* mine = addGoodsAfter(book, vegetables);
    EXPECT_FALSE(moveLevelDown(book, bread));
    EXPECT_EQ(messages.last(),
              u"移動できません。\n以下の条件に該当する場合は階層を下げることができません。\n\n"
              u"・使用中の品名を非表示品名の子ノードに移動する。\n・デフォルト登録品名をユーザー登録品名の子"
              u"ノードに移動する。");
    EXPECT_EQ(bread->parent(), food);
    (void)mine;
}

TEST_F(GoodsTreeEditTest, DropsAndTheirRefusals) {
    GoodsNode* vegetables = node(u"野菜");
    GoodsNode* bread = node(u"パン");
    GoodsNode* lunch = node(u"ランチ");
    // Targets and dragged nodes that never take a drop.
    EXPECT_FALSE(dropAllowed(bread, node(u"支出の部"), true, false));  // depth 2
    EXPECT_FALSE(dropAllowed(bread, node(u"給与"), false, false));     // another class
    EXPECT_FALSE(dropAllowed(node(u"支出の部"), lunch, false, false)); // reserved
    EXPECT_TRUE(dropAllowed(bread, lunch, false, false));
    EXPECT_TRUE(dropAllowed(bread, lunch, true, false));
    GoodsNode* mine = addGoodsAfter(book, lunch);
    EXPECT_FALSE(dropAllowed(bread, mine, true, false)); // a default goods below a private one

    // Into its own subtree: the message names both.
    ASSERT_TRUE(dropGoods(book, vegetables, bread, true));
    EXPECT_EQ(shape(node(u"食費")->child()), u"パン[野菜]");
    EXPECT_FALSE(dropGoods(book, bread, vegetables, true));
    EXPECT_EQ(messages.last(),
              u"野菜 は移動しようとしている[パン]の子ノードです。\n子ノードには移動できません。");

    // A goods in use does not go where it would be hidden.
    ASSERT_TRUE(add(day(2025, 4, 1), kBread, 100, cash));
    ASSERT_TRUE(toggleHidden(book, node(u"外食")));
    EXPECT_FALSE(dropAllowed(bread, lunch, false, true)); // hidden: no reassigning onto it
    EXPECT_FALSE(dropGoods(book, bread, lunch, false));
    EXPECT_EQ(messages.last(), u"移動できません。\n以下の条件に該当する場合はドロップできません。\n\n"
                               u"・使用中の品名を非表示ノードに移動する。\n・デフォルト登録品名をプライベート"
                               u"品名の子ノードに移動する。");
    EXPECT_EQ(bread->parent()->name(), u"食費");
    // Sideways after the lunch of another category.
    ASSERT_TRUE(toggleHidden(book, node(u"外食")));
    EXPECT_TRUE(dropGoods(book, bread, lunch, false));
    EXPECT_EQ(shape(node(u"外食")->child()), u"ランチ,パン[野菜],新しい品名");
}

TEST_F(GoodsTreeEditTest, HidingAndLocking) {
    GoodsNode* food = node(u"食費");
    ASSERT_TRUE(add(day(2025, 4, 1), kBread, 100, cash));
    EXPECT_FALSE(toggleHidden(book, food));
    EXPECT_EQ(messages.last(), u"使用中の品名のあるノードは非表示にできません。");
    EXPECT_FALSE(food->isHidden());
    GoodsNode* eatingOut = node(u"外食");
    ASSERT_TRUE(toggleHidden(book, eatingOut));
    EXPECT_TRUE(eatingOut->isHidden());
    EXPECT_TRUE(node(u"ランチ")->display & kDispHiddenByParent);
    ASSERT_TRUE(toggleHidden(book, eatingOut));
    EXPECT_FALSE(node(u"ランチ")->isHidden());
    EXPECT_FALSE(toggleHidden(book, node(u"支出の部"))); // reserved: nothing

    // Only goods of the user lock.
    EXPECT_FALSE(setLocked(book, node(u"パン"), true));
    GoodsNode* mine = addGoodsAfter(book, node(u"パン"));
    EXPECT_TRUE(setLocked(book, mine, true));
    EXPECT_TRUE(setLocked(book, mine, false));
    EXPECT_FALSE(isLocked(mine));
}

TEST_F(GoodsTreeEditTest, ReassigningMovesEntriesTemplatesAndUsualItems) {
    GoodsNode* from = userGoods(node(u"パン"), u"食パン");
    GoodsNode* bread = node(u"パン");
    RecordTag* entry = add(day(2025, 4, 1), from->id(), 200, cash, u"朝");
    ASSERT_TRUE(entry);
    ASSERT_TRUE(keepUsualItem(book, entry));
    FixedChargeTemplate charge;
    charge.fields.goods = from->id();
    charge.fields.amount = 500;
    charge.fields.account = cash->slot;
    ASSERT_TRUE(addFixedChargeTemplate(book, charge));
    ASSERT_TRUE(recomputeUseBits(book, from, true));

    messages.answer(0); // cancel
    EXPECT_FALSE(reassignGoods(book, from, bread));
    EXPECT_EQ(entry->kind, from->id());

    messages.answer(1); // with the old name in the memo
    int calls = 0;
    EXPECT_TRUE(reassignGoods(book, from, bread, [&](int, int) { ++calls; }));
    EXPECT_EQ(messages.shown()[1].text,
              u"[食パン] として記帳したデータを全て [パン] に付け替えます。\n\n"
              u"付け替え前の品名を、メモ欄に記録して付け替える場合は、[はい]\n"
              u"メモ欄に記録しないで付け替える場合は、[いいえ]ボタンを押してください。");
    EXPECT_EQ(entry->kind, kBread);
    EXPECT_EQ(memoOf(entry), u"朝、食パン");
    for (RecordTag* item : usualItems(book))
        EXPECT_EQ(item->kind, kBread);
    for (RecordTag* t : book.recordsOfKind(kKindFixedCharge))
        EXPECT_EQ(t->value, kBread);
    EXPECT_EQ(from->useBits, 0);
    EXPECT_FALSE(from->inUse());
    EXPECT_EQ(bread->useBits & 0x245, 0x245); // dated entries, usual item, template
    // Not a provisional goods: it stays, free to delete now.
    EXPECT_TRUE(deleteUserGoods(book, from));
}

TEST_F(GoodsTreeEditTest, AProvisionalGoodsLeavesAfterReassigning) {
    ProvisionalGoods provisional = registerProvisionalGoods(tree(), 0, kNameUnknownGoods, false);
    ASSERT_TRUE(provisional.node);
    for (const PrivateGoodsRecord& r : provisional.records)
        book.addPrivateRecord(r);
    GoodsNode* unknown = provisional.node;
    const int32_t id = unknown->id();
    ASSERT_TRUE(add(day(2025, 4, 1), id, 200, cash));
    messages.answer(-1); // no memo note
    EXPECT_TRUE(reassignGoods(book, unknown, node(u"野菜")));
    EXPECT_EQ(tree().find(id), nullptr);
    EXPECT_EQ(std::count(privateIds().begin(), privateIds().end(), id), 0);
    EXPECT_EQ(book.firstEntry()->kind, kVegetables);
}

TEST_F(GoodsTreeEditTest, AUserGoodsSurvivesAGoodsFileUpdateAndTheNextOpen) {
    GoodsNode* mine = userGoods(node(u"パン"), u"自家製パン");
    const int32_t id = mine->id();
    ASSERT_TRUE(setLocked(book, mine, true));
    // The master file gains a standard goods after "パン".
    std::vector<test::RawNode> nodes = test::sampleNodes();
    nodes.insert(nodes.begin() + 8, test::RawNode{4, 44000007, 0x00, u"米"});
    test::writeBytes(place.dir.file("tv品名ファイル.msr"), test::goodsFileBytes(nodes, 30, 44000007));

    const MergePlan plan = mergeUpdateFile(tree(), place.folders.program);
    ASSERT_EQ(plan.status, MergeStatus::Merged);
    EXPECT_EQ(shape(node(u"食費")->child()), u"野菜,パン,米,自家製パン");
    ASSERT_TRUE(book.closeLedger(false));

    Ledger reopened(place.folders);
    ASSERT_EQ(reopened.open(place.book()), BookFile::Opened);
    ASSERT_TRUE(reopened.openLedger(day(2025, 4, 1)));
    GoodsNode* back = reopened.goods().find(id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name(), u"自家製パン");
    EXPECT_TRUE(back->isPrivate() && isLocked(back));
    EXPECT_EQ(back->parent()->name(), u"食費");
    ASSERT_TRUE(reopened.goods().find(44000007));
    reopened.closeWithoutSaving();
}

} // namespace
} // namespace tavimo
