// Goods search and registration: folded words, the rows listed, the exact match, registering at
// a place, and taking a goods from the goods list in place of a provisional one.
#include "ledger/GoodsSearch.h"
#include "ledger/GoodsOps.h"
#include "tests/ledger/EntryFixture.h"

namespace tavimo::test::ledgertest {
namespace {

// Adds three goods on top of the book's tree. キャベツ goes under 野菜; ＡＢＣパン and a hidden たまご go last
// under 食費, so food's children become 野菜, パン, ＡＢＣパン, たまご.
class GoodsSearching : public EntryBook {
protected:
    void SetUp() override {
        EntryBook::SetUp();
        // If the base setup hit a fatal assertion, the lookups below are skipped so no step works
        // on a book that failed to load.
        if (HasFatalFailure()) return;
        GoodsTree& tree = book.goods();
        food = tree.find(u"食費");
        vegetables = tree.find(u"野菜");
        bread = tree.find(u"パン");
        cabbage = tree.attachLastChild(vegetables, tree.newNode(u"キャベツ"));
        abcBread = tree.attachLastChild(food, tree.newNode(u"ＡＢＣパン"));
        eggs = tree.attachLastChild(food, tree.newNode(u"たまご"));
        // たまご is hidden so the tests can show that search still lists it while `visibleChildren`
        // leaves it out.
        tree.setHidden(eggs, true);
    }
    std::vector<std::u16string> names(const GoodsSearchResult& r) {
        std::vector<std::u16string> out;
        for (const GoodsSearchRow& row : r.rows)
            out.push_back(row.name.str());
        return out;
    }

