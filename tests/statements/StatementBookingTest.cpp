// Booking statement lines into a book: files opened by extension and kept beside the book, goods
// chosen for each line, lines already booked recognised, automatic entries settled, transfers
// from the accounts of savings goods, and books left alone by statements that did not read.
#include "statements/StatementBooking.h"
#include "foundation/WordReader.h"
#include "ledger/Balances.h"
#include "ledger/ConversionRuleRecord.h"
#include "statements/BankData.h"
#include "statements/StatementSource.h"
#include "tests/ledger/EntryFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace tavimo {
namespace {

using test::ScriptedMessages;
using test::ledgertest::day;
using test::ledgertest::LedgerPlace;

// Each sample is looked up in the statements folder under TAVIMO_TEST_DATA. The path is joined as
// UTF-8 before it becomes an MString.
MString sample(const char* name) {
    return MString::fromUtf8(std::string(TAVIMO_TEST_DATA) + "/statements/" + name);
}

// Reads the whole file in binary mode, so a kept copy can be compared with its source byte for
// byte.
std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The columns of booking.csv: date, description, out, in, balance.
StatementSource testBank() {
    StatementSource s;
    s.name = u"テスト銀行";
    s.accountKind = kKindBank;
    s.headerLine = 0;
    s.fileType = kSourceFileCsv;
    s.dateColumn = 0;
    s.descriptionColumn = 1;
    s.outColumn = 2;
    s.inColumn = 3;
    s.balanceColumn = 4;
    return s;
}

// Finds a shipped definition by its exact name. An unknown name gives back a default-constructed
// StatementSource rather than an error.
StatementSource predefined(std::u16string_view name) {
    for (const StatementSource& s : predefinedStatementSources())
        if (s.name == name) return s;
    return StatementSource();
}

// Builds a rule that matches on text. Tests pass DirectionIn or DirectionOut when the rule must
// hold for one way only. `settles` lets a matching line take over an automatic entry of its day.
ConversionRule textRule(std::u16string_view text, int32_t goods, int directions = 3, bool settles = false) {
    ConversionRule r;
    r.text = text;
    r.goods = goods;
    r.directions = directions;
    r.settles = settles;
    return r;
}

// A new book of its own, for tables whose rows must not see each other's entries.
struct Book {
    // A failure here is recorded, but the object is still built, so later calls run on whatever
    // newLedger left behind.
    Book() { EXPECT_TRUE(book.newLedger(place.book())); }
    RecordTag* account(std::u16string_view name) { return book.accountByName(name); }
    // True only when the file opens again and its ledger opens as of 2025-05-01. Tests use this to
    // show that entries reached the file and were not only in memory.
    bool reopen() {
        book.closeLedger(false);
        return book.open(place.book()) == BookFile::Opened && book.openLedger(day(2025, 5, 1));
    }
    // Walks firstEntry/nextEntry until it gets null. Every kind of entry is counted, automatic
    // ones included.
    size_t entryCount() {
        size_t n = 0;
        for (RecordTag* t = book.firstEntry(); t; t = book.nextEntry(t))
            ++n;
        return n;
    }
    std::vector<RecordTag*> entriesOn(MDate date) { return book.entriesBetween(date, date); }
    // Reads, prepares and books a file into `account`.
    BookingResult import(const MString& path, const StatementSource* definition, int encoding,
                         RecordTag* target, std::vector<BankData>* out = nullptr) {
        // The steps run open, prepare against `target`, then book. An emoney history is booked
        // with the flag set. If the open is not Read, the failure is recorded and the steps still
        // go on with whatever lines were read.
        StatementOpen opened = openStatementFile(path, definition, encoding);
        EXPECT_EQ(opened.outcome, StatementOpenOutcome::Read);
        prepareStatementLines(book, opened.read.lines, target);
        BookingResult r = bookStatementLines(book, opened.read.lines, target,
                                             opened.read.format == StatementFormat::Emoney);
        // Copied only after booking, so the caller sees each line's state as booking left it:
        // booked lines are LineDone.
        if (out) *out = opened.read.lines;
        return r;
    }

