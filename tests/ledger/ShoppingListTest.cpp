// The shopping list: candidates from the book's purchases, the list with its notes and lowest
// prices, and the mailto: address handed to the mail program.
#include "ledger/ShoppingList.h"
#include "support/CaseNames.h"
#include "tests/ledger/EntryFixture.h"

#include <algorithm>

namespace tavimo {
namespace {

using test::ledgertest::day;
using test::ledgertest::EntryBook;

constexpr int32_t kVegetables = 44000002;
constexpr int32_t kBread = 44000003;
constexpr int32_t kLunch = 44000004;
constexpr int32_t kSalary = 44000001;

class ShoppingListTest : public EntryBook {
protected:
    GoodsNode* node(int32_t id) { return book.goods().find(id); }
    std::vector<std::u16string> names(const std::vector<ShoppingCandidate>& found) {
        std::vector<std::u16string> out;
        for (const ShoppingCandidate& c : found)
            out.push_back(c.goods->name().str());
        return out;
    }
};

// Bought on days 0, 30 and 60 (one each): interval 30, due 27; proposed from the 28th day after
// the last purchase until the 39th.
struct DueCase {
    int daysAfterLast;
    bool proposed;
};

class ShoppingDueTest : public ShoppingListTest, public testing::WithParamInterface<DueCase> {};

TEST_P(ShoppingDueTest, ProposedWhileThePurchaseIsDue) {
    const MDate first = day(2025, 1, 1);
    for (int d : {0, 30, 60})
        add(first.addDays(d), kVegetables, 200, cash);
    add(first, kSalary, 300000, cash); // income goods are never proposed
    add(first.addDays(30), kSalary, 300000, cash);
    const MDate today = first.addDays(60 + GetParam().daysAfterLast);
    const auto found = shoppingCandidates(book, ShoppingMode::Due, today);
    if (!GetParam().proposed) {
        EXPECT_TRUE(found.empty());
        return;
    }
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].goods->id(), kVegetables);
    EXPECT_EQ(found[0].lastBought, first.addDays(60));
}

INSTANTIATE_TEST_SUITE_P(Days, ShoppingDueTest,
                         testing::Values(DueCase{27, false}, DueCase{28, true}, DueCase{39, true},
                                         DueCase{40, false}),
                         [](const auto& info) { return "after" + std::to_string(info.param.daysAfterLast); });

TEST_F(ShoppingListTest, LongIntervalsStayDueAndQuantitiesStretchThem) {
    // Every 100 days: due after 97 days and still proposed long after (interval above 60).
    add(day(2024, 1, 1), kBread, 100, cash);
    add(day(2024, 1, 1).addDays(100), kBread, 100, cash);
    // Three bought last time: the interval of 10 days lasts 30, due after 27 days.
    add(day(2024, 6, 1), kLunch, 100, cash);
    add(day(2024, 6, 11), kLunch, 300, cash, std::nullopt, 3);
    const MDate today = day(2024, 1, 1).addDays(100 + 200);
    EXPECT_EQ(names(shoppingCandidates(book, ShoppingMode::Due, today)),
              std::vector<std::u16string>{u"パン"});
    EXPECT_EQ(names(shoppingCandidates(book, ShoppingMode::Due, day(2024, 7, 8))).size(), 0u);
    EXPECT_EQ(names(shoppingCandidates(book, ShoppingMode::Due, day(2024, 7, 12))),
              std::vector<std::u16string>{u"ランチ"});
}

TEST_F(ShoppingListTest, NotBoughtThisMonthAndBoughtBefore) {
    const MDate today = day(2025, 5, 20);
    add(day(2025, 4, 3), kVegetables, 100, cash); // last month only
    add(day(2025, 4, 10), kBread, 100, cash);     // last month and this month
    add(day(2025, 5, 2), kBread, 100, cash);
    add(day(2025, 2, 1), kLunch, 100, cash);   // before last month
    add(day(2025, 6, 1), kLunch, 100, cash);   // after today
    add(day(2025, 4, 28), kSalary, 100, cash); // income
    const auto notThisMonth = shoppingCandidates(book, ShoppingMode::NotThisMonth, today);
    EXPECT_EQ(names(notThisMonth), std::vector<std::u16string>{u"野菜"});
    EXPECT_EQ(notThisMonth[0].lastBought, day(2025, 4, 3));

    const auto bought = shoppingCandidates(book, ShoppingMode::BoughtBefore, today);
    EXPECT_EQ(names(bought), (std::vector<std::u16string>{u"野菜", u"パン", u"ランチ"})); // tree order
    EXPECT_EQ(bought[1].lastBought, day(2025, 5, 2));
    EXPECT_EQ(bought[2].lastBought, day(2025, 2, 1)); // the entry after today is not counted

    // With months closing on the 15th, 5/20 lies in the month from 5/16: the bread of 5/2 was
    // bought last month, like the vegetables.
    book.settings().setByte(BookSettingsBlock::kClosingDay, 15);
    EXPECT_EQ(names(shoppingCandidates(book, ShoppingMode::NotThisMonth, today)),
              (std::vector<std::u16string>{u"パン"}));
    EXPECT_TRUE(shoppingCandidates(book, ShoppingMode::ChooseYourself, today).empty());
}

