// The statement readers on small sample files: OFX, bank CSV through each predefined definition,
// and e-money histories; their faults end in the codes and texts the import dialog shows.
#include "statements/BankCsvReader.h"
#include "statements/EmoneyReader.h"
#include "statements/OfxReader.h"
#include "statements/StatementErrors.h"
#include "statements/StatementSource.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace tavimo {
namespace {

// Builds the path of a sample under TAVIMO_TEST_DATA/statements. No check is made that the file
// exists, so the missing-file cases get a path that the readers themselves must reject.
MString sample(const std::string& name) {
    return MString::fromUtf8(std::string(TAVIMO_TEST_DATA) + "/statements/" + name);
}

// Converts to UTF-8 so that texts are compared as std::string, and a failure prints the text
// rather than an MString object.
std::string utf8(const MString& text) {
    return text.toUtf8();
}

// One expected statement line. The member order matches the brace initializers in the tables:
// date, direction, amount, transaction number, balance flag, description, then an optional state.
struct Expected {
    int year, month, day;
    int direction;
    int32_t amount;
    int32_t number; // transaction number
    bool hasBalance;
    std::u16string description;
    // Defaults to LineReady, so only the lines that cannot be booked need to name a state in the
    // tables.
    int state = LineReady;
};

// Compares the read lines with the expected table, field by field. The size check uses ASSERT so
// the loop never indexes past either vector. A mismatch leaves only this helper; the calling test
// goes on to its next case.
void expectLines(const std::vector<BankData>& lines, const std::vector<Expected>& expected,
                 const std::string& what) {
    ASSERT_EQ(lines.size(), expected.size()) << what;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Labels every failure inside this loop with the sample and the line index, because one
        // loop checks many lines.
        SCOPED_TRACE(what + " line " + std::to_string(i));
        const BankData& line = lines[i];
        const Expected& e = expected[i];
        EXPECT_EQ(line.date, MDate::make(e.year, e.month, e.day));
        EXPECT_EQ(line.direction, e.direction);
        EXPECT_EQ(line.amount, e.amount);
        EXPECT_EQ(line.transactionNumber, e.number);
        EXPECT_EQ(line.hasBalance, e.hasBalance);
        EXPECT_EQ(utf8(line.description), utf8(MString(e.description)));
        EXPECT_EQ(line.state, e.state);
        // Each expected line here has goods 0, so any reader that fills goods fails this check.
        EXPECT_EQ(line.goods, 0);
    }
}

// A linear search by exact name. When the name is missing, it records a failure instead of
// aborting. It then returns a static default-built source, which outlives the call, so the caller
// still holds a valid reference.
const StatementSource& predefinedNamed(std::u16string_view name) {
    for (const StatementSource& s : predefinedStatementSources())
        if (s.name == name) return s;
    ADD_FAILURE() << "no predefined definition " << utf8(MString(name));
    static const StatementSource none;
    return none;
}

// Short aliases that keep the expectation tables narrow.
constexpr int Out = DirectionOut;
constexpr int In = DirectionIn;

// ---- bank CSV ----