    // Must stay declared before `book`, because the ledger is built from `place.folders` and
    // members are built in declaration order.
    LedgerPlace place;
    Ledger book{place.folders};
};

// Reuses EntryBook's book, its accounts (bank, card, cash), its place and its scripted messages.
class StatementBooking : public test::ledgertest::EntryBook {};

TEST(StatementBookingFiles, TheSameStatementBookedTwiceBooksNothingTheSecondTime) {
    const StatementSource bank = testBank();
    const StatementSource mufg = predefined(u"三菱UFJ銀行");
    struct Case {
        const char* file;
        const StatementSource* definition;
        int encoding;
        std::u16string_view account;
        size_t lines;
    } cases[] = {
        {"booking.csv", &bank, EncodingUtf8, u"メインの金融機関", 5},
        {"mufg.csv", &mufg, EncodingAnsi, u"メインの金融機関", 2},
        {"bank.ofx", nullptr, EncodingAnsi, u"メインの金融機関", 4},
        {"card.ofx", nullptr, EncodingAnsi, u"クレジットカード", 0},
        {"emoney.csv", nullptr, EncodingAnsi, u"現金支払", 0},
    };
    // Each case gets its own messages and its own book, so one file's entries never count as
    // already booked for another file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ScriptedMessages messages;
        Book b;
        std::vector<BankData> first;
        const BookingResult once =
            b.import(sample(c.file), c.definition, c.encoding, b.account(c.account), &first);
        size_t ready = 0;
        for (const BankData& line : first)
            ready += line.state == LineDone ? 1 : 0;
        // The done lines counted above must match the booked list exactly: a line counts as done
        // only if it was booked.
        ASSERT_GT(once.booked.size(), 0u);
        EXPECT_EQ(once.booked.size(), ready) << "every booked line is done";
        // A count of 0 in the table leaves the number unchecked. Those files only need to book
        // something.
        if (c.lines) {
            EXPECT_EQ(once.booked.size(), c.lines);
        }
        EXPECT_EQ(messages.last(), u"データを取り込みました。");
        const size_t entries = b.entryCount();

        // The commit wrote the entries: a reopened book knows them.
        ASSERT_TRUE(b.reopen());
        EXPECT_EQ(b.entryCount(), entries);
        // Cleared so the second import's silence can be checked: with nothing booked, nothing is
        // saved and nothing is said.
        messages.clear();
        std::vector<BankData> second;
        const BookingResult twice =
            b.import(sample(c.file), c.definition, c.encoding, b.account(c.account), &second);
        EXPECT_TRUE(twice.booked.empty());
        EXPECT_EQ(b.entryCount(), entries);
        EXPECT_TRUE(messages.empty()) << "nothing booked, nothing saved";
        // Compared by index, which relies on the same file reading back in the same order. Lines
        // that were not done the first time are not checked.
        for (size_t i = 0; i < second.size(); ++i)
            if (first[i].state == LineDone) {
                EXPECT_EQ(second[i].state, LineDone) << "line " << i;
            }
    }
}

// The five lines of booking.csv on a fresh bank make 250,000 + 50,000 + 500 − 8,000 − 10,000 =
// 282,500 by 2025-05-01.
TEST_F(StatementBooking, EntriesCarryTheImportCodeTransactionNumberAndDescription) {
    const StatementSource bank = testBank();
    StatementOpen opened = openStatementFile(sample("booking.csv"), &bank, EncodingUtf8);
    prepareStatementLines(book, opened.read.lines, this->bank);
    // The flag is false because booking.csv reads as a bank CSV, not an emoney history.
    const BookingResult r = bookStatementLines(book, opened.read.lines, this->bank, false);
    ASSERT_EQ(r.booked.size(), 5u);
    const EntryFields f = fieldsOf(r.booked[1].entry);
    EXPECT_EQ(f.date.dateKey(), day(2025, 4, 25).dateKey());
    EXPECT_EQ(f.goods, kIdIncome) << "money in without a rule or a goods of its name";
    EXPECT_EQ(f.account, this->bank->slot);
    EXPECT_EQ(f.amount, 250000);
    EXPECT_EQ(f.quantity, 1);
    EXPECT_EQ(f.kindCode, kCodeStatement);
    // For the salary line the file's balance column shows 342,000, and that value is stored as the
    // statement number.
    EXPECT_EQ(f.statementNumber, 342000) << "the balance after the line";
    EXPECT_EQ(memoOf(r.booked[1].entry), u"キュウヨ");
    // Money going out with no rule and no goods of its name lands on 41000400.
    EXPECT_EQ(fieldsOf(r.booked[0].entry).goods, 41000400) << "money out falls back to その他";
    EXPECT_EQ(accountBalance(book, this->bank->value, day(2025, 5, 1)), 250000 + 50000 + 500 - 8000 - 10000);
}

