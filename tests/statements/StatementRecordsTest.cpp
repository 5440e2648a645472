// The statement records of a book: source definitions at their offsets, the predefined ones, the
// account's link to its definition, conversion rules and the e-money reader settings.
#include "ledger/AccountRecord.h"
#include "ledger/ConversionRuleRecord.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"
#include "statements/BankData.h"
#include "statements/ImportRecords.h"
#include "statements/StatementSource.h"
#include "store/LittleEndian.h"
#include "support/ScriptedMessages.h"
#include "tests/ledger/LedgerFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavimo {
namespace {

using test::ledgertest::LedgerPlace;

// Each test starts from a new ledger created at place.book(); if SetUp's ASSERT fails, gtest skips
// the test body.
class StatementRecords : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(book.newLedger(place.book())); }

    // Collects the definition names in the order statementSources gives them, as UTF-8 so tests
    // can compare them with narrow literals.
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (RecordTag* tag : statementSources(book))
            out.push_back(readStatementSource(book, tag).name.toUtf8());
        return out;
    }
    // Finds a definition by exact name with a linear search; the first match wins, and it returns
    // nullptr when none matches.
    RecordTag* source(std::u16string_view name) {
        for (RecordTag* tag : statementSources(book))
            if (readStatementSource(book, tag).name == name) return tag;
        return nullptr;
    }
    // Closes the ledger and opens the book and its ledger again, so later checks read what the
    // file holds; gives true only when the open and openLedger both succeed.
    bool reopen() {
        book.closeLedger(false);
        return book.open(place.book()) == BookFile::Opened && book.openLedger(MDate::make(2025, 3, 20));
    }

    // Declared before book on purpose: members are built in declaration order, and book is
    // constructed from place.folders.
    LedgerPlace place;
    test::ScriptedMessages messages;
    Ledger book{place.folders};
};

TEST_F(StatementRecords, PredefinedDefinitionsAreWrittenOnceAtTheirOffsets) {
    // Both calls return 10, so the result is the number of definitions present, not the number
    // just added.
    EXPECT_EQ(ensureStatementSources(book), 10u);
    EXPECT_EQ(ensureStatementSources(book), 10u) << "only a book without definitions gets them";
    ASSERT_TRUE(reopen());

    const std::vector<StatementSource>& table = predefinedStatementSources();
    const std::vector<RecordTag*> tags = statementSources(book);
    // After the round trip, every table entry must come back as one record, in table order.
    ASSERT_EQ(tags.size(), table.size());
    for (size_t i = 0; i < tags.size(); ++i) {
        const StatementSource s = readStatementSource(book, tags[i]);
        const StatementSource& t = table[i];
        SCOPED_TRACE(t.name.toUtf8());
        EXPECT_EQ(s.name, t.name) << "in table order";
        EXPECT_EQ(s.accountKind, t.accountKind);
        EXPECT_EQ(s.headerLine, t.headerLine);
        // Compared with kSourceFileCsv and not with the table entry, so every predefined
        // definition must read back as CSV.
        EXPECT_EQ(s.fileType, kSourceFileCsv);
        EXPECT_EQ(s.dateLayout, t.dateLayout);
        // The six column indexes are compared as one vector so a failure prints all of them
        // together.
        EXPECT_EQ(std::vector<int>({s.dateColumn, s.descriptionColumn, s.detailColumn, s.inColumn,
                                    s.outColumn, s.balanceColumn}),
                  std::vector<int>({t.dateColumn, t.descriptionColumn, t.detailColumn, t.inColumn,
                                    t.outColumn, t.balanceColumn}));
        EXPECT_TRUE(s.homeAddress.view().starts_with(u"https://"));
        EXPECT_TRUE(s.connectAddress.view().starts_with(u"https://"));
        // Each definition needs two different https addresses.
        EXPECT_NE(s.homeAddress, s.connectAddress);
    }

    // Bytes 46-51 of three definitions, nibbles as the layout puts them.
    struct Raw {
        std::u16string name;
        // The six raw bytes expected at offsets 46 to 51 of the record body.
        std::vector<uint8_t> bytes;
    };
    for (const Raw& r : std::vector<Raw>{
             {u"ゆうちょ銀行", {42, 7, 0x11, 0x40, 0x23, 0x56}},
             {u"PayPay銀行", {42, 0, 0x21, 0x70, 0x98, 0xFA}},
             {u"楽天カード", {43, 0, 0x01, 0x10, 0xF7, 0xFF}},
         }) {
        RecordTag* tag = source(r.name);
        ASSERT_TRUE(tag);
        const uint8_t* body = book.record(tag);
        // The first little-endian word of each record body holds its kind.
        EXPECT_EQ(getI32(body), kKindStatementSource);
        EXPECT_EQ(std::vector<uint8_t>(body + 46, body + 52), r.bytes) << MString(r.name).toUtf8();
        // The words at 52 and 56 are the first records of the text chains for the home and connect
        // addresses.
        EXPECT_EQ(book.readTextChain(getI32(body + 52)), readStatementSource(book, tag).homeAddress);
        EXPECT_EQ(book.readTextChain(getI32(body + 56)), readStatementSource(book, tag).connectAddress);
        // Every definition has the same key, fixedKey of the kind, so definitions are told apart
        // by name and list position, not by key.
        EXPECT_EQ(tag->key, fixedKey(kKindStatementSource));
    }
}