TEST(BankCsvReader, ReadsTheSampleOfEveryPredefinedDefinition) {
    // One sample per predefined definition. The encoding member is what the user picked in the
    // dialog, and the file's own byte-order mark may override it.
    struct Case {
        std::u16string bank;
        std::string file;
        int encoding;
        std::vector<Expected> lines;
    };
    const std::vector<Case> cases = {
        {u"ゆうちょ銀行",
         "yucho.csv",
         EncodingAnsi,
         {{2025, 3, 3, Out, 3000, 120000, true, u"カード ＡＴＭ"},
          {2025, 3, 10, In, 250000, 370000, true, u"振込 タビモ商事"}}},
        {u"三菱UFJ銀行",
         "mufg.csv",
         EncodingAnsi,
         {{2025, 3, 3, Out, 5000, 95000, true, u"ｾﾌﾞﾝ ATM"},
          {2025, 3, 25, In, 280000, 375000, true, u"タビモ商事"}}},
        {u"三井住友銀行",
         "smbc.csv",
         EncodingAnsi,
         {{2025, 3, 5, Out, 12000, 88000, true, u"ｶｰﾄﾞ"}, {2025, 3, 25, In, 300000, 388000, true, u"ｷﾕｳﾖ"}}},
        // No balance column: the amount stands in as the transaction number.
        {u"みずほ銀行",
         "mizuho.csv",
         EncodingAnsi,
         {{2025, 3, 4, Out, 3000, 3000, false, u"カード"},
          {2025, 3, 25, In, 250000, 250000, false, u"振込　タビモ"}}},
        // One signed column ("-1,500" is money out); the byte-order mark wins over the choice.
        {u"楽天銀行",
         "rakuten.csv",
         EncodingAnsi,
         {{2025, 3, 1, Out, 1500, 98500, true, u"デビット　タビモ書店"},
          {2025, 3, 25, In, 200000, 298500, true, u"給与　タビモ商事"}}},
        // Year, month and day in three columns; UTF-8 without a mark, as chosen.
        {u"PayPay銀行",
         "paypay.csv",
         EncodingUtf8,
         {{2025, 3, 2, Out, 2980, 47020, true, u"Vデビット　ｱﾏｿﾞﾝ"},
          {2025, 3, 25, In, 200000, 247020, true, u"振込　ﾀﾋﾞﾓ"}}},
        {u"住信SBIネット銀行",
         "sbi.csv",
         EncodingAnsi,
         {{2025, 3, 6, Out, 1200, 78800, true, u"デビット コンビニ"},
          {2025, 3, 25, In, 200000, 278800, true, u"振込＊タビモ"}}},
        {u"ソニー銀行",
         "sony.csv",
         EncodingAnsi,
         {{2025, 3, 7, In, 150000, 250000, true, u"振込 ﾀﾋﾞﾓｼﾖｳｼﾞ"},
          {2025, 3, 8, Out, 10000, 240000, true, u"カード ATM"}}},
        {u"新生銀行",
         "shinsei.csv",
         EncodingAnsi,
         {{2025, 3, 9, In, 50000, 150000, true, u"振込 A001"},
          {2025, 3, 11, Out, 8000, 142000, true, u"カード A002"}}},
        // A card: payments only; a negative payment is a refund.
        {u"楽天カード",
         "rakutencard.csv",
         EncodingAnsi,
         {{2025, 2, 10, Out, 4320, 4320, false, u"ｽｰﾊﾟｰﾀﾋﾞﾓ"},
          {2025, 2, 12, In, 980, 980, false, u"ｽｰﾊﾟｰﾀﾋﾞﾓ 返品"}}},
    };
    // Ties the table to the predefined list, so a definition added without a sample case fails
    // here.
    ASSERT_EQ(cases.size(), predefinedStatementSources().size());
    for (const Case& c : cases) {
        // The definition is looked up by its display name, so renaming a definition breaks this
        // lookup.
        const StatementRead read = readBankCsv(sample(c.file), predefinedNamed(c.bank), c.encoding);
        EXPECT_EQ(read.error, StatementOk) << c.file;
        EXPECT_EQ(read.format, StatementFormat::BankCsv);
        expectLines(read.lines, c.lines, c.file);
    }
}