TEST_F(StatementBooking, EmoneyHistoriesAreBookedOldestFirst) {
    StatementOpen opened = openStatementFile(sample("emoney.csv"), nullptr, EncodingAnsi);
    ASSERT_EQ(opened.read.format, StatementFormat::Emoney);
    prepareStatementLines(book, opened.read.lines, cash);
    const BookingResult r = bookStatementLines(book, opened.read.lines, cash, true);
    // At least two entries are required, so the loop below compares at least one pair.
    ASSERT_GE(r.booked.size(), 2u);
    for (size_t i = 1; i < r.booked.size(); ++i) {
        // `line` is the index in the read lines. Descending indexes with non-decreasing dates show
        // that the file lists its newest line first.
        EXPECT_GT(r.booked[i - 1].line, r.booked[i].line) << "from the last line up";
        EXPECT_LE(fieldsOf(r.booked[i - 1].entry).date.dateKey(), fieldsOf(r.booked[i].entry).date.dateKey());
    }
}

TEST(StatementBookingFiles, MoneyBetweenTheTargetAndTheAccountOfASavingsGoods) {
    // A rule books the テイキ lines under the savings account's goods, ヘンキン under a spending goods.
    struct Case {
        std::u16string_view description;
        bool transfer;
        bool onSavingsAccount; // the entry's account
        int32_t amount;        // as stored
        double bankChange, savingsChange;
    } cases[] = {
        {u"テイキカイヤク", true, true, 50000, 50000, -50000},
        {u"テイキツミタテ", false, false, 10000, -10000, 10000},
        {u"ヘンキン", false, false, -500, 500, 0},
    };
    ScriptedMessages messages;
    Book b;
    RecordTag* bank = b.account(u"メインの金融機関");
    // A second account of the savings kind. Its `value` serves as the goods that moves money into
    // it.
    RecordTag* savings = b.book.createAccount(u"定期預金口座", kKindSavingsAccount);
    ASSERT_TRUE(bank && savings);
    // No direction is given, so テイキ matches both ways. ヘンキン only matches money coming in.
    ASSERT_TRUE(addConversionRule(b.book, textRule(u"テイキ", savings->value)));
    ASSERT_TRUE(addConversionRule(b.book, textRule(u"ヘンキン", 44000006, DirectionIn)));
    const StatementSource definition = testBank();
    std::vector<BankData> lines;
    const BookingResult r = b.import(sample("booking.csv"), &definition, EncodingUtf8, bank, &lines);
    ASSERT_EQ(r.booked.size(), 5u);

    // Each description is found among the booked lines by its text. The last match wins.
    for (const Case& c : cases) {
        SCOPED_TRACE(MString(c.description).toUtf8());
        const BookedLine* booked = nullptr;
        for (const BookedLine& l : r.booked)
            if (lines[l.line].description == c.description) booked = &l;
        ASSERT_TRUE(booked);
        const EntryFields f = readEntry(b.book.record(booked->entry));
        // Money coming back from savings (テイキカイヤク) is booked as a transfer. Its entry stands on
        // the savings account with the bank as goods, so the bank gains 50,000 and savings loses
        // 50,000.
        EXPECT_EQ(booked->transfer, c.transfer);
        EXPECT_EQ(f.account, c.onSavingsAccount ? savings->slot : bank->slot);
        // Lines that are not transfers keep the goods chosen for them. テイキツミタテ uses the savings
        // goods, so 10,000 leaves the bank and reaches savings.
        EXPECT_EQ(f.goods, c.transfer ? bank->value : lines[booked->line].goods);
        EXPECT_EQ(f.amount, c.amount);
        const MDate date = f.date;
        // The balance one day after the line's date minus the balance on that date gives the
        // change at that date for each account.
        EXPECT_EQ(accountBalance(b.book, bank->value, date.addDays(1)) -
                      accountBalance(b.book, bank->value, date),
                  c.bankChange);
        EXPECT_EQ(accountBalance(b.book, savings->value, date.addDays(1)) -
                      accountBalance(b.book, savings->value, date),
                  c.savingsChange);
    }
    // The transfer is found again as booked, though it stands on the other account.
    ASSERT_TRUE(b.reopen());
    // The bank is looked up again because reopen rebuilt the ledger's records.
    std::vector<BankData> again;
    EXPECT_TRUE(
        b.import(sample("booking.csv"), &definition, EncodingUtf8, b.account(u"メインの金融機関"), &again)
            .booked.empty());
}