TEST_F(StatementRecords, DefinitionsMadeInTheDialogAreStoredAsTheDialogKeepsThem) {
    ensureStatementSources(book);
    StatementSource mine;
    mine.name = u"タビモ信用金庫の普通預金口座（家計用）ＡＢ"; // 21 units
    // -1 means no header line and is stored as the byte 0xFF at offset 47.
    mine.headerLine = -1;
    mine.dateColumn = 0;
    mine.descriptionColumn = 20; // outside 0-14: none
    mine.inColumn = 2;
    mine.outColumn = 3;
    mine.homeAddress = u"https://example.jp/";
    // A newly added definition goes to the front of the list, ahead of the ten predefined ones.
    RecordTag* tag = addStatementSource(book, mine);
    ASSERT_TRUE(tag);
    EXPECT_EQ(names().front(), "タビモ信用金庫の普通預金口座（家計用）Ａ")
        << "first among the definitions, 20 units";
    const uint8_t* body = book.record(tag);
    EXPECT_EQ(body[46], 40);
    EXPECT_EQ(body[47], 0xFF) << "no header line";
    EXPECT_EQ(body[49], 0xF0);
    // The connect address was left empty, so no chain is made and its word stays 0.
    EXPECT_EQ(getI32(body + 56), 0) << "no connect address, no chain";

    StatementSource ofx = readStatementSource(book, tag);
    ofx.fileType = kSourceFileOfx;
    ofx.homeAddress = MString();
    // The check that follows still reads through body, so it expects the update to rewrite the
    // record where it is.
    ASSERT_TRUE(updateStatementSource(book, tag, ofx));
    // Bytes 48 to 55 cover the columns and the home-address word at 52, which is zeroed once its
    // chain is freed.
    EXPECT_EQ(std::vector<uint8_t>(body + 48, body + 56), std::vector<uint8_t>(8, 0))
        << "an OFX definition has no columns; the emptied address frees its chain";

    // +1 moves the definition one place toward the end; a move past either end returns false and
    // changes nothing.
    EXPECT_TRUE(moveStatementSource(book, tag, +1));
    EXPECT_EQ(names()[1], "タビモ信用金庫の普通預金口座（家計用）Ａ");
    EXPECT_TRUE(moveStatementSource(book, tag, -1));
    EXPECT_FALSE(moveStatementSource(book, tag, -1)) << "already first";
    EXPECT_FALSE(moveStatementSource(book, statementSources(book).back(), +1)) << "already last";
    ASSERT_TRUE(reopen());
    EXPECT_EQ(names().front(), "タビモ信用金庫の普通預金口座（家計用）Ａ")
        << "the order is the list order on disk";
}

TEST_F(StatementRecords, AccountsLinkToDefinitionsAndLoseTheLinkWithThem) {
    ensureStatementSources(book);
    StatementSource mine;
    mine.name = u"自作";
    // Added before any linking, so it is first among the eleven definitions.
    RecordTag* own = addStatementSource(book, mine);
    RecordTag* bank = book.accountByName(kAccountMainBank);
    RecordTag* cash = book.accountByName(kAccountCash);
    RecordTag* card = book.accountByName(kAccountCard);
    ASSERT_TRUE(bank && cash && card && own);

    ASSERT_TRUE(linkStatementSource(book, bank, source(u"楽天銀行")));
    ASSERT_TRUE(linkStatementSource(book, card, source(u"楽天カード")));
    ASSERT_TRUE(linkStatementSource(book, cash, own));
    // An account's link is the definition's slot number, kept at offset 20 of its account list
    // item.
    EXPECT_EQ(getI32(book.record(accountListItem(book, bank)) + 20), source(u"楽天銀行")->slot);
    EXPECT_EQ(statementSourceOf(book, bank), source(u"楽天銀行"));

    // Removing a definition also clears the links that point to it: the card's word at 20 goes
    // back to 0, and the count falls from 11 to 10.
    removeStatementSource(book, source(u"楽天カード"));
    EXPECT_EQ(statementSourceOf(book, card), nullptr);
    EXPECT_EQ(getI32(book.record(accountListItem(book, card)) + 20), 0);
    EXPECT_EQ(statementSources(book).size(), 10u);

    // Again: the bank and card definitions are made anew; one's own stays, and so does its link.
    recreateStatementSources(book);
    // Ten definitions made anew plus the user's own give 11; the nine predefined ones left after
    // the removal are replaced, not kept.
    EXPECT_EQ(statementSources(book).size(), 11u);
    EXPECT_EQ(names().front(), "自作");
    // The bank pointed to the old 楽天銀行 record, so its link is gone even though a definition of
    // that name exists again.
    EXPECT_EQ(statementSourceOf(book, bank), nullptr);
    EXPECT_EQ(statementSourceOf(book, cash), own);
    ASSERT_TRUE(reopen());
    // The cash account's link to the user's definition survives a reopen.
    EXPECT_EQ(readStatementSource(book, statementSourceOf(book, book.accountByName(kAccountCash))).name,
              u"自作");
}