TEST(BankCsvReader, FaultsOfEveryLineMakeTheErrorOneGoodLineClearsIt) {
    // The shared end of the format-fault messages. Each expected message is a prefix naming the
    // faulty fields, followed by this tail.
    const std::u16string tail = u"データを正しく変換できませんでした。\n\nインポートしようとしたファイルが\n"
                                u"選択した金融機関のデータか確認"
                                u"してください。\n";
    struct Case {
        std::string file;
        int error;
        std::u16string message;
        // The error value expected on each line. A nonzero value means the line must be
        // LineNotBookable, and zero means LineReady.
        std::vector<int> lineErrors;
    };
    const std::vector<Case> cases = {
        // Not a date, before 2000, month 13, no day.
        {"bad-dates.csv", 1, u"日付" + tail, {1, 1, 1, 1}},
        {"bad-dates-and-amounts.csv", 3, u"日付・入出金" + tail, {3, 3}},
        {"bad-everything.csv", 7, u"日付・入出金・内容・摘要" + tail, {7, 7}},
        {"one-good-line.csv", 0, u"", {1, 0}},
        {"missing.csv", 8, u"ファイルの読込ができませんでした。", {}},
        {"utf16be.csv", 8, u"ファイルの読込ができませんでした。", {}},
    };
    const StatementSource& mufg = predefinedNamed(u"三菱UFJ銀行");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Called without an encoding, so the reader's default encoding applies.
        const StatementRead read = readBankCsv(sample(c.file), mufg);
        EXPECT_EQ(read.error, c.error);
        EXPECT_EQ(utf8(statementErrorMessage(read)), utf8(MString(c.message)));
        // Stops the test on a count mismatch, because the inner loop indexes both vectors.
        ASSERT_EQ(read.lines.size(), c.lineErrors.size());
        for (size_t i = 0; i < read.lines.size(); ++i) {
            EXPECT_EQ(read.lines[i].errors, c.lineErrors[i]) << i;
            EXPECT_EQ(read.lines[i].state, c.lineErrors[i] ? LineNotBookable : LineReady) << i;
        }
    }

    // Reads the file again to check a faulty line's fields. The date text is kept as written and
    // the date is null, but the amount 5000 is still parsed.
    const StatementRead bad = readBankCsv(sample("bad-dates.csv"), mufg);
    ASSERT_EQ(bad.lines.size(), 4u);
    EXPECT_EQ(utf8(bad.lines[0].dateText), "不明") << "shown as written";
    EXPECT_TRUE(bad.lines[0].date.isNull());
    EXPECT_EQ(bad.lines[0].amount, 5000) << "the other fields are still read";

    const StatementRead mixed = readBankCsv(sample("one-good-line.csv"), mufg);
    ASSERT_EQ(mixed.lines.size(), 2u);
    // With no balance column, the number falls back to the amount, so both are 1000.
    expectLines({mixed.lines[1]}, {{2025, 3, 4, Out, 1000, 1000, false, u"出金"}},
                "no description, no balance");
}

TEST(BankCsvReader, HeaderIndexAndColumnsComeFromTheDefinition) {
    test::TempDir dir;
    const auto path = dir.file("plain.csv");
    // Binary mode keeps the CRLF endings exactly as written. The file holds two data lines, an
    // empty line and a line of only commas, and the reader is expected to drop both of those.
    std::ofstream(path, std::ios::binary)
        << "2025/03/01\t-700\tpaid\r\n\r\n,,\r\n2025/03/02\t700\treceived\r\n";
    StatementSource s; // made in the dialog: no header line
    s.dateColumn = 0;
    s.inColumn = 1;
    // In and out share column 1, so the sign decides the direction. For example, -700 reads as Out
    // 700 and 700 as In 700.
    s.outColumn = 1;
    s.descriptionColumn = 2;
    const StatementRead read = readBankCsv(MString::fromUtf8(path.string()), s);
    EXPECT_EQ(read.error, 0);
    expectLines(read.lines,
                {{2025, 3, 1, Out, 700, 700, false, u"paid"}, {2025, 3, 2, In, 700, 700, false, u"received"}},
                "tab-separated, empty lines skipped");

    s.headerLine = 0;
    EXPECT_EQ(readBankCsv(MString::fromUtf8(path.string()), s).lines.size(), 1u);
}

// ---- OFX ----

