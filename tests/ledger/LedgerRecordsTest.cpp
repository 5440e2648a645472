// Records of an open ledger: the entry tag mirror, entries of one day, names cut to 20 units,
// shops, groups and tags, markers, settings blocks and the small lookups.
#include "ledger/AccountRecord.h"
#include "ledger/EntryRecord.h"
#include "ledger/GoodsRecords.h"
#include "ledger/IndicatorRecord.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"
#include "ledger/ListItemRecord.h"
#include "store/LittleEndian.h"
#include "support/ScriptedMessages.h"
#include "tests/ledger/LedgerFixtures.h"

#include <gtest/gtest.h>

namespace tavimo::test::ledgertest {
namespace {

// Each case sets only the quantity and the income choice. A negative quantity must bring
// kEntryRough and income must bring kEntryIncome, so a quantity of 0 counts as not rough. The tag
// starts with both marks already set, so the check shows that mirroring clears them and keeps only
// kTagLoaded.
TEST(EntryTag, MirrorsTheBody) {
    struct Case {
        int32_t quantity;
        bool income;
        uint32_t flags;
    };
    for (const Case& c : {Case{1, false, 0}, Case{-1, false, kEntryRough}, Case{3, true, kEntryIncome},
                          Case{-2, true, kEntryRough | kEntryIncome}, Case{0, false, 0}}) {
        EntryFields f;
        f.date = MDate::make(2025, 3, 7);
        f.goods = kBread;
        f.quantity = c.quantity;
        f.amount = 480;
        const EntryBody body = makeEntryBody(f);
        RecordTag tag;
        // If these marks were left from an earlier mirror, the cases that expect no rough or
        // income flag would fail.
        tag.flags = kTagLoaded | kEntryRough | kEntryIncome; // stale marks go
        mirrorEntryTag(body.data(), tag, c.income);
        EXPECT_EQ(tag.flags, kTagLoaded | c.flags) << c.quantity;
        EXPECT_EQ(tag.kind, kBread);
        EXPECT_EQ(tag.value, 480);
        EXPECT_EQ(tag.value2, c.quantity);
        // The tag's key is the entry's date word, so tags order and compare by date.
        EXPECT_EQ(uint32_t(tag.key), MDate::make(2025, 3, 7).word());
        // The sign of the quantity lives only in the tag's flags. The body holds the negative
        // value at offset 56 unchanged.
        EXPECT_EQ(entryQuantity(body.data()), c.quantity) << "the body keeps the quantity as given";
        EXPECT_EQ(getI32(body.data() + 56), c.quantity);
    }
}

TEST(RecordCodecs, WriteAndReadAtTheirOffsets) {
    // The name has 4 units, which take 8 bytes from offset 12. So the terminator is at 12 + 8 and
    // the 0x83 filler starts at 12 + 10, running up to at least byte 54.
    PrivateGoodsRecord goods{MString(u"私の品名"), 123456800, 41000100, 0x0814, 0x0100, -1};
    const auto p = encodePrivateGoods(goods);
    EXPECT_EQ(getI32(p.data()), 50);
    EXPECT_EQ(getI32(p.data() + 8), 41000100);
    EXPECT_EQ(getU16(p.data() + 12 + 8), 0) << "terminator";
    EXPECT_EQ(p[12 + 10], 0x83) << "unused bytes";
    EXPECT_EQ(p[54], 0x83);
    EXPECT_EQ(getU16(p.data() + 56), 0x0814);
    EXPECT_EQ(getI32(p.data() + 60), -1);
    const PrivateGoodsRecord back = decodePrivateGoods(p.data());
    EXPECT_EQ(back.name, goods.name);
    EXPECT_EQ(back.flags, goods.flags);

    // Each mark is 12 bytes after the 4-byte kind word 51. The second mark therefore begins at 4 +
    // 12, and a zero word at 4 + 24 ends the list.
    const std::vector<GoodsUseMark> marks{{44000001, 4, 0x4004}, {44000002, 0x81, 0}};
    const auto m = encodeUseMarks(marks);
    EXPECT_EQ(getI32(m.data()), 51);
    EXPECT_EQ(getI32(m.data() + 4 + 12), 44000002);
    EXPECT_EQ(getI32(m.data() + 4 + 12 + 4), 0x81);
    EXPECT_EQ(getI32(m.data() + 4 + 24), 0) << "the list ends";
    EXPECT_EQ(decodeUseMarks(m.data()).size(), 2u);

    // The fields pack from bit 0, 5, 7 and 9. This gives 10 + 32 + 128 + 7680 = 7850, and fromBits
    // must give back the first and last fields.
    const CardSettlement card{10, 1, 1, 15};
    EXPECT_EQ(card.bits(), 10 | 1 << 5 | 1 << 7 | 15 << 9);
    const CardSettlement again = CardSettlement::fromBits(card.bits());
    EXPECT_EQ(again.paymentDay, 10);
    EXPECT_EQ(again.closingDay, 15);
    // A value of 3 in the field at bit 5 is not read as automatic repayment.
    EXPECT_FALSE(CardSettlement::fromBits(3 << 5).automaticRepayment());

    IndicatorSetting indicator;
    indicator.number = 1;
    indicator.goods = kIdSavings;
    indicator.enabled = true;
    indicator.target = 1500000.5;
    const auto i = makeIndicatorBody(indicator);
    // Kind word 48 comes first, then the number as 16 bits at offset 8 and the enabled byte at 10.
    // The fractional target must survive the round trip exactly.
    EXPECT_EQ(getI32(i.data()), 48);
    EXPECT_EQ(getU16(i.data() + 8), 1);
    EXPECT_EQ(i[10], 1);
    EXPECT_EQ(readIndicator(i.data()).target, 1500000.5);
    EXPECT_EQ(readIndicator(i.data()).goods, kIdSavings);
}

// Every test starts from a fresh ledger at place.book(). cash is its first account, and the entry
// helper books everything on it.
class LedgerRecords : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(book.newLedger(place.book()));
        cash = book.accounts()[0];
    }
    EntryFields entry(MDate date, int32_t goods, int32_t amount, int32_t quantity = 1) {
        EntryFields f;
        f.date = date;
        f.goods = goods;
        f.account = cash->slot;
        f.amount = amount;
        f.quantity = quantity;
        return f;
    }
    // The ledger is closed and opened from the file, so checks made after reopen() see only what
    // was written to disk.
    void reopen() {
        book.closeLedger();
        ASSERT_EQ(book.open(place.book()), BookFile::Opened);
        ASSERT_TRUE(book.openLedger());
    }