TEST(StatementBookingFiles, ALineSettlesTheAutomaticEntryOfItsDayInsteadOfAddingOne) {
    // The デンキダイ line (8,000 on 2025-04-10) under 雑費 through a rule.
    struct Case {
        const char* name;
        bool settles;     // the rule allows settling
        int32_t amount;   // of the automatic entry
        int32_t quantity; // negative: rough
        bool onTarget;    // on the target account (else on cash)
        int dayOffset;    // from the line's day
        bool settled;
    } cases[] = {
        {"rough becomes fixed", true, 0, -1, true, 0, true},
        {"equal amount", true, 8000, 1, true, 0, true},
        {"other amount", true, 7500, 1, true, 0, false},
        {"other account", true, 8000, 1, false, 0, false},
        {"rule without settling", false, 8000, 1, true, 0, false},
        {"other day", true, 8000, 1, true, 1, false},
    };
    const StatementSource definition = testBank();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMessages messages;
        // A fresh book for each case, so an automatic entry made for one case can never be settled
        // by another.
        Book b;
        RecordTag* bank = b.account(u"メインの金融機関");
        ASSERT_TRUE(addConversionRule(b.book, textRule(u"デンキ", 44000006, DirectionOut, c.settles)));
        EntryFields a;
        // A dayOffset of 1 moves the automatic entry to 2025-04-11. A matching amount and account
        // are then not enough.
        a.date = day(2025, 4, 10 + c.dayOffset);
        a.goods = 44000006;
        a.account = c.onTarget ? bank->slot : b.account(u"現金支払")->slot;
        a.amount = c.amount;
        a.quantity = c.quantity;
        a.kindCode = kCodeAutomatic;
        // A null tag makes storeEntry add a new entry. Its kind code marks it as automatic.
        RecordTag* automatic = storeEntry(b.book, nullptr, a, u"電気");
        ASSERT_TRUE(automatic);
        const size_t before = b.entryCount();

        std::vector<BankData> lines;
        const BookingResult r = b.import(sample("booking.csv"), &definition, EncodingUtf8, bank, &lines);
        ASSERT_EQ(r.booked.size(), 5u);
        // settleGoods follows the rule alone, whether or not any entry is actually settled.
        EXPECT_EQ(lines[0].settleGoods, c.settles ? 44000006 : 0);
        EXPECT_EQ(r.booked[0].settled, c.settled);
        // When an entry is settled, the line reuses the automatic entry, so only four of the five
        // lines add entries.
        EXPECT_EQ(b.entryCount(), before + (c.settled ? 4 : 5));
        const EntryFields f = readEntry(b.book.record(automatic));
        if (c.settled) {
            EXPECT_EQ(r.booked[0].entry, automatic);
            EXPECT_EQ(f.kindCode, kCodeStatement);
            EXPECT_EQ(f.amount, 8000);
            EXPECT_EQ(f.quantity, 1);
            // 92,000 is the balance column of the デンキダイ line. The memo keeps the automatic entry's
            // text and adds the line's description after a 、.
            EXPECT_EQ(f.statementNumber, 92000);
            EXPECT_EQ(b.book.text(f.memo), u"電気、デンキダイ");
            EXPECT_EQ(automatic->value, 8000) << "the tag follows";
        } else {
            EXPECT_EQ(f.kindCode, kCodeAutomatic);
            EXPECT_EQ(f.amount, c.amount);
            EXPECT_EQ(f.quantity, c.quantity);
            EXPECT_EQ(readEntry(b.book.record(r.booked[0].entry)).amount, 8000);
        }
        // Settled or not, the line is recognised the next time.
        std::vector<BankData> again;
        EXPECT_TRUE(b.import(sample("booking.csv"), &definition, EncodingUtf8, bank, &again).booked.empty());
    }
}