TEST(OfxReader, ReadsABankStatementWithCommentsAndEmptyElements) {
    // Prints the error message when the read fails, to show why.
    const StatementRead read = readOfx(sample("bank.ofx"));
    EXPECT_EQ(read.error, StatementOk) << utf8(statementErrorMessage(read));
    // Built from the statement's account elements. The leading spaces and field separators must
    // match exactly.
    EXPECT_EQ(utf8(read.sourceText), "  金融機関名:タビモ銀行   口座番号：1234567   種別:[通帳明細]");
    expectLines(read.lines,
                {
                    // The last nine digits of the transaction id; a comment inside a text is left out.
                    {2025, 3, 3, Out, 5000, 12345, false, u"ＡＴＭ出金"},
                    {2025, 3, 25, In, 280000, 77, false, u"給与　タビモ商事"},
                    // A payment is money out; without a name the memo describes it; without an id
                    // the amount is the number.
                    {2025, 3, 27, Out, 3000, 3000, false, u"電気料金 & ガス"},
                    // TRNAMT 0: the amount written after 利用金額.
                    {2025, 3, 28, Out, 1234, 88, false, u"デビット 利用金額 1,234円"},
                    {2025, 3, 29, DirectionUnknown, 0, 89, false, u"不明", LineNotBookable},
                },
                "bank.ofx");
}

TEST(OfxReader, ReadsACardStatementWithClosedLeavesInUtf8) {
    const StatementRead read = readOfx(sample("card.ofx"));
    EXPECT_EQ(read.error, StatementOk) << utf8(statementErrorMessage(read));
    EXPECT_EQ(utf8(read.sourceText), "   口座番号：****-1111   種別:[クレジット明細]");
    // The single card line carries transaction number 1.
    expectLines(read.lines, {{2025, 2, 12, Out, 4320, 1, false, u"スーパータビモ"}}, "card.ofx");
}

// Wraps one transaction in the smallest bank statement used here. Passing an empty currency leaves
// out CURDEF, which gives the "no currency" case.
std::string statementWith(const std::string& transaction, const std::string& currency = "<CURDEF>JPY\n") {
    return "OFXHEADER:100\n\n<OFX>\n<BANKMSGSRSV1>\n<STMTTRNRS>\n<STMTRS>\n" + currency +
           "<BANKTRANLIST>\n<STMTTRN>\n" + transaction +
           "</STMTTRN>\n</BANKTRANLIST>\n</STMTRS>\n</STMTTRNRS>\n</BANKMSGSRSV1>\n</OFX>\n";
}