    LedgerPlace place;
    ScriptedMessages messages;
    Ledger book{place.folders};
    RecordTag* cash = nullptr;
};

// The inserts are 100 on the day, 900 the next day, a rough 200 on the day, 300000 the day before
// and 300 on the day. Sorted by date, with insertion order within a day, they give 300000, 100,
// 200, 300, 900.
TEST_F(LedgerRecords, EntriesOfOneDayKeepTheOrderInWhichTheyWereStored) {
    const MDate day = MDate::make(2025, 3, 7);
    book.insertEntry(entry(day, kBread, 100));
    book.insertEntry(entry(day.addDays(1), kLunch, 900));
    book.insertEntry(entry(day, kVegetables, 200, -1), u"まとめ買い");
    book.insertEntry(entry(day.addDays(-1), kSalary, 300000));
    book.insertEntry(entry(day, kLunch, 300));
    auto amounts = [&] {
        std::vector<int32_t> out;
        // Two empty dates give every entry in the book.
        for (RecordTag* e : book.entriesBetween(MDate(), MDate()))
            out.push_back(e->value);
        return out;
    };
    const std::vector<int32_t> expected{300000, 100, 200, 300, 900};
    EXPECT_EQ(amounts(), expected);
    // Index 1 of the day's three entries is the rough 200 entry, which was stored second on that
    // day.
    RecordTag* rough = book.entriesBetween(day, day)[1];
    EXPECT_EQ(rough->flags & kEntryRough, kEntryRough);
    EXPECT_EQ(entryQuantity(book.record(rough)), -1);
    EXPECT_EQ(book.text(entryMemo(book.record(rough))), u"まとめ買い");
    // The earliest entry is the salary, the only income here.
    EXPECT_EQ(book.entriesBetween(MDate(), MDate())[0]->flags & kEntryIncome, kEntryIncome);
    reopen();
    EXPECT_EQ(amounts(), expected) << "the directory keeps the order";
    EXPECT_EQ(book.entriesBetween(day, day)[1]->flags & kEntryRough, kEntryRough);
}