// Rules are tried first, in the order they were added. A rule whose goods is not in the tree, such
// as ビール's 49999999, is passed over. Next comes a goods of the line's name, but only when its side
// (spending or income) agrees with the direction. Last comes the fallback: 41000400 for money out,
// kIdIncome for money in.
TEST_F(StatementBooking, GoodsAreChosenByRulesThenByNameThenByDirection) {
    ASSERT_TRUE(addConversionRule(book, [] {
        ConversionRule r;
        r.byAmount = true;
        r.amount = 1234;
        r.goods = 44000004;
        r.directions = DirectionOut;
        return r;
    }()));
    ASSERT_TRUE(addConversionRule(book, textRule(u"パン屋", 44000001, DirectionIn)));
    ASSERT_TRUE(addConversionRule(book, textRule(u"ビール", 49999999)));
    ASSERT_TRUE(addConversionRule(book, textRule(u"デンキ", 44000006, DirectionOut, true)));
    struct Case {
        std::u16string_view description;
        int direction;
        int32_t amount;
        int state;
        int32_t goods; // given before
        int32_t chosen, settle;
    } cases[] = {
        {u"何か", DirectionOut, 1234, LineReady, 0, 44000004, 0},      // amount rule
        {u"何か", DirectionIn, 1234, LineReady, 0, kIdIncome, 0},      // not in its directions
        {u"パン屋さん", DirectionIn, 500, LineReady, 0, 44000001, 0},  // text found inside
        {u"パン屋さん", DirectionOut, 500, LineReady, 0, 41000400, 0}, // その他
        {u"ビール", DirectionOut, 300, LineReady, 0, 44000005, 0},     // missing goods passed over
        {u"給与", DirectionIn, 100, LineReady, 0, 44000001, 0},        // by name
        {u"給与", DirectionOut, 100, LineReady, 0, 41000400, 0},       // income name, money out
        {u"パン", DirectionIn, 100, LineReady, 0, kIdIncome, 0},       // spending name, money in
        {u"デンキ代", DirectionOut, 8000, LineReady, 0, 44000006, 44000006},
        {u"ランチ", DirectionOut, 100, LineNotBookable, 44000004, 0, 0},  // never booked: no goods
        {u"ランチ", DirectionOut, 100, LineReady, 44000002, 44000002, 0}, // already chosen
    };
    std::vector<BankData> lines;
    for (const Case& c : cases) {
        BankData line;
        line.description = c.description;
        line.direction = c.direction;
        line.amount = c.amount;
        line.state = c.state;
        line.goods = c.goods;
        lines.push_back(line);
    }
    // Works in place over the whole vector. Results are read back by index against the table.
    chooseGoods(book, lines);
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].goods, cases[i].chosen);
        EXPECT_EQ(lines[i].settleGoods, cases[i].settle);
    }
}