TEST_F(StatementRecords, ConversionRulesByTextAndByAmount) {
    ConversionRule byText;
    byText.text = u"電気料金";
    byText.directions = DirectionOut;
    byText.goods = 44000003;
    ConversionRule byAmount;
    byAmount.byAmount = true;
    byAmount.amount = 12345;
    // Stored unchanged as the u16 at offset 56.
    byAmount.directions = 3;
    byAmount.settles = true;
    byAmount.goods = 44000004;
    RecordTag* first = addConversionRule(book, byText);
    RecordTag* second = addConversionRule(book, byAmount);
    ASSERT_TRUE(first && second);
    // A default rule is a text rule with empty text, so it is refused with nullptr.
    EXPECT_EQ(addConversionRule(book, ConversionRule{}), nullptr) << "a text rule needs its text";

    const uint8_t* a = book.record(first);
    EXPECT_EQ(getI32(a), kKindConversionRule);
    EXPECT_EQ(MString::fromRaw(a + 4, 8), u"電気料金");
    EXPECT_EQ(getU16(a + 56), 1);
    EXPECT_EQ(getU16(a + 58), 0);
    EXPECT_EQ(getI32(a + 60), 44000003);
    EXPECT_EQ(first->value, 44000003);
    // Unlike statement sources, a rule's key is the bare kind.
    EXPECT_EQ(first->key, kKindConversionRule);
    const uint8_t* b = book.record(second);
    // An amount rule stores -1 at offset 4, where a text rule keeps its text, and its amount at 8.
    EXPECT_EQ(getI32(b + 4), -1);
    EXPECT_EQ(getI32(b + 8), 12345);
    EXPECT_EQ(getU16(b + 56), 3);
    EXPECT_NE(getU16(b + 58), 0);

    ASSERT_TRUE(reopen());
    // After a reopen, the rules come back in the order they were added.
    const std::vector<RecordTag*> rules = conversionRules(book);
    ASSERT_EQ(rules.size(), 2u);
    const ConversionRule r0 = readConversionRule(book, rules[0]);
    const ConversionRule r1 = readConversionRule(book, rules[1]);
    EXPECT_EQ(r0.text, u"電気料金");
    EXPECT_FALSE(r0.byAmount);
    EXPECT_TRUE(r1.byAmount);
    EXPECT_EQ(r1.amount, 12345);
    EXPECT_TRUE(r1.settles);
    EXPECT_EQ(r1.goods, 44000004);
    removeConversionRule(book, rules[0]);
    EXPECT_EQ(conversionRules(book).size(), 1u);
}

TEST_F(StatementRecords, EachCardFamilyKeepsItsReaderProgram) {
    EXPECT_EQ(emoneyReaderProgram(book, kTransitCards), u"");
    setEmoneyReaderProgram(book, kTransitCards, u"/opt/cards/transit");
    setEmoneyReaderProgram(book, kPrepaidCards, u"/opt/cards/prepaid");
    // Setting a family that already has a program replaces its record, so there are still only two
    // reader records.
    setEmoneyReaderProgram(book, kTransitCards, u"/usr/local/bin/transit-reader");
    EXPECT_EQ(book.countOfKind(kKindEmoneyReader), 2);
    // The transit record was made first, so it is first among the records of its kind.
    RecordTag* transit = book.recordsOfKind(kKindEmoneyReader).front();
    EXPECT_EQ(book.record(transit)[46], 10);
    // The word at 56 starts the text chain that holds the current path.
    EXPECT_EQ(book.readTextChain(getI32(book.record(transit) + 56)), u"/usr/local/bin/transit-reader");

    ASSERT_TRUE(reopen());
    EXPECT_EQ(emoneyReaderProgram(book, kTransitCards), u"/usr/local/bin/transit-reader");
    EXPECT_EQ(emoneyReaderProgram(book, kPrepaidCards), u"/opt/cards/prepaid");
    const int texts = book.countOfKind(kTextKind);
    setEmoneyReaderProgram(book, kPrepaidCards, MString());
    EXPECT_EQ(emoneyReaderProgram(book, kPrepaidCards), u"");
    EXPECT_EQ(book.countOfKind(kKindEmoneyReader), 1);
    // Clearing the path removes the reader record, and its text chain with it; the path here fits
    // in one text record, hence texts - 1.
    EXPECT_EQ(book.countOfKind(kTextKind), texts - 1) << "its path chain freed with it";
}

} // namespace
} // namespace tavimo