TEST_F(LedgerRecords, NamesAreCutTo20UnitsAndFoundByTheirFirst20) {
    // This name has 21 units. The record keeps 20, i.e. 40 bytes from offset 12, and then a
    // terminator.
    const std::u16string name21 = u"一二三四五六七八九十一二三四五六七八九十超";
    RecordTag* account = book.createAccount(name21, kKindBank);
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(accountName(book.record(account)).str(), name21.substr(0, 20));
    EXPECT_EQ(getU16(book.record(account) + 12 + 40), 0) << "terminator after 20 units";
    // A lookup with the full 21 units still finds the account, because only the first 20 are
    // compared.
    EXPECT_EQ(book.accountByName(name21), account);
    EXPECT_EQ(book.accountByName(name21.substr(0, 20)), account);
    // The account's own goods node, whose id is the tag's value, gets the same cut name.
    EXPECT_EQ(book.goods().find(account->value)->name().str(), name21.substr(0, 20));

    // A pair that would be split by the cut goes whole.
    const std::u16string pair = u"一二三四五六七八九十一二三四五六七八九\U0002000B";
    // The name is 19 units followed by a surrogate pair, 21 units in all. Cutting at 20 would
    // split the pair, so only 19 units are kept.
    RecordTag* shop = book.newListItem(kKindShop, pair);
    EXPECT_EQ(listItemName(book.record(shop)).str(), pair.substr(0, 19));
    RecordTag* tag = book.newListItem(kKindTag, name21);
    EXPECT_EQ(listItemName(book.record(tag)).str(), name21.substr(0, 20));
    reopen();
    EXPECT_NE(book.accountByName(name21), nullptr);
    EXPECT_NE(book.listItemByName(name21, kKindTag), nullptr);
}

TEST_F(LedgerRecords, ShopsGroupsAndTags) {
    // A new ledger already holds this shop and the tag 医療費 as its first tag.
    RecordTag* drug = book.listItemByName(u"ドラッグストア", kKindShop);
    ASSERT_NE(drug, nullptr);
    // An existing name is returned even when the kind asked for, a shop group, differs from the
    // found shop.
    EXPECT_EQ(book.newListItem(kKindShopGroup, u"ドラッグストア"), drug) << "an existing record comes back";
    EXPECT_EQ(book.newListItem(kKindTag, u"医療費"), book.tagRecords()[0]);
    // An empty name and a kind that is not a list kind both give no record.
    EXPECT_EQ(book.newListItem(kKindTag, u""), nullptr);
    EXPECT_EQ(book.newListItem(kKindMailTitle, u"件名"), nullptr);

    RecordTag* group = book.newListItem(kKindShopGroup, u"本屋");
    // Number 9 is one above the highest group number in a new ledger. A plain shop gets number 0.
    EXPECT_EQ(listItemGroupNumber(book.record(group)), 9);
    EXPECT_TRUE(listItemIsGroup(book.record(group)));
    RecordTag* shop = book.newListItem(kKindShop, u"駅前書店");
    EXPECT_FALSE(listItemIsGroup(book.record(shop)));
    EXPECT_EQ(listItemGroupNumber(book.record(shop)), 0);
    EXPECT_EQ(shop->key, kKindShop);
    EXPECT_EQ(book.highestGroupNumber(), 9);
    EXPECT_EQ(book.shops().back(), shop);
    EXPECT_EQ(book.shopName(shop->slot), u"駅前書店");
    EXPECT_EQ(book.listItem(shop->slot), shop);
    // A slot that holds an account is not a list item, so listItem returns null.
    EXPECT_EQ(book.listItem(cash->slot), nullptr);
    reopen();
    EXPECT_EQ(book.highestGroupNumber(), 9);
    // shops() lists groups as well as shops. After the two additions it counts 10 entries, 9 of
    // them groups, and the next group gets number 10.
    EXPECT_EQ(book.shops().size(), 10u);
    EXPECT_EQ(book.groups().size(), 9u);
    RecordTag* flowers = book.newListItem(kKindShopGroup, u"花屋");
    EXPECT_EQ(book.shops().back(), flowers);
    EXPECT_EQ(listItemGroupNumber(book.record(book.shops().back())), 10);
}

