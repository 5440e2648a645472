// Creating a ledger: the records a new book starts with, in their order, and opening it again.
#include "ledger/AccountRecord.h"
#include "ledger/BuiltinCalendar.h"
#include "ledger/GoodsRecords.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"
#include "ledger/ListItemRecord.h"
#include "ledger/RecordFields.h"
#include "store/BookCheck.h"
#include "store/LittleEndian.h"
#include "support/ScriptedMessages.h"
#include "tests/ledger/LedgerFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tavimo::test::ledgertest {
namespace {

namespace fs = std::filesystem;

// Tags by slot number: the order in which the records were made.
std::vector<RecordTag*> bySlot(Ledger& book) {
    // Collects the in-use tags from firstInUse through next, then sorts them by slot, so each
    // tag's index is its creation position.
    std::vector<RecordTag*> tags;
    for (RecordTag* t = book.tags().firstInUse(); t; t = book.tags().next(t))
        tags.push_back(t);
    std::sort(tags.begin(), tags.end(),
              [](const RecordTag* a, const RecordTag* b) { return a->slot < b->slot; });
    return tags;
}

class LedgerCreate : public testing::Test {
protected:
    void SetUp() override {
        // Each test starts from a freshly created and closed book at place.book(); any message
        // shown during creation fails the setup.
        Ledger book(place.folders);
        ASSERT_TRUE(book.newLedger(place.book()));
        EXPECT_TRUE(messages.empty()) << MString(messages.last()).toUtf8();
        book.closeLedger();
    }
    bool reopen(Ledger& book) {
        // Opens for inspection and then as a ledger; both steps must succeed.
        return book.openForInspection(place.book()) == BookFile::Opened && book.openLedger();
    }
    LedgerPlace place;
    ScriptedMessages messages;
};

TEST_F(LedgerCreate, HoldsTheInitialRecordsInTheirOrder) {
    // The records as the file holds them (opening the ledger would add its placeholder).
    Ledger book(place.folders);
    ASSERT_EQ(book.openForInspection(place.book()), BookFile::Opened);
    ASSERT_TRUE(book.loadRecords());
    const std::vector<RecordTag*> tags = bySlot(book);
    // Marker, 2 mail titles, 85 calendar rows, 3 x (private goods, account, account item), 2 tags,
    // 8 shop groups, then the use marks written at close.
    ASSERT_EQ(tags.size(), 1 + 2 + 85 + 9 + 2 + 8 + 1u);
    for (size_t i = 0; i < tags.size(); ++i)
        ASSERT_EQ(tags[i]->slot, int32_t(i)) << "slots are given out in order, none free";

    // Slot 0 is the event marker, so that 0 can mean "no chain".
    EXPECT_EQ(tags[0]->kind, kEventMarkerKind);
    EXPECT_EQ(eventTitle(book.record(tags[0])), kMarkerTitle);
    EXPECT_EQ(eventDate(book.record(tags[0])), MDate::make(1, 1, 4));
    // The marker's key is its date word with the top bit set.
    EXPECT_EQ(tags[0]->key, int32_t(MDate::make(1, 1, 4).word() | 0x80000000u));
    EXPECT_EQ(readUnits(book.record(tags[1]), 4, 25), u"★お買い物リストを送ります★");
    EXPECT_EQ(readUnits(book.record(tags[2]), 4, 25), u"★帰りに買ってきてください★");
    const auto rows = builtinCalendarRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        RecordTag* t = tags[3 + i];
        EXPECT_EQ(t->kind, rows[i].kind) << i;
        EXPECT_EQ(eventTitle(book.record(t)), rows[i].name) << i;
        // Every calendar row's key is rebuilt from its stored date and kind, so key and record
        // agree.
        EXPECT_EQ(t->key, eventTagKey(eventDate(book.record(t)), t->kind)) << i;
    }