TEST_F(ShoppingListTest, ListRowsCarryCategoryLowestPriceAndNote) {
    const MDate today = day(2025, 5, 20);
    add(day(2025, 1, 5), kBread, 300, cash, std::nullopt, 3); // 100 each
    add(day(2025, 2, 5), kBread, 250, cash);
    add(day(2022, 5, 19), kBread, 50, cash); // more than three years ago
    add(day(2025, 5, 21), kBread, 10, cash); // after today
    add(day(2025, 3, 1), kBread, -20, cash); // a refund has no price
    addToShoppingList(std::vector<GoodsNode*>{node(kLunch), node(kBread), node(kSalary)});
    setShoppingNote(book, node(kLunch), u"二人分");

    const auto rows = shoppingListRows(book, today);
    ASSERT_EQ(rows.size(), 2u); // the income goods is no shopping
    EXPECT_EQ(rows[0].goods->id(), kBread);
    EXPECT_EQ(rows[0].category, u"食費");
    EXPECT_EQ(rows[0].lowestPrice, 100);
    EXPECT_EQ(rows[1].category, u"外食");
    EXPECT_EQ(rows[1].lowestPrice, 0);
    EXPECT_EQ(rows[1].note, u"二人分");
    EXPECT_EQ(lowestPriceText(rows[0].lowestPrice), u"100 ");
    EXPECT_EQ(lowestPriceText(12345), u"12,345 ");
    EXPECT_EQ(lowestPriceText(0), u"-- ");
}

TEST_F(ShoppingListTest, NotesFollowTheListCommands) {
    GoodsNode* bread = node(kBread);
    GoodsNode* lunch = node(kLunch);
    GoodsNode* beer = node(44000005);
    addToShoppingList(std::vector<GoodsNode*>{bread, lunch});
    setShoppingNote(book, bread, u"食パン");
    setShoppingNote(book, lunch, u"弁当");
    setShoppingNote(book, lunch, u"弁当二つ"); // replaces
    EXPECT_EQ(book.countOfKind(kKindShoppingMemo), 2);
    EXPECT_EQ(shoppingNote(book, lunch), u"弁当二つ");

    // Taken off the list by its tick, the goods loses its note at "リスト更新".
    lunch->display &= uint16_t(~kDispInShoppingList);
    tidyShoppingList(book);
    EXPECT_EQ(book.countOfKind(kKindShoppingMemo), 1);
    EXPECT_FALSE(lunch->display & kDispShoppingNote);
    EXPECT_EQ(shoppingNote(book, bread), u"食パン");

    // "上書" starts again; an empty note deletes it.
    replaceShoppingList(book, std::vector<GoodsNode*>{beer});
    EXPECT_EQ(book.countOfKind(kKindShoppingMemo), 0);
    EXPECT_FALSE(bread->display & (kDispInShoppingList | kDispShoppingNote));
    EXPECT_TRUE(beer->display & kDispInShoppingList);
    setShoppingNote(book, beer, u"箱");
    setShoppingNote(book, beer, u"");
    EXPECT_EQ(book.countOfKind(kKindShoppingMemo), 0);
    EXPECT_FALSE(beer->display & kDispShoppingNote);
    clearShoppingList(book);
    EXPECT_TRUE(shoppingListRows(book, day(2025, 1, 1)).empty());
}

TEST_F(ShoppingListTest, MailTitlesAndAddressesAreRegisteredOnce) {
    EXPECT_EQ(mailTexts(book, kKindMailTitle),
              (std::vector<MString>{MString(u"★お買い物リストを送ります★"),
                                    MString(u"★帰りに買ってきてください★")}));
    EXPECT_TRUE(registerMailText(book, kKindMailAddress, u"kazoku@example.jp"));
    EXPECT_FALSE(registerMailText(book, kKindMailAddress, u"kazoku@example.jp"));
    EXPECT_FALSE(registerMailText(book, kKindMailAddress, u""));
    EXPECT_EQ(mailTexts(book, kKindMailAddress), std::vector<MString>{MString(u"kazoku@example.jp")});
}