    GoodsNode *food = nullptr, *vegetables = nullptr, *bread = nullptr, *cabbage = nullptr,
              *abcBread = nullptr, *eggs = nullptr;
};

using V = std::vector<std::u16string>;

TEST_F(GoodsSearching, WordsAreFoldedAndEitherWordFinds) {
    // The ideographic space splits the text into two words. Hiragana matches katakana, and a goods
    // matching either word is listed once. キャベツ comes first because it sits under 野菜, which
    // precedes パン.
    const GoodsSearchResult r = searchGoods(book.goods(), u"きゃべつ　ぱん");
    EXPECT_EQ(names(r), (V{u"キャベツ", u"パン", u"ＡＢＣパン"})) << "tree order, each once";
    ASSERT_EQ(r.rows.size(), 3u);
    EXPECT_EQ(r.rows[0].number, u"1  ");
    // The place runs from the category down to the goods' parent; it names neither the section nor
    // the goods itself.
    EXPECT_EQ(r.rows[0].place, u"食費/野菜");
    EXPECT_EQ(r.rows[1].place, u"食費");
    // With rows but no exact match the first row is selected; the cases below show -1 when nothing
    // is found.
    EXPECT_EQ(r.selected, 0);
    EXPECT_FALSE(r.exactMatch);

    struct Case {
        std::u16string_view text;
        V found;
        int selected;
    };
    const Case cases[] = {
        {u"ﾊﾟﾝ", {u"パン", u"ＡＢＣパン"}, 0}, // half-width kana
        {u"abc", {u"ＡＢＣパン"}, 0},          // full-width letters, case
        {u"ＡＢＣパン", {u"ＡＢＣパン"}, 0},   // exact
        {u"たまご", {u"たまご"}, 0},           // hidden goods are listed
        {u"収入", {u"収入"}, 0},               // the section "収入の部" is not
        {u"貯蓄", {}, -1},                     // savings goods without an account
        {u"現金", {u"現金支払"}, 0},           // an account's goods
        {u"ぶどう", {}, -1},
        {u"", {}, -1},
    };
    for (const Case& c : cases) {
        const GoodsSearchResult found = searchGoods(book.goods(), c.text);
        EXPECT_EQ(names(found), c.found) << MString(c.text).toUtf8();
        EXPECT_EQ(found.selected, c.selected) << MString(c.text).toUtf8();
    }
    // A hidden goods is listed but carries the `hidden` flag on its row.
    EXPECT_TRUE(searchGoods(book.goods(), u"たまご").rows[0].hidden);
    const GoodsSearchResult exact = searchGoods(book.goods(), u"パン");
    EXPECT_TRUE(exact.exactMatch);
    // An exact name match selects the row of that very node, here パン ahead of ＡＢＣパン.
    EXPECT_EQ(exact.rows[size_t(exact.selected)].node, bread);
    // `GoodsTree::search` leaves marks on the nodes it finds; `searchGoods` must not, so the top
    // node stays unmarked.
    EXPECT_FALSE(book.goods().top()->mark) << "the search leaves no marks";
}

TEST_F(GoodsSearching, TextsOfTheHeadingAndThePlace) {
    EXPECT_EQ(goodsSearchHeading(u"パン"), u" 検索結果(パン) から選択");
    // An empty search text drops the parentheses entirely.
    EXPECT_EQ(goodsSearchHeading(u""), u" 検索結果 から選択");
    EXPECT_EQ(registrationPlaceText(food), u"食費 に登録します。");
    // A goods as the place gives its full path from the category and the "の次に" form; a category
    // gives just its name.
    EXPECT_EQ(registrationPlaceText(cabbage), u"食費/野菜/キャベツ の次に登録します。");
    EXPECT_EQ(registrationPlaceText(nullptr),
              u"品名を登録する場合は、右のボタンで登録場所を選択してください。");
}

TEST_F(GoodsSearching, RegisteringMakesReturnsOrRefuses) {
    GoodsTree& tree = book.goods();
    // Registering at a category appends the goods as that category's last child.
    GoodsNode* burdock = registerGoodsAt(book, u"ごぼう", food);
    ASSERT_TRUE(burdock);
    EXPECT_EQ(burdock->parent(), food);
    EXPECT_EQ(food->lastChild(), burdock);
    // Registering at a goods places the new one right after it as a sibling.
    GoodsNode* onion = registerGoodsAt(book, u"たまねぎ", vegetables);
    ASSERT_TRUE(onion);
    EXPECT_EQ(tree.previousSibling(onion), vegetables);
    EXPECT_TRUE(messages.empty());

    const size_t size = tree.size();
    // A name held by a hidden goods returns that node and unhides it with one message; the tree
    // does not grow.
    EXPECT_EQ(registerGoodsAt(book, u"たまご", food), eggs) << "the hidden goods, not a twin";
    EXPECT_EQ(messages.last(), u"「非表示設定」を解除します。");
    EXPECT_FALSE(eggs->isHidden());
    EXPECT_EQ(tree.size(), size);

    struct Refusal {
        std::u16string_view name;
        GoodsNode* place;
        std::u16string_view message;
    };
    // A reserved name, a savings goods as the place, no place at all, and a taken name. Each
    // returns null with its own message.
    const Refusal refusals[] = {
        {u"支出の部", food, u"指定した品名では登録できません。"},
        {u"金の延べ棒", tree.find(u"貯蓄"), u"指定した箇所には登録できません。"},
        {u"金の延べ棒", nullptr, u"指定した箇所には登録できません。"},
        {u"仮登録品名", food, u"この品名は、すでに登録されているか予約されています。"},
    };
    for (const Refusal& r : refusals) {
        // Cleared on each pass so `last()` is the message from this call alone.
        messages.clear();
        EXPECT_EQ(registerGoodsAt(book, r.name, r.place), nullptr);
        EXPECT_EQ(messages.last(), r.message);
    }
    EXPECT_EQ(tree.size(), size);
}

TEST_F(GoodsSearching, CategoriesAndTakingAGoodsForAProvisionalOne) {
    std::vector<std::u16string> categories;
    for (GoodsNode* c : goodsCategories(book.goods()))
        categories.push_back(c->name().str());
    // Lists the depth-3 categories in tree order across both the income and the asset sections.
    EXPECT_EQ(categories, (V{u"収入", u"食費", u"外食", u"お酒", u"その他", u"貯蓄・投資"}));
    EXPECT_EQ(visibleChildren(book.goods(), food).size(), 3u) << "野菜, パン, ＡＢＣパン; not たまご";

    EntryFields f;
    f.date = day(2025, 3, 1);
    // The id 45000123 is not in the tree, so the entry is given a provisional goods, as the next
    // assertion checks.
    f.goods = 45000123;
    f.account = cash->slot;
    f.amount = 500;
    RecordTag* entry = book.insertEntry(f);
    GoodsNode* provisional = book.goodsOfEntry(entry);
    ASSERT_TRUE(provisional && provisional->isProvisional());
    messages.clear();
    // Scripts the reply to the question that `takeChosenGoods` asks.
    messages.answer(-1); // replace without noting the old name
    // The entry's goods id is rewritten to bread's, and the provisional node, no longer used, is
    // removed.
    EXPECT_EQ(takeChosenGoods(book, bread, provisional), bread);
    EXPECT_EQ(entryGoods(book.record(entry)), bread->id());
    EXPECT_EQ(book.goods().find(45000123), nullptr) << "no longer used: gone";
    // With no provisional goods the chosen one is simply returned.
    EXPECT_EQ(takeChosenGoods(book, cabbage, nullptr), cabbage);
}

} // namespace
} // namespace tavimo::test::ledgertest