    struct Expected {
        std::u16string_view name;
        int32_t kind;
        bool reserved;
    };
    const Expected accounts[] = {
        {kAccountCash, 40, true}, {kAccountMainBank, 42, true}, {kAccountCard, 43, false}};
    // 88 = 1 marker + 2 mail titles + 85 calendar rows.
    size_t at = 88;
    RecordTag* bank = nullptr;
    for (const Expected& e : accounts) {
        RecordTag* goods = tags[at];
        RecordTag* account = tags[at + 1];
        RecordTag* item = tags[at + 2];
        at += 3;
        const PrivateGoodsRecord node = decodePrivateGoods(book.record(goods));
        EXPECT_EQ(goods->kind, kKindPrivateGoods);
        EXPECT_EQ(goods->key, 50);
        EXPECT_EQ(node.name, e.name);
        EXPECT_EQ(node.parentId, kIdSavings);
        // Masks both bits and requires both to be set.
        EXPECT_EQ(node.flags & (kFlagReserved | kFlagAccountMade), kFlagReserved | kFlagAccountMade);
        EXPECT_EQ(account->kind, e.kind);
        // The account links to its goods by id in value and to its item by slot in value2, and the
        // item points back to the account's slot.
        EXPECT_EQ(account->value, node.id);
        EXPECT_EQ(account->value2, item->slot);
        EXPECT_EQ(accountName(book.record(account)), e.name);
        EXPECT_EQ(accountGoods(book.record(account)), node.id);
        EXPECT_EQ((account->flags & kAccountReserved) != 0, e.reserved) << MString(e.name).toUtf8();
        EXPECT_EQ(item->kind, kKindAccountItem);
        EXPECT_EQ(itemAccountSlot(book.record(item)), account->slot);
        // The bank comes before the card in the list, so bank is already set when the card needs
        // it as payer.
        if (e.kind == kKindBank) bank = account;
        if (e.kind == kKindCard) {
            EXPECT_EQ(accountGroupOrPayer(book.record(account)), bank->slot) << "paid from the main bank";
            const CardSettlement s = CardSettlement::fromBits(accountSettlementBits(book.record(account)));
            EXPECT_EQ(s.monthOffset, 1);
            EXPECT_EQ(s.holidayMove, 1);
            EXPECT_EQ(s.paymentDay, 0);
            EXPECT_EQ(s.closingDay, 0);
        } else {
            // Cash and bank hold the savings id in the same field where the card holds its payer.
            EXPECT_EQ(accountGroupOrPayer(book.record(account)), kIdSavings);
        }
    }
    EXPECT_EQ(listItemName(book.record(tags[97])), u"医療費");
    EXPECT_EQ(listItemName(book.record(tags[98])), u"仕事経費");
    const std::u16string_view groups[] = {u"スーパー",       u"ドラッグストア", u"コンビニ、100均",
                                          u"ホームセンター", u"服屋さん",       u"電器屋さん",
                                          u"お食事処",       u"病院・調剤薬局"};
    // Shop groups are numbered 1 to 8 in their order.
    for (int i = 0; i < 8; ++i) {
        const uint8_t* b = book.record(tags[99 + size_t(i)]);
        EXPECT_EQ(tags[99 + size_t(i)]->kind, kKindShop);
        EXPECT_EQ(listItemName(b), groups[i]);
        EXPECT_TRUE(listItemIsGroup(b));
        EXPECT_EQ(listItemGroupNumber(b), i + 1);
    }
    EXPECT_EQ(tags[107]->kind, kKindUseMarks);
    EXPECT_EQ(book.countOfKind(kKindSettings), 0) << "no settings record until the settings are stored";
    // An empty problem list from checkBook means the new book passes the store's consistency
    // check.
    EXPECT_EQ(checkBook(book).problems, std::vector<std::string>{});
}

TEST_F(LedgerCreate, ReopensWithTheSameListsAndTheAccountGoodsBackFromTheirRecords) {
    // The goods-name file does not hold the account goods: they are private.
    GoodsTree file;
    // Loads the goods-name file directly, apart from any ledger.
    ASSERT_TRUE(file.load(MString::fromUtf8(place.goodsFile().string()), false));
    const GoodsNode* savings = file.find(kIdSavings);
    ASSERT_NE(savings, nullptr);
    // Only the two account groups sit under savings in the file; the three account goods are
    // absent from it.
    EXPECT_EQ(file.children(savings).size(), 2u) << "only the two account groups";
    EXPECT_GT(file.idBase(), 0) << "ids were given out and the file saved";
    file.closeFile();

    Ledger book(place.folders);
    ASSERT_TRUE(reopen(book));
    std::vector<std::u16string> names;
    for (RecordTag* a : book.accounts())
        names.push_back(accountName(book.record(a)).str());
    EXPECT_EQ(names, (std::vector<std::u16string>{u"現金支払", u"メインの金融機関", u"クレジットカード"}));
    EXPECT_EQ(book.accountsInUse().size(), 3u);
    // The three account goods in account order, then the two account groups at indexes 3 and 4.
    ASSERT_EQ(book.accountGoods().size(), 5u);
    EXPECT_EQ(book.accountGoods()[0]->name(), u"現金支払");
    EXPECT_EQ(book.accountGoods()[3]->id(), kIdAccountGroup1);
    EXPECT_EQ(book.accountGoods()[4]->id(), kIdAccountGroup2);
    for (RecordTag* a : book.accounts()) {
        const GoodsNode* goods = book.goods().find(a->value);
        ASSERT_NE(goods, nullptr);
        EXPECT_TRUE(goods->isPrivate());
        EXPECT_TRUE(goods->isAccountGoods()) << "the account mark comes back from the use marks";
        EXPECT_EQ(goods->parent()->id(), kIdSavings);
        // accountOfGoods maps each goods id back to the same account tag.
        EXPECT_EQ(book.accountOfGoods(a->value), a);
    }
    EXPECT_EQ(book.shops().size(), 8u);
    EXPECT_EQ(book.highestGroupNumber(), 8);
    EXPECT_EQ(book.tagRecords().size(), 2u);
    EXPECT_EQ(book.accountByName(u"メインの金融機関"), book.accounts()[1]);
    EXPECT_EQ(book.accountNameOf(book.accounts()[2]->slot), u"クレジットカード");
    // A slot with no account gives the fallback name rather than failing.
    EXPECT_EQ(book.accountNameOf(12345), u"口座不明");
    EXPECT_EQ(book.tagName(book.tagRecords()[1]->slot), u"仕事経費");
    EXPECT_EQ(book.listItemByName(u"お食事処", kKindShop), book.shops()[6]);
    EXPECT_EQ(book.groups().size(), 8u);
    EXPECT_TRUE(messages.empty()) << MString(messages.last()).toUtf8();
}