// A new ledger has no entry marker. entryMarker() makes one on its first call and returns the same
// tag afterwards.
TEST_F(LedgerRecords, MarkersAreMadeOnFirstUseAndWalksStartThere) {
    EXPECT_EQ(book.countOfKind(kKindEntryMarker), 0);
    EXPECT_EQ(book.firstEntry(), nullptr);
    RecordTag* marker = book.entryMarker();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->key, kKindEntryMarker);
    EXPECT_EQ(book.entryMarker(), marker);
    RecordTag* text = book.textMarker();
    EXPECT_EQ(text->key, kKindTextMarker);
    // In the tag order the text marker comes directly before the entry marker, and the first entry
    // inserted goes directly after that marker.
    EXPECT_EQ(book.tags().next(text), marker) << "after the tags, before the entries";
    EXPECT_EQ(book.eventMarker()->slot, 0);
    RecordTag* first = book.insertEntry(entry(MDate::make(1990, 1, 1), kBread, 1));
    EXPECT_EQ(book.tags().next(marker), first);
    EXPECT_EQ(book.firstEntry(), first);
}

TEST_F(LedgerRecords, SettingsBlocksAreStoredWhenChanged) {
    // A new ledger reports no changed settings until a setter is called.
    EXPECT_FALSE(book.settings().changed());
    book.settings().setPlacement(10, 20, 600, 900, true);
    book.settings().setByte(BookSettingsBlock::kClosingDay, 25);
    book.displaySettings().setWeeklyHolidays(0x04);
    book.displaySettings().setBackground(2, 0xF8EEFF);
    // The display block is marked changed explicitly before the reopen, so its new values are
    // found in the file.
    book.markDisplaySettingsChanged();
    reopen();
    // The third argument of setPlacement reads back as the window height.
    EXPECT_EQ(book.settings().windowHeight(), 600);
    EXPECT_TRUE(book.settings().maximised());
    EXPECT_EQ(book.settings().closingDay(), 25);
    EXPECT_EQ(book.displaySettings().weeklyHolidays(), 0x04);
    EXPECT_EQ(book.displaySettings().background(2), 0xF8EEFFu);
    EXPECT_EQ(book.displaySettings().textColour(6), 0x0000FFu) << "the rest as in the defaults";
    // The display block is the settings record with kDisplaySettingsValue, kept under the fixed
    // key of kKindSettings.
    RecordTag* display = book.firstOfKindValue(kKindSettings, kDisplaySettingsValue);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->key, fixedKey(kKindSettings));
}

TEST(SettingsDefaults, NewLedgerAndDisplay) {
    const BookSettingsBlock s = BookSettingsBlock::newLedger();
    // These offsets and values are the only nonzero bytes of the 52-byte block of a new ledger.
    // Every other byte must be zero.
    const std::pair<size_t, uint8_t> named[] = {{10, 1}, {12, 4}, {13, 1}, {14, 6}, {15, 1}, {16, 1},
                                                {17, 1}, {18, 4}, {19, 1}, {20, 1}, {21, 1}, {22, 16},
                                                {25, 1}, {26, 1}, {29, 5}, {34, 1}};
    std::array<uint8_t, 52> expected{};
    for (auto [at, value] : named)
        expected[at] = value;
    EXPECT_EQ(s.bytes, expected);
    // The start-page byte is 0, which reads as page 11.
    EXPECT_EQ(s.startPage(), 11) << "0 reads as day input";
    const DisplaySettingsBlock d = DisplaySettingsBlock::defaults();
    EXPECT_EQ(d.weeklyHolidays(), 0);
    EXPECT_EQ(d.background(5), 0xFFE0E0u);
    EXPECT_EQ(d.textColour(5), 0xFF0000u);
    EXPECT_EQ(d.textColour(9), 0x64B24Du);
    EXPECT_EQ(d.background(13), 0xDFFFFEu);
    EXPECT_EQ(d.background(17), 0u);
    EXPECT_EQ(d.customColour(4), 0xFEC8FEu);
    EXPECT_EQ(d.customColour(7), 0u);
}