TEST_F(StatementBooking, FilesOpenByTheirExtension) {
    namespace fs = std::filesystem;
    // Copies with other extensions show that the extension picks the reader. bank.TXT still opens
    // as OFX, the emoney history opens under a CSV definition, and a PDF is refused.
    const fs::path dir = place.dir.path();
    fs::copy_file(sample("bank.ofx").toUtf8(), dir / "bank.TXT");
    fs::copy_file(sample("emoney.csv").toUtf8(), dir / "history.csv");
    fs::copy_file(sample("booking.csv").toUtf8(), dir / "statement.pdf");
    const StatementSource bankCsv = testBank();
    StatementSource ofxDefinition = testBank();
    // A definition that says OFX cannot read a .csv file. The open asks for a file type instead.
    ofxDefinition.fileType = kSourceFileOfx;
    struct Case {
        fs::path file;
        const StatementSource* definition;
        StatementOpenOutcome outcome;
        StatementFormat format;
        // Every case reads as UTF-8 except the emoney history, which is opened with EncodingAnsi.
        int encoding = EncodingUtf8;
    } cases[] = {
        {dir / "bank.TXT", nullptr, StatementOpenOutcome::Read, StatementFormat::Ofx},
        {sample("bank.ofx").toUtf8(), &bankCsv, StatementOpenOutcome::Read, StatementFormat::Ofx},
        {dir / "history.csv", &bankCsv, StatementOpenOutcome::Read, StatementFormat::Emoney, EncodingAnsi},
        {sample("booking.csv").toUtf8(), &bankCsv, StatementOpenOutcome::Read, StatementFormat::BankCsv},
        {sample("booking.csv").toUtf8(), nullptr, StatementOpenOutcome::NeedsFileType, StatementFormat::Ofx},
        {sample("booking.csv").toUtf8(), &ofxDefinition, StatementOpenOutcome::NeedsFileType,
         StatementFormat::Ofx},
        {dir / "statement.pdf", &bankCsv, StatementOpenOutcome::UnknownExtension, StatementFormat::Ofx},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        const StatementOpen opened =
            openStatementFile(MString::fromUtf8(c.file.string()), c.definition, c.encoding);
        EXPECT_EQ(opened.outcome, c.outcome);
        // The format is only checked when the file was read. Any other outcome must bring back no
        // lines.
        if (c.outcome == StatementOpenOutcome::Read) {
            EXPECT_EQ(opened.read.format, c.format);
            EXPECT_FALSE(opened.read.lines.empty());
            EXPECT_TRUE(opened.message.empty());
        } else {
            EXPECT_TRUE(opened.read.lines.empty());
        }
    }
    // An unknown extension is named in the message. It is given without the dot and in the case
    // the file had.
    EXPECT_EQ(
        openStatementFile(MString::fromUtf8((dir / "statement.pdf").string()), nullptr, EncodingUtf8).message,
        u"拡張子：pdf\nファイルを開くことができません。\n\nOFX形式またはCSV形式以外のファイルは開けません。");
    // A CSV with no definition gets a message asking the user to choose the file type.
    EXPECT_EQ(
        openStatementFile(sample("booking.csv"), nullptr, EncodingUtf8).message,
        u"CSVファイルを取り込もうとしていますが、\n金融機関が不明です。\n\nファイル形式を選択してください。");
}

TEST_F(StatementBooking, ACopyOfTheFileIsKeptBesideTheBookUnderAFreeName) {
    namespace fs = std::filesystem;
    const fs::path folder = place.dir.path() / "csvFile";
    fs::copy_file(sample("booking.csv").toUtf8(), place.dir.path() / "明細.csv");
    const MString original = MString::fromUtf8((place.dir.path() / "明細.csv").string());

    // Copies go into csvFile beside the book, with the extension written in capitals. The first
    // copy is 明細.CSV and the second is 明細(1).CSV.
    const MString first = keepStatementCopy(place.book(), original);
    const MString second = keepStatementCopy(place.book(), original);
    EXPECT_EQ(fs::path(first.toUtf8()), folder / "明細.CSV");
    EXPECT_EQ(fs::path(second.toUtf8()), folder / "明細(1).CSV");
    EXPECT_EQ(fileBytes(second.toUtf8()), fileBytes(original.toUtf8()));
    // A file in the folder already is the kept copy.
    EXPECT_EQ(keepStatementCopy(place.book(), second), second);
    // Passing a file already in the folder copied nothing, so only the two earlier copies are
    // there.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
    // An existing file is never overwritten.
    std::ofstream(folder / "明細(2).CSV") << "mine";
    // 明細(2).CSV is taken by a file made by hand, so the next free name is 明細(3).CSV. The hand-made
    // file keeps its bytes.
    EXPECT_EQ(fs::path(keepStatementCopy(place.book(), original).toUtf8()), folder / "明細(3).CSV");
    EXPECT_EQ(fileBytes(folder / "明細(2).CSV"), "mine");
    // A source that does not exist gives an empty name.
    EXPECT_TRUE(
        keepStatementCopy(place.book(), MString::fromUtf8((place.dir.path() / "missing.csv").string()))
            .empty());
}