TEST_F(LedgerCreate, FirstWritingOpenAddsThePlaceholderAndStoresTheSettingsOnce) {
    {
        Ledger book(place.folders);
        // open rather than openForInspection: per the test name, the first writing open adds the
        // placeholder and stores the settings.
        ASSERT_EQ(book.open(place.book()), BookFile::Opened);
        ASSERT_TRUE(book.openLedger());
        EXPECT_TRUE(book.settings().taxClassesApplied());
        EXPECT_EQ(book.goods().find(u"パン")->taxClass(), kTaxReduced);
        EXPECT_EQ(book.goods().find(u"ランチ")->taxClass(), kTaxStandard);
        book.closeLedger();
    }
    Ledger book(place.folders);
    ASSERT_TRUE(reopen(book));
    // After the writing open, the placeholder is the first tag in use.
    EXPECT_EQ(book.tags().firstInUse()->kind, kKindPlaceholder);
    ASSERT_EQ(book.countOfKind(kKindSettings), 1);
    RecordTag* settings = book.recordsOfKind(kKindSettings)[0];
    const uint8_t* b = book.record(settings);
    EXPECT_EQ(settings->key, kKindSettings);
    EXPECT_EQ(settings->value, kSettingsValue);
    // The 32-bit value read at byte 60 of the record must equal the tag's value.
    EXPECT_EQ(getI32(b + 60), kSettingsValue);
    BookSettingsBlock expected = BookSettingsBlock::newLedger();
    // The expected block is the new-ledger default with only the tax-classes-applied byte set to
    // 1, compared from byte 4 of the record.
    expected.bytes[BookSettingsBlock::kTaxClassesApplied] = 1;
    EXPECT_TRUE(std::equal(expected.bytes.begin(), expected.bytes.end(), b + 4)) << "changed mark cleared";
    EXPECT_EQ(book.goods().find(u"パン")->taxClass(), kTaxReduced) << "tax classes kept in the use marks";
}

TEST_F(LedgerCreate, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
    const auto before = readBytes(fs::path(place.book().toUtf8()));
    {
        // The scripted answer 0 declines the overwrite question, so the file must keep its bytes.
        ScriptedMessages no({0});
        Ledger book(place.folders);
        EXPECT_FALSE(book.newLedger(place.book()));
        ASSERT_EQ(no.shown().size(), 1u);
        EXPECT_EQ(no.shown()[0].text,
                  u"作成しようとしている家計簿ファイルは既に存在しています。\n上書きしてよろしいですか？\n\n"
                  u"上書きしようとしているファイル名：\n" +
                      place.book().str());
        EXPECT_EQ(no.shown()[0].type, MsgError);
    }
    EXPECT_EQ(readBytes(fs::path(place.book().toUtf8())), before);
    // Answer 1 accepts, so the book is written anew and its bytes change.
    ScriptedMessages yes({1});
    Ledger book(place.folders);
    ASSERT_TRUE(book.newLedger(place.book()));
    book.closeLedger();
    EXPECT_NE(readBytes(fs::path(place.book().toUtf8())), before);
}

TEST(LedgerCreateWithoutGoods, RefusesBeforeTouchingTheFile) {
    TempDir dir;
    Folders folders;
    // Only the data folder is set and it holds no goods-name file, so creation stops with a
    // message and x.tdb is never made.
    folders.data = dir.pathOf("data");
    ScriptedMessages messages;
    Ledger book(folders);
    EXPECT_FALSE(book.newLedger(dir.pathOf("x.tdb")));
    EXPECT_EQ(messages.last(), u"品名ファイルが見つかりません。");
    EXPECT_FALSE(fs::exists(dir.file("x.tdb")));
}

} // namespace
} // namespace tavimo::test::ledgertest
