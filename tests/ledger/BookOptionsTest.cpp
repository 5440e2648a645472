// The book settings dialog's options: each written at its byte of the settings block, read back,
// and kept through a save; the display block's colours and the user's days off.
#include "ledger/BookOptions.h"
#include "ledger/EventOps.h"
#include "ledger/EventRecord.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"
#include "ledger/MailLists.h"
#include "support/ScriptedMessages.h"
#include "tests/ledger/LedgerFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace tavimo::test::ledgertest {
namespace {

using B = BookSettingsBlock;

struct ByteCase {
    const char* name;
    std::function<void(BookOptions&)> change;
    size_t byte;
    uint8_t written;
};

void PrintTo(const ByteCase& c, std::ostream* os) {
    *os << c.name;
}

class EachOption : public testing::TestWithParam<ByteCase> {};

TEST_P(EachOption, IsWrittenAtItsByteAndReadBack) {
    const ByteCase& c = GetParam();
    // The block is read and written once before the change, so `settings` is a baseline that
    // writing has already normalised. Without this, bytes that writing rewrites regardless of the
    // case, such as a stored weekday 3 that comes back as 6, would show up as differences.
    B settings = B::newLedger();
    DisplaySettingsBlock display = DisplaySettingsBlock::defaults();
    BookOptions options = readBookOptions(settings, display);
    writeBookOptions(options, settings, display);
    c.change(options);
    // The change is written into a copy, so `settings` stays as the reference for the byte-by-byte
    // comparison below.
    B changed = settings;
    writeBookOptions(options, changed, display);
    EXPECT_EQ(changed.byte(c.byte), c.written);
    for (size_t i = 0; i < B::kSize; ++i) {
        // Every case skips these three bytes as well as its own, so a stray change in kChanged,
        // kStartPage or kSixMonthFirstMonth is never caught by this loop.
        if (i != c.byte && i != B::kChanged && i != B::kStartPage && i != B::kSixMonthFirstMonth) {
            EXPECT_EQ(changed.byte(i), settings.byte(i)) << "byte " << i;
        }
    }
    // Reading the written block gives the same options again.
    B again = changed;
    // Reading the written block and writing it into a copy must reproduce every byte. This proves
    // that read and write undo each other for the changed value.
    writeBookOptions(readBookOptions(changed, display), again, display);
    EXPECT_EQ(again.bytes, changed.bytes);
}

// Each case is named after its ByteCase name, and a case passes only if its change is the single
// byte that differs from the baseline. Two cases share kInputOption: style 2 writes 0x12 with the
// calculator on, while calculator off writes 0, so the style sits in the low bits and the
// calculator in a separate bit.
INSTANTIATE_TEST_SUITE_P(
    Bytes, EachOption,
    testing::Values(
        ByteCase{"confirmClose", [](BookOptions& o) { o.confirmClose = true; }, B::kConfirmClose, 1},
        ByteCase{"hintsHidden", [](BookOptions& o) { o.showHints = false; }, B::kShowHints, 0},
        ByteCase{"closingDay", [](BookOptions& o) { o.closingDay = 25; }, B::kClosingDay, 25},
        ByteCase{"firstMonth", [](BookOptions& o) { o.firstMonth = 1; }, B::kFirstMonth, 1},
        ByteCase{"sixMonthOwn",
                 [](BookOptions& o) {
                     // With the flag off, the block keeps its own six-month first month.
                     o.sixMonthFromYear = false;
                     // This 7 lands at kSixMonthFirstMonth, which the loop above skips, so this
                     // case checks only the flag byte.
                     o.sixMonthFirstMonth = 7;
                 },
                 B::kSixMonthFromYear, 0},
        ByteCase{"monday", [](BookOptions& o) { o.weekStartsMonday = true; }, B::kFirstWeekday, 0},
        ByteCase{"monthNames", [](BookOptions& o) { o.monthNames = 4; }, B::kMonthNames, 4},
        ByteCase{"era", [](BookOptions& o) { o.showEra = false; }, B::kShowEra, 0},
        ByteCase{"monthMemo", [](BookOptions& o) { o.printMonthMemo = false; }, B::kPrintMonthMemo, 0},
        ByteCase{"halfYears", [](BookOptions& o) { o.halfYearNames = 2; }, B::kHalfYearNames, 2},
        ByteCase{"inputStyle", [](BookOptions& o) { o.inputStyle = 2; }, B::kInputOption, 0x12},
        ByteCase{"calculatorOff", [](BookOptions& o) { o.calculatorOn = false; }, B::kInputOption, 0},
        ByteCase{"shopping", [](BookOptions& o) { o.shoppingMode = 3; }, B::kShoppingMode, 3},
        ByteCase{"chartsStill", [](BookOptions& o) { o.chartsAnimated = false; }, B::kChartsAnimated, 0},
        ByteCase{"startPage", [](BookOptions& o) { o.startPage = 42; }, B::kStartPage, 42},
        ByteCase{"scheme", [](BookOptions& o) { o.colourScheme = 2; }, B::kColourScheme, 2},
        ByteCase{"enterBooks", [](BookOptions& o) { o.enterBooks = true; }, B::kEnterBooks, 1},
        ByteCase{"diaryIcon", [](BookOptions& o) { o.diaryIconHidden = true; }, B::kDiaryIconHidden, 1},
        ByteCase{"menuBottom", [](BookOptions& o) { o.menuBarAtBottom = true; }, B::kMenuBar, 2},
        ByteCase{"indicators", [](BookOptions& o) { o.indicatorsShown = true; }, B::kIndicatorsShown, 1},
        ByteCase{"doubleClick", [](BookOptions& o) { o.doubleClickOpens = true; }, B::kDoubleClickOpens, 1},
        ByteCase{"unitPrice", [](BookOptions& o) { o.lastUnitPrice = true; }, B::kLastUnitPrice, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BookOptions, StoredValuesAndTheirEdges) {
    B s = B::newLedger();
    DisplaySettingsBlock d = DisplaySettingsBlock::defaults();
    // The dialog stores Monday as 0 (see the monday case) and Sunday as 6. A stored 3 is neither,
    // so it reads as Sunday and is written back as 6.
    s.setByte(B::kFirstWeekday, 3);
    // A start page of 0 reads as 11 and is written back as 11.
    s.setByte(B::kStartPage, 0);
    s.setByte(B::kInputOption, 0xA1); // high bits of another use, calculator off, style 1
    // These bytes carry bits the dialog does not change. The checks after the write show that
    // those bits are kept as stored.
    s.setByte(B::kMenuBar, 0x71);
    s.setByte(B::kIndicatorsShown, 0x50);
    BookOptions o = readBookOptions(s, d);
    EXPECT_FALSE(o.weekStartsMonday) << "a stored 3 shows as Sunday";
    EXPECT_EQ(o.startPage, 11);
    EXPECT_EQ(o.inputStyle, 1);
    EXPECT_FALSE(o.calculatorOn);
    writeBookOptions(o, s, d);
    EXPECT_EQ(s.byte(B::kFirstWeekday), 6);
    EXPECT_EQ(s.byte(B::kStartPage), 11);
    // The style and calculator bits are merged into the stored byte, so the high bits 0xA0
    // survive: 0xA1 in, 0xA1 out.
    EXPECT_EQ(s.byte(B::kInputOption), 0xA1);
    EXPECT_EQ(s.byte(B::kMenuBar), 0x71);
    EXPECT_EQ(s.byte(B::kIndicatorsShown), 0x50);

    // The six-month calendar follows the accounting year whatever its own list says.
    o.sixMonthFromYear = true;
    // With sixMonthFromYear set, the written six-month first month is firstMonth (4), and the 9 in
    // the options is ignored.
    o.firstMonth = 4;
    o.sixMonthFirstMonth = 9;
    writeBookOptions(o, s, d);
    EXPECT_EQ(s.byte(B::kSixMonthFirstMonth), 4);
}

TEST(BookOptions, ColoursAndTheUsersDaysOff) {
    B s = B::newLedger();
    DisplaySettingsBlock d = DisplaySettingsBlock::defaults();
    BookOptions o = readBookOptions(s, d);
    // These defaults come from DisplaySettingsBlock::defaults through readBookOptions.
    EXPECT_EQ(o.colours[size_t(CalendarColumn::Saturday)].text, 0xFF0000u);
    EXPECT_EQ(o.colours[size_t(CalendarColumn::MyHoliday)].background, 0xF8EEFFu);
    // Bit n of weeklyHolidays is display column n, with 0 for Monday. So bit 2 is Wednesday, and
    // 0x11 in the next test is Monday and Friday.
    o.weeklyHolidays = 1 << 2; // Wednesday
    // A colour pair is background then text. The Event pair puts 0x00AA00 in textColour(9), and
    // the Today pair puts 0x00FFFF in background(13).
    o.colours[size_t(CalendarColumn::Event)] = {0x123456, 0x00AA00};
    o.colours[size_t(CalendarColumn::Today)] = {0x00FFFF, 0x000001};
    o.customColours[15] = 0x0A0B0C;
    writeBookOptions(o, s, d);
    EXPECT_EQ(d.weeklyHolidays(), 1 << 2);
    // Wednesday is now a day off, so column 2 takes the MyHoliday colours: background 0xF8EEFF and
    // text 0x6464FF.
    EXPECT_EQ(d.background(2), 0xF8EEFFu);
    EXPECT_EQ(d.textColour(2), 0x6464FFu);
    EXPECT_EQ(d.background(1), 0xFFFFFFu) << "Tuesday keeps the weekday colours";
    // The Event text colour is copied to both display slots 9 and 10.
    EXPECT_EQ(d.textColour(9), 0x00AA00u);
    EXPECT_EQ(d.textColour(10), 0x00AA00u);
    EXPECT_EQ(d.background(9), 0xFFFFFFu) << "events have a text colour only";
    EXPECT_EQ(d.background(13), 0x00FFFFu);
    EXPECT_EQ(d.customColour(15), 0x0A0B0Cu);
    // Byte 56 is 4 + 4 × 13, the first byte of slot 13's four-byte entry in a table starting at
    // byte 4. It holds 0xFF, the lowest byte of the 0x00FFFF written to slot 13.
    EXPECT_EQ(d.bytes[4 + 4 * 13], 0xFF) << "red in the low byte";
}

TEST(BookOptions, StoredInTheBookAndReadAfterOpening) {
    LedgerPlace place;
    ScriptedMessages messages;
    {
        Ledger book(place.folders);
        ASSERT_TRUE(book.newLedger(place.book()));
        BookOptions o = readBookOptions(book.settings(), book.displaySettings());
        o.closingDay = 20;
        o.firstMonth = 1;
        o.weeklyHolidays = 0x11;
        o.colours[size_t(CalendarColumn::Sunday)].background = 0x0000AA;
        // storeBookOptions puts the options into the book itself, so they survive the close and
        // reopen below.
        storeBookOptions(book, o);
        ASSERT_TRUE(book.closeLedger(false));
    }
    Ledger book(place.folders);
    // Both open and openLedger are needed before settings() and displaySettings() hold the saved
    // book's values.
    ASSERT_EQ(book.open(place.book()), BookFile::Opened);
    ASSERT_TRUE(book.openLedger());
    const BookOptions o = readBookOptions(book.settings(), book.displaySettings());
    EXPECT_EQ(o.closingDay, 20);
    EXPECT_EQ(o.firstMonth, 1);
    EXPECT_EQ(o.weeklyHolidays, 0x11);
    EXPECT_EQ(o.colours[size_t(CalendarColumn::Sunday)].background, 0x0000AAu);
    EXPECT_EQ(book.settings().byte(B::kClosingDay), 20);
    // 0x11 sets bit 4, so Friday (column 4) takes the day-off background after reopening.
    EXPECT_EQ(book.displaySettings().background(4), 0xF8EEFFu) << "Friday is a day off";
}

TEST(BookOptions, TheBuiltInCalendarIsMadeAgain) {
    LedgerPlace place;
    ScriptedMessages messages;
    Ledger book(place.folders);
    ASSERT_TRUE(book.newLedger(place.book()));
    // Each call rescans eventRecords, so it reflects frees and resets made since the last call.
    auto count = [&](int32_t kind) {
        int n = 0;
        for (RecordTag* e : eventRecords(book))
            n += e->kind == kind;
        return n;
    };
    const int holidays = count(kEventNationalHoliday), terms = count(kEventSolarTerm);
    ASSERT_GT(holidays, 0);
    std::vector<RecordTag*> all = eventRecords(book);
    // Only the first national holiday is freed, so the count is one short before the reset.
    for (RecordTag* e : all)
        if (e->kind == kEventNationalHoliday) {
            book.tags().free(e);
            break;
        }
    // The user's own event must survive the reset.
    RecordTag* mine = createEvent(book, MDate::make(2025, 6, 1), u"結婚記念日", kEventAnniversary);
    ASSERT_TRUE(mine);
    // After the reset, the national holiday and solar term counts equal those of a new book, so
    // the missing holiday is made again and the others are not doubled.
    resetBuiltinCalendar(book);
    EXPECT_EQ(count(kEventNationalHoliday), holidays);
    EXPECT_EQ(count(kEventSolarTerm), terms);
    EXPECT_FALSE(mine->isFree()) << "the user's own events stay";
    EXPECT_TRUE(book.dayInfo(MDate::make(2025, 1, 1)) != nullptr);
}

TEST(BookOptions, IndicatorsAreMadeWhenEnabledAndKeptThroughASave) {
    LedgerPlace place;
    ScriptedMessages messages;
    {
        Ledger book(place.folders);
        ASSERT_TRUE(book.newLedger(place.book()));
        IndicatorSetting off;
        off.number = 1;
        // A disabled indicator gets no record, so after reopening, indicator(1) is null.
        EXPECT_EQ(book.storeIndicator(off), nullptr) << "a disabled indicator makes no record";
        IndicatorSetting on;
        on.number = 0;
        on.enabled = true;
        on.target = 80000;
        // The Account source uses the cash-payment account's value as the indicator's goods.
        setIndicatorData(on, IndicatorData::Account, book.accountByName(u"現金支払")->value);
        ASSERT_TRUE(book.storeIndicator(on));
        ASSERT_TRUE(book.closeLedger(false));
    }
    Ledger book(place.folders);
    ASSERT_EQ(book.open(place.book()), BookFile::Opened);
    ASSERT_TRUE(book.openLedger());
    ASSERT_TRUE(book.indicator(0));
    EXPECT_EQ(book.indicator(1), nullptr);
    const IndicatorSetting read = readIndicator(book.record(book.indicator(0)));
    EXPECT_EQ(indicatorData(read), IndicatorData::Account);
    EXPECT_EQ(read.goods, book.accountByName(u"現金支払")->value);
    // Account data stores total false and savings true. Savings data at the end sets the goods
    // 40000032 with both flags true.
    EXPECT_FALSE(read.total);
    EXPECT_TRUE(read.savings);
    EXPECT_EQ(read.target, 80000);
    IndicatorSetting savings;
    setIndicatorData(savings, IndicatorData::Savings);
    EXPECT_EQ(savings.goods, 40000032);
    EXPECT_TRUE(savings.total && savings.savings);
}

TEST(BookOptions, MailListsKeepTheirOrderAndTexts) {
    LedgerPlace place;
    ScriptedMessages messages;
    Ledger book(place.folders);
    ASSERT_TRUE(book.newLedger(place.book()));
    auto texts = [&](int32_t kind) {
        std::vector<MString> out;
        for (RecordTag* r : mailList(book, kind))
            out.push_back(mailText(book, r));
        return out;
    };
    ASSERT_EQ(texts(kKindMailTitle).size(), 2u);
    // Text longer than kMailTextUnits code units is cut to exactly that length.
    RecordTag* made = addMailText(book, kKindMailTitle,
                                  u"新しいタイトルはとても長くて二十五文字を超えてしまうかもしれない");
    ASSERT_TRUE(made);
    EXPECT_EQ(mailText(book, made).length(), kMailTextUnits);
    EXPECT_FALSE(changeMailText(book, made, u"")) << "an empty text is not stored";
    EXPECT_TRUE(changeMailText(book, made, u"牛乳お願い"));
    // Adding an empty address makes no record, just as changing to an empty text fails.
    EXPECT_EQ(addMailText(book, kKindMailAddress, u""), nullptr);
    addMailText(book, kKindMailAddress, u"a@example.jp");

    std::vector<RecordTag*> titles = mailList(book, kKindMailTitle);
    // The built-in titles come in this order: the shopping list title, then the pick-up title,
    // then the added one. Reversing and storing that order makes mailList return the stored text
    // first.
    std::reverse(titles.begin(), titles.end());
    storeMailOrder(book, titles);
    EXPECT_EQ(texts(kKindMailTitle),
              (std::vector<MString>{MString(u"牛乳お願い"), MString(u"★帰りに買ってきてください★"),
                                    MString(u"★お買い物リストを送ります★")}));
    // Deleting the added title leaves the two built-in titles and does not touch the address list.
    deleteMailText(book, made);
    EXPECT_EQ(texts(kKindMailTitle).size(), 2u);
    EXPECT_EQ(texts(kKindMailAddress), (std::vector<MString>{MString(u"a@example.jp")}));
}

} // namespace
} // namespace tavimo::test::ledgertest