TEST_F(LedgerRecords, EntryListTextJoinsTagAndMemo) {
    RecordTag* tag = book.tagRecords()[0];
    struct Case {
        bool withTag;
        std::u16string memo;
        std::u16string expected;
    };
    const std::u16string m25(25, u'あ'), m26(26, u'い');
    // The text is the tag name, a comma, then the memo. A memo of exactly 25 units is kept whole.
    // A 26-unit memo is cut to 25 units and followed by "...".
    for (const Case& c : {Case{true, u"薬局で", u"医療費,薬局で"}, Case{true, u"", u"医療費"},
                          Case{false, u"メモだけ", u"メモだけ"}, Case{false, m25, m25},
                          Case{true, m26, u"医療費," + m26.substr(0, 25) + u"..."}}) {
        EntryFields f = entry(MDate::make(2025, 1, 1), kBread, 1);
        f.tag = c.withTag ? tag->slot : 0;
        RecordTag* e = book.insertEntry(f, c.memo);
        EXPECT_EQ(book.entryListText(e).str(), c.expected) << MString(c.memo).toUtf8();
    }
}

TEST_F(LedgerRecords, AccountingYearLabel) {
    struct Case {
        MDate day;
        uint8_t firstMonth, closingDay, sixMonthFirst, halfStyle;
        bool sixMonth, half;
        std::u16string expected;
    };
    // With the year starting in April, 20 March 2025 is in 2024年度. With closing day 15 it falls
    // after the close, so it counts in April and gives 2025年度. The other cases choose half or
    // six-month names with the half-year style byte, e.g. October in an April year is 後期.
    for (const Case& c : {Case{MDate::make(2025, 3, 20), 4, 0, 4, 1, false, false, u"2024年度"},
                          Case{MDate::make(2025, 3, 20), 4, 15, 4, 1, false, false, u"2025年度"},
                          Case{MDate::make(2025, 3, 20), 1, 0, 4, 0, false, true, u"2025年上期"},
                          Case{MDate::make(2025, 10, 2), 4, 0, 1, 2, true, true, u"2025年後半"},
                          Case{MDate::make(2025, 10, 2), 4, 0, 4, 1, false, true, u"2025年度後期"}}) {
        book.settings().setByte(BookSettingsBlock::kFirstMonth, c.firstMonth);
        book.settings().setByte(BookSettingsBlock::kClosingDay, c.closingDay);
        book.settings().setByte(BookSettingsBlock::kSixMonthFirstMonth, c.sixMonthFirst);
        book.settings().setByte(BookSettingsBlock::kHalfYearNames, c.halfStyle);
        book.setCurrentDate(c.day);
        EXPECT_EQ(book.accountingYearLabel(c.sixMonth, c.half).str(), c.expected)
            << MString(c.expected).toUtf8();
    }
}

// 41 is the highest receipt number, so the next is 42, and every call moves the number on by one.
TEST_F(LedgerRecords, ReceiptNumbersFollowTheHighestInTheBook) {
    EntryFields f = entry(MDate::make(2025, 1, 1), kBread, 100);
    f.receipt = 41;
    book.insertEntry(f);
    // The 900000 on the balance adjustment entry must not count as the highest receipt number.
    f.goods = kIdBalanceAdjustment; // holds a balance there, not a receipt number
    f.receipt = 900000;
    book.insertEntry(f);
    EXPECT_EQ(book.nextReceiptNumber(), 42);
    EXPECT_EQ(book.nextReceiptNumber(), 43);
}

} // namespace
} // namespace tavimo::test::ledgertest