// The address decoded as the mail program reads it.
std::u16string decoded(const MString& url) {
    const std::string text = url.toUtf8();
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            bytes += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            bytes += text[i];
        }
    }
    return MString::fromUtf8(bytes).str();
}

TEST_F(ShoppingListTest, MailAddressWithPricesAndJapaneseNotes) {
    GoodsNode* bread = node(kBread);
    GoodsNode* lunch = node(kLunch);
    GoodsNode* beer = node(44000005);
    add(day(2025, 1, 5), kBread, 158, cash);
    const std::vector<ShoppingListRow> rows = {
        {bread, MString(u"食費"), 158, MString(u"6枚切り")},
        {lunch, MString(u"外食"), 0, MString(u"a&b=c")}, // no price: no brackets
        {beer, MString(u"お酒"), 0, MString()},
    };
    addToShoppingList(std::vector<GoodsNode*>{bread, lunch, beer});
    ShoppingMail mail;
    mail.address = MString(u"kazoku@example.jp");
    mail.title = MString(u"★帰りに買ってきてください★");
    const MString url = shoppingMailAddress(mail, rows);

    // Only ASCII goes out: Japanese text as percent-encoded UTF-8.
    EXPECT_EQ(url.view().substr(0, 34), u"mailto:kazoku@example.jp?subject=%");
    EXPECT_TRUE(
        std::all_of(url.view().begin(), url.view().end(), [](char16_t c) { return c > 0x20 && c < 0x7F; }));
    EXPECT_NE(url.view().find(u"%E6%9E%9A"), std::u16string_view::npos); // 枚
    EXPECT_EQ(decoded(url), u"mailto:kazoku@example.jp?subject=★帰りに買ってきてください★&body="
                            u"■買い物リスト\r\n※[]は底値です。\r\n\r\n"
                            u"パン[158円](※6枚切り)\r\nランチ(※a＆b＝c)\r\nビール\r\n\r\n");

    // Without prices and without an address: the mail program asks for one.
    mail.address = MString();
    mail.withPrices = false;
    EXPECT_EQ(decoded(shoppingMailAddress(mail, rows)),
              u"mailto:?subject=★帰りに買ってきてください★&body=■買い物リスト\r\n\r\n"
              u"パン(※6枚切り)\r\nランチ(※a＆b＝c)\r\nビール\r\n\r\n");
}

TEST_F(ShoppingListTest, MailTextsThatWouldBreakTheAddressAreEncoded) {
    GoodsNode* bread = node(kBread);
    addToShoppingList(std::vector<GoodsNode*>{bread});
    const std::vector<ShoppingListRow> rows = {
        {bread, MString(u"食費"), 0, MString(u"50% off? \"new\", x=1")}};
    ShoppingMail mail;
    mail.title = MString(u"A&B #1");
    const MString url = shoppingMailAddress(mail, rows);
    EXPECT_NE(url.view().find(u"subject=A%26B%20%231&body="), std::u16string_view::npos);
    EXPECT_EQ(url.view().find(u"&", url.view().find(u"&body=") + 1), std::u16string_view::npos);
    EXPECT_NE(decoded(url).find(u"(※50％　off？　”new”，　x＝1)"), std::u16string::npos);
}

TEST_F(ShoppingListTest, AtMostEightyGoodsGoIntoOneMail) {
    GoodsTree& tree = book.goods();
    std::vector<ShoppingListRow> rows;
    for (int i = 0; i < 81; ++i) {
        GoodsNode* goods =
            tree.attachLastChild(node(kBread)->parent(), tree.newNode(u"品" + MString::fromInt(i).str()));
        goods->display |= kDispInShoppingList;
        rows.push_back({goods, MString(u"食費"), 0, MString()});
    }
    ShoppingMail mail;
    const std::u16string text = decoded(shoppingMailAddress(mail, rows));
    EXPECT_NE(text.find(u"品79\r\n\r\n"), std::u16string::npos);
    EXPECT_EQ(text.find(u"品80"), std::u16string::npos);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(
        messages.last(),
        u"一度に送信可能な品名数は80品までです。\nこの数を超える場合は、最初の80品名だけ送信します。\n\n"
        u"メール編集画面で確認してください。");
    // Eighty fit without a word.
    rows.pop_back();
    messages.clear();
    shoppingMailAddress(mail, rows);
    EXPECT_TRUE(messages.empty());
}

} // namespace
} // namespace tavimo