TEST_F(StatementBooking, AStatementThatDidNotReadLeavesTheBookAlone) {
    const StatementSource mufg = predefined(u"三菱UFJ銀行");
    const size_t before = entriesOf(kIdIncome).size();
    for (const char* file : {"bad-everything.csv", "bad-dates.csv", "truncated.ofx", "usd.ofx"}) {
        SCOPED_TRACE(file);
        StatementOpen opened = openStatementFile(sample(file), &mufg, EncodingAnsi);
        // Each of these files reads with an error, though some lines may still come back.
        EXPECT_NE(opened.read.error, StatementOk);
        prepareStatementLines(book, opened.read.lines, bank);
        // Preparing must not give a goods to a line that can never be booked.
        for (const BankData& line : opened.read.lines)
            if (line.state == LineNotBookable) {
                EXPECT_EQ(line.goods, 0);
            }
        // Cleared so that booking is seen to say nothing, neither a question nor a confirmation.
        messages.clear();
        const BookingResult r = bookStatementLines(book, opened.read.lines, bank, false);
        EXPECT_TRUE(r.booked.empty());
        EXPECT_TRUE(messages.empty());
    }
    EXPECT_EQ(entriesOf(kIdIncome).size(), before);
    // Either the book has no entry at all, or its first entry is not a dated statement entry.
    EXPECT_FALSE(book.firstEntry() && isDatedEntry(*book.firstEntry()) &&
                 entryKindCode(book.record(book.firstEntry())) == kCodeStatement);
}

TEST_F(StatementBooking, TheQuestionNamesSourceAndAccountAndNoBooksNothing) {
    const StatementSource definition = testBank();
    StatementOpen opened = openStatementFile(sample("booking.csv"), &definition, EncodingUtf8);
    prepareStatementLines(book, opened.read.lines, bank);
    const MString label = statementSourceLabel(&definition, opened.read.format);
    // Passing a label makes the booking ask first. With no answer scripted, the question counts as
    // a refusal and nothing is booked.
    const BookingResult no = bookStatementLines(book, opened.read.lines, bank, false, &label);
    EXPECT_TRUE(no.refused);
    EXPECT_TRUE(no.booked.empty());
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text,
              u"テスト銀行(CSV)形式のデータを\n「メインの金融機関」口座に取り込みます。\nよろしいですか？");
    EXPECT_EQ(statementSourceLabel(nullptr, StatementFormat::Emoney), u"電子マネーの履歴");

    // With answer 1 scripted, the same question is accepted and all five lines are booked.
    messages.answer(1);
    EXPECT_EQ(bookStatementLines(book, opened.read.lines, bank, false, &label).booked.size(), 5u);
    // A null target account is refused even though no question is asked.
    EXPECT_TRUE(bookStatementLines(book, opened.read.lines, nullptr, false).refused);
}

TEST_F(StatementBooking, CardLinesKeepTheRepaymentUpToDate) {
    // The card is set up so that a purchase on 2025-04-10 is repaid on 2025-05-27.
    setCard(0, 1, 27, 0);
    std::vector<BankData> lines(1);
    lines[0].state = LineReady;
    lines[0].date = day(2025, 4, 10);
    lines[0].direction = DirectionOut;
    lines[0].amount = 3000;
    lines[0].transactionNumber = 77;
    lines[0].description = u"ランチ";
    prepareStatementLines(book, lines, card);
    ASSERT_EQ(bookStatementLines(book, lines, card, false).booked.size(), 1u);
    // Repayments are the entries whose goods is the card's own value. The guard reads 0 when the
    // card's record is missing.
    const std::vector<RecordTag*> repayments = entriesOf(book.record(card) ? card->value : 0);
    ASSERT_EQ(repayments.size(), 1u);
    // One purchase of 3,000 gives exactly one repayment of the same 3,000. Booking a statement
    // line keeps it up to date just as a typed entry would.
    EXPECT_EQ(fieldsOf(repayments[0]).amount, 3000);
    EXPECT_EQ(fieldsOf(repayments[0]).date.dateKey(), day(2025, 5, 27).dateKey());
}

} // namespace
} // namespace tavimo