TEST(OfxReader, FaultsEndInTheirCodesAndTexts) {
    // The common start of the OFX fault messages. The unreadable-date case instead uses the
    // CSV-style date message with no such head.
    const std::u16string head = u"OFXファイルを正しく変換できませんでした。\n\n(原因)\n  ";
    struct Case {
        std::string what;
        std::string bytes; // read from a file of these bytes; a file name in `file` instead
        std::string file;
        int error;
        std::u16string message;
    };
    // Cases with an empty file name are written from bytes to a temporary file. The "empty" case
    // writes zero bytes, and "blank" writes only whitespace; both are expected to give 16.
    const std::vector<Case> cases = {
        {"dollars", "", "usd.ofx", 12, head + u"利用できない通貨(日本円のデータでない)"},
        {"cut off inside a transaction", "", "truncated.ofx", 13,
         head + u"OFXファイルでないか、対応していないOFXファイル\n不正箇所:STMTTRN"},
        {"no file", "", "missing.ofx", 11, head + u"ファイル読込エラー(0B)"},
        {"empty", "", "", 16, head + u"ファイル読込エラー(10)"},
        {"blank", " \r\n\t\r\n", "", 16, head + u"ファイル読込エラー(10)"},
        {"no OFX element", "<HTML>\n<BODY>\n", "", 13,
         head + u"OFXファイルでないか、対応していないOFXファイル"},
        {"end tag of another container",
         "<OFX>\n<BANKMSGSRSV1>\n<STMTTRN>\n<TRNAMT>1\n</BANKTRANLIST>\n</BANKMSGSRSV1>\n</OFX>\n", "", 13,
         head + u"OFXファイルでないか、対応していないOFXファイル\n不正箇所:BANKTRANLIST"},
        {"no currency", statementWith("<DTPOSTED>20250303\n<TRNAMT>-1\n", ""), "", 13,
         head + u"OFXファイルでないか、対応していないOFXファイル"},
        {"no date", statementWith("<TRNAMT>-1\n"), "", 14, head + u"(書式エラー)日付タグがない"},
        {"no amount", statementWith("<DTPOSTED>20250303\n"), "", 15, head + u"(書式エラー)金額タグがない"},
        {"unreadable date", statementWith("<DTPOSTED>2025-99\n<TRNAMT>-1\n"), "", 1,
         u"日付データを正しく変換できませんでした。\n\nインポートしようとしたファイルが\n選択した金融機関のデ"
         u"ータか"
         u"確認してください。\n"},
    };
    // One directory is shared by every case. t.ofx is truncated and rewritten on each pass, so no
    // bytes from an earlier case remain.
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // When file is empty this path points at the sample folder, and it is replaced just below
        // before any read.
        MString path = sample(c.file);
        if (c.file.empty()) {
            std::ofstream(dir.file("t.ofx"), std::ios::binary | std::ios::trunc) << c.bytes;
            path = dir.pathOf("t.ofx");
        }
        const StatementRead read = readOfx(path);
        EXPECT_EQ(read.error, c.error);
        EXPECT_EQ(utf8(statementErrorMessage(read)), utf8(MString(c.message)));
    }

    // Parses the bytes directly, without a file. The faulty line still comes back, with its text
    // kept as written.
    const StatementRead badDate = readOfxBytes(statementWith("<DTPOSTED>2025-99\n<TRNAMT>-1\n"));
    ASSERT_EQ(badDate.lines.size(), 1u);
    EXPECT_EQ(utf8(badDate.lines[0].dateText), "2025-99") << "shown as written";
    EXPECT_EQ(badDate.lines[0].state, LineNotBookable) << "never booked without a date";
}

TEST(OfxReader, FilesOfFourMillionBytesAreNotRead) {
    test::TempDir dir;
    const std::string statement = statementWith("<DTPOSTED>20250303\n<TRNAMT>-1\n");
    // Checks both sides of the limit: one byte under it reads normally, and exactly the limit is
    // rejected with no lines. Growing the statement with trailing spaces after </OFX> changes only
    // the size. This assumes the statement is shorter than kOfxSizeLimit, since resize would
    // otherwise cut it.
    for (size_t size : {kOfxSizeLimit - 1, kOfxSizeLimit}) {
        std::string bytes = statement;
        bytes.resize(size, ' ');
        std::ofstream(dir.file("big.ofx"), std::ios::binary | std::ios::trunc) << bytes;
        const StatementRead read = readOfx(dir.pathOf("big.ofx"));
        EXPECT_EQ(read.error, size < kOfxSizeLimit ? StatementOk : OfxReadFailure) << size;
        EXPECT_EQ(read.lines.size(), size < kOfxSizeLimit ? 1u : 0u);
    }
}

TEST(OfxTree, LeavesContainersEmptyElementsAndComments) {
    OfxTree tree;
    // Text before <OFX>, and the trailing <G> after </OFX>, must stay out of the tree. A comment
    // spanning lines hides <F> completely.
    ASSERT_TRUE(tree.parse("OFXHEADER:100\n<OFX>\n<A>\n<B>one<!-- x -->two\n<C/>\n<D></D>\n<E>3</E>\n"
                           "<!-- <F>hidden\n-->\n</A>\n<B>last\n</OFX>\ntrailing <G>\n"));
    // Prints where parsing stopped if the tree reports a stop.
    EXPECT_FALSE(tree.stopped()) << tree.stoppedAt();
    std::vector<std::string> names;
    // Collects the nodes in document order. B appears twice because the second B lies outside A.
    for (size_t i = 0; i < tree.size(); ++i)
        names.push_back(tree.at(i).name);
    EXPECT_EQ(names, (std::vector<std::string>{"OFX", "A", "B", "C", "D", "E", "B"}));
    const size_t a = tree.find("A");
    // The comment between "one" and "two" is removed and the two texts are joined.
    EXPECT_EQ(tree.text("B", a), "onetwo");
    EXPECT_EQ(tree.text("C", a), "") << "an empty element is a leaf without text";
    EXPECT_TRUE(tree.at(tree.find("C")).leaf);
    EXPECT_FALSE(tree.at(tree.find("D")).leaf) << "a container closed at once";
    EXPECT_EQ(tree.text("E", a), "3");
    EXPECT_EQ(tree.find("F"), OfxTree::npos);
    // text(name, start) searches the subtree of the node at start, and a leaf has none, so it
    // gives nullopt rather than an empty string.
    EXPECT_EQ(tree.text("B", tree.find("C")), std::nullopt) << "a leaf has no subtree";
    EXPECT_EQ(tree.findAll("B").size(), 2u);
    EXPECT_EQ(tree.findAll("B", a).size(), 1u) << "only below A";
}

// ---- e-money ----

TEST(EmoneyReader, ReadsAHistoryNewestFirstWithZeroAmountLines) {
    // Detection must tell the history apart from a bank CSV, using the mufg sample as the negative
    // case.
    ASSERT_TRUE(isEmoneyHistory(sample("emoney.csv")));
    EXPECT_FALSE(isEmoneyHistory(sample("mufg.csv")));
    const StatementRead read = readEmoneyHistory(sample("emoney.csv"));
    EXPECT_EQ(read.error, StatementOk);
    EXPECT_EQ(utf8(read.sourceText), "カードID=JE80F1234567890A,残額=1520");
    // Lines come newest first. A missing amount is worked out from the balance of the older line
    // below. For example, 1750 against 750 below gives In 1000, while 920 against 920 gives 0,
    // which is not bookable.
    expectLines(read.lines,
                {
                    {2025, 3, 10, Out, 230, 1520, true, u"出金"},
                    // No amount: the balance rose from the line below it.
                    {2025, 3, 9, In, 1000, 1750, true, u"入金"},
                    {2025, 3, 9, Out, 170, 750, true, u"(JR東)新宿 → 渋谷"},
                    // No amount and no change of balance: nothing to book.
                    {2025, 3, 8, In, 0, 920, true, u"入金", LineNotBookable},
                    {2025, 3, 8, Out, 200, 920, true, u"(JR東)東京 → (東京メトロ)銀座"},
                    {2025, 3, 7, Out, 210, 1120, true, u"バス、(都営)新宿駅西口"},
                    // The oldest line has nothing below it to compare with.
                    {2025, 3, 6, In, 0, 1330, true, u"入金", LineNotBookable},
                },
                "emoney.csv");
    const auto& trip = read.lines[4].trip;
    EXPECT_EQ(utf8(trip[0]) + "|" + utf8(trip[1]) + "|" + utf8(trip[2]) + "|" + utf8(trip[3]),
              "JR東|東京|東京メトロ|銀座");
}

TEST(EmoneyReader, BalancesAddingUpToZeroAndUnreadableFiles) {
    // The balance fault gets its own code and message, distinct from the date fault.
    const StatementRead zero = readEmoneyHistory(sample("emoney-zero.csv"));
    EXPECT_EQ(zero.error, StatementBalanceError);
    EXPECT_EQ(utf8(statementErrorMessage(zero)), "残高データを正しく変換できませんでした。\n\nインポートしよ"
                                                 "うとしたファイルが\n選択した金融機関のデータ"
                                                 "か確認してください。\n");
    // A missing file and a bank CSV both end in OfxReadFailure with no lines, the same code the
    // OFX reader uses.
    for (const char* file : {"missing.csv", "mufg.csv"}) {
        const StatementRead read = readEmoneyHistory(sample(file));
        EXPECT_EQ(read.error, OfxReadFailure) << file;
        EXPECT_TRUE(read.lines.empty());
    }
}

} // namespace
} // namespace tavimo
