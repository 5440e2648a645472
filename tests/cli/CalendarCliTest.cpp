// tavimo-cli calendar, holidays and event on a new book.
#include "ledger/EventOps.h"
#include "ledger/Ledger.h"
#include "support/ScriptedMessages.h"
#include "tests/ledger/LedgerFixtures.h"
#include "tests/support/CliRunner.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tavimo::test::ledgertest {
namespace {

// Substring test used for every output check below; an empty part would match any text.
bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class CalendarCli : public testing::Test {
protected:
    // Each test starts from a freshly made ledger written at place.book() and closed again before
    // any CLI command runs.
    void SetUp() override {
        Ledger made(place.folders);
        ASSERT_TRUE(made.newLedger(place.book()));
        made.closeLedger(false);
    }
    // Appends --data-folder and --shared-folder, pointing at the fixture's "data" and "shared"
    // subfolders, after the caller's own arguments on every command.
    CliResult run(std::vector<std::string> args) {
        for (const char* folder : {"data", "shared"}) {
            args.push_back(std::string("--") + folder + "-folder");
            args.push_back(place.dir.file(folder).string());
        }
        return runCli(args);
    }
    // Path of the book file handed to each command.
    std::string book() const { return place.dir.file("家計簿.tdb").string(); }

    LedgerPlace place;
    ScriptedMessages messages;
};

TEST_F(CalendarCli, HolidaysOfANewBookAreThoseOfTheJapaneseCalendar) {
    // The holidays command prints one tab-separated line per day off: date, weekday, name and
    // kind. The 2025 list holds national days, substitute days after a holiday on Sunday
    // (2025-02-23 gives 2025-02-24) and year-end days of kind other (1/2, 1/3 and 12/31).
    const std::string expected2025 = "2025-01-01\t水\t元日\tnational\n"
                                     "2025-01-02\t木\t年末年始\tother\n"
                                     "2025-01-03\t金\t年末年始\tother\n"
                                     "2025-01-13\t月\t成人の日\tnational\n"
                                     "2025-02-11\t火\t建国記念の日\tnational\n"
                                     "2025-02-23\t日\t天皇誕生日\tnational\n"
                                     "2025-02-24\t月\t振替休日\tsubstitute\n"
                                     "2025-03-20\t木\t春分の日\tnational\n"
                                     "2025-04-29\t火\t昭和の日\tnational\n"
                                     "2025-05-03\t土\t憲法記念日\tnational\n"
                                     "2025-05-04\t日\tみどりの日\tnational\n"
                                     "2025-05-05\t月\tこどもの日\tnational\n"
                                     "2025-05-06\t火\t振替休日\tsubstitute\n"
                                     "2025-07-21\t月\t海の日\tnational\n"
                                     "2025-08-11\t月\t山の日\tnational\n"
                                     "2025-09-15\t月\t敬老の日\tnational\n"
                                     "2025-09-23\t火\t秋分の日\tnational\n"
                                     "2025-10-13\t月\tスポーツの日\tnational\n"
                                     "2025-11-03\t月\t文化の日\tnational\n"
                                     "2025-11-23\t日\t勤労感謝の日\tnational\n"
                                     "2025-11-24\t月\t振替休日\tsubstitute\n"
                                     "2025-12-31\t水\t年末年始\tother\n";
    // In 2026, 09-22 lies between the holidays of 09-21 and 09-23 and is listed with kind
    // citizens.
    const std::string expected2026 = "2026-01-01\t木\t元日\tnational\n"
                                     "2026-01-02\t金\t年末年始\tother\n"
                                     "2026-01-03\t土\t年末年始\tother\n"
                                     "2026-01-12\t月\t成人の日\tnational\n"
                                     "2026-02-11\t水\t建国記念の日\tnational\n"
                                     "2026-02-23\t月\t天皇誕生日\tnational\n"
                                     "2026-03-20\t金\t春分の日\tnational\n"
                                     "2026-04-29\t水\t昭和の日\tnational\n"
                                     "2026-05-03\t日\t憲法記念日\tnational\n"
                                     "2026-05-04\t月\tみどりの日\tnational\n"
                                     "2026-05-05\t火\tこどもの日\tnational\n"
                                     "2026-05-06\t水\t振替休日\tsubstitute\n"
                                     "2026-07-20\t月\t海の日\tnational\n"
                                     "2026-08-11\t火\t山の日\tnational\n"
                                     "2026-09-21\t月\t敬老の日\tnational\n"
                                     "2026-09-22\t火\t国民の休日\tcitizens\n"
                                     "2026-09-23\t水\t秋分の日\tnational\n"
                                     "2026-10-12\t月\tスポーツの日\tnational\n"
                                     "2026-11-03\t火\t文化の日\tnational\n"
                                     "2026-11-23\t月\t勤労感謝の日\tnational\n"
                                     "2026-12-31\t木\t年末年始\tother\n";
    // The book's bytes are read before any command, so the later comparison can show that listing
    // holidays leaves the file untouched.
    const std::string before = readBytes(book());
    const CliResult y2025 = run({"holidays", book(), "--year", "2025"});
    ASSERT_EQ(y2025.exitCode, 0) << y2025.err;
    EXPECT_EQ(y2025.out, expected2025);
    const CliResult y2026 = run({"holidays", book(), "--year", "2026"});
    ASSERT_EQ(y2026.exitCode, 0) << y2026.err;
    EXPECT_EQ(y2026.out, expected2026);
    // With --json each day is an object whose daysOff array carries name and kind; the check
    // matches one whole line, including its trailing comma.
    const CliResult json = run({"holidays", book(), "--year", "2026", "--json"});
    EXPECT_TRUE(has(json.out, "{\"date\": \"2026-09-22\", \"weekday\": \"火\", \"daysOff\": [{\"name\": "
                              "\"国民の休日\", \"kind\": \"citizens\"}]},\n"))
        << json.out;
    EXPECT_EQ(readBytes(book()), before) << "looking writes nothing";
    // A two-digit year, a non-numeric year and the years 1000 and 4000 are all refused with exit
    // code 2.
    for (const char* year : {"25", "20x5", "1000", "4000"})
        EXPECT_EQ(run({"holidays", book(), "--year", year}).exitCode, 2) << year;
}

TEST_F(CalendarCli, EventsAddedShowInTheCalendarAndGoAgain) {
    // The span is given end first (--date 3/9, --to 3/7), yet the output starts at 2025-03-07 and
    // shows the period as 3/7～3/9, so the two dates are put in order.
    CliResult added = run({"event", "add", book(), "--date", "2025/03/09", "--to", "2025/03/07", "--title",
                           "旅行", "--kind", "11", "--note", "温泉"});
    ASSERT_EQ(added.exitCode, 0) << added.err;
    EXPECT_TRUE(has(added.out, "\t2025-03-07\t旅行(温泉) <期間:3/7(金)～3/9(日)>\n")) << added.out;
    // The slot number is the first tab-separated field of the add output; it is reused below to
    // list and remove the event.
    const std::string slot = added.out.substr(0, added.out.find('\t'));
    // A yearly event dated 1990 with --count-years: in June 2025 its title carries the count 35,
    // which is 2025 − 1990.
    added = run({"event", "add", book(), "--date", "1990/6/10", "--title", "結婚記念日", "--kind", "10",
                 "--every-year", "--count-years"});
    ASSERT_EQ(added.exitCode, 0) << added.err;

    // Calendar rows hold date, weekday, a numeric column, the holiday name, the first event and
    // further columns. 3/8, a middle day of the trip, shows the trip too, and 3/20 shows its
    // holiday with empty event columns.
    const CliResult march = run({"calendar", book(), "--month", "2025-03"});
    ASSERT_EQ(march.exitCode, 0) << march.err;
    EXPECT_TRUE(has(march.out, "2025-03-08\t土\t11\t\t旅行(温泉) <期間:3/7(金)～3/9(日)>\t\t\t\n"))
        << march.out;
    EXPECT_TRUE(has(march.out, "2025-03-20\t木\t7\t春分の日\t\t\t\t\n")) << march.out;
    EXPECT_TRUE(has(march.out, "2025-03-05\t水\t2\t\t\t啓蟄\t\t\n")) << march.out;
    // dayType and colourType are matched as printed; daysOff is an empty array on a day with no
    // holiday.
    const CliResult june = run({"calendar", book(), "--month", "2025-06", "--json"});
    EXPECT_TRUE(has(june.out,
                    "\"date\": \"2025-06-10\", \"weekday\": \"火\", \"dayType\": 1, \"colourType\": 1, "
                    "\"daysOff\": [], \"firstEvent\": \"結婚記念日(35)\""))
        << june.out;

    // A list limited to 3/8 alone still finds the trip, because its span 3/7–3/9 covers that day.
    const CliResult listed = run({"event", "list", book(), "--from", "2025/03/08", "--to", "2025/03/08"});
    EXPECT_TRUE(has(listed.out, slot + "\t11\t休日\t2025-03-07\t2025-03-09\t旅行\t温泉\t0\n")) << listed.out;
    // rm echoes the slot, start date and title of the event it removed.
    const CliResult removed = run({"event", "rm", book(), slot});
    ASSERT_EQ(removed.exitCode, 0) << removed.err;
    EXPECT_EQ(removed.out, "removed " + slot + "\t2025-03-07\t旅行\n");
    EXPECT_FALSE(has(run({"event", "list", book()}).out, "旅行"));
    // This check calls runCli directly, without the folder options that run adds.
    EXPECT_EQ(runCli({"check", book()}).exitCode, 0);
}

TEST_F(CalendarCli, RemovingFromASeriesTakesOneDayOrAll) {
    std::vector<int32_t> slots;
    {
        Ledger b(place.folders);
        ASSERT_EQ(b.open(place.book()), BookFile::Opened);
        ASSERT_TRUE(b.openLedger());
        // Five Wednesdays one week apart: 2025-04-02, 04-09, 04-16, 04-23 and 04-30, each adding 7
        // × i days to the first.
        std::vector<MDate> days;
        for (int i = 0; i < 5; ++i)
            days.push_back(MDate::make(2025, 4, 2).addDays(7 * i));
        // Each plan's slot is kept, and the block closes the ledger before any CLI command touches
        // the book.
        for (RecordTag* plan : createPlanSeries(b, days, u"水泳", kEventPlan))
            slots.push_back(plan->slot);
        b.closeLedger(false);
    }
    ASSERT_EQ(slots.size(), 5u);
    // Counts every occurrence of the title in the full event list; with one line per plan, this
    // equals the number of plans left.
    auto count = [&] {
        const std::string out = run({"event", "list", book()}).out;
        size_t n = 0;
        for (size_t at = out.find("水泳"); at != std::string::npos; at = out.find("水泳", at + 1))
            ++n;
        return n;
    };
    ASSERT_EQ(count(), 5u);
    // Removing one slot without --all-of-series takes only that day: five plans become four.
    EXPECT_EQ(run({"event", "rm", book(), std::to_string(slots[1])}).exitCode, 0);
    EXPECT_EQ(count(), 4u);
    // With --all-of-series, removing any member takes every remaining plan of the series; the four
    // removed plans give four output lines.
    const CliResult all = run({"event", "rm", book(), std::to_string(slots[3]), "--all-of-series"});
    ASSERT_EQ(all.exitCode, 0) << all.err;
    EXPECT_EQ(std::count(all.out.begin(), all.out.end(), '\n'), 4);
    EXPECT_EQ(count(), 0u);
}

TEST_F(CalendarCli, BadInputLeavesTheBookAsItWas) {
    const std::string before = readBytes(book());
    // Each case gives the arguments, the expected exit code and a fragment of stderr. In this
    // table, exit 2 goes with malformed or missing options, and exit 1 goes with requests the book
    // refuses, such as a blank title or a slot holding nothing.
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    } cases[] = {
        {{"event", "add", book(), "--date", "2025/3/7", "--title", "x", "--kind", "7"}, 2, "--kind must be"},
        {{"event", "add", book(), "--date", "2025/3/7", "--title", "x", "--kind", "12", "--every-year"},
         2,
         "--every-year is for"},
        {{"event", "add", book(), "--date", "2025/3/7", "--to", "2025/3/9", "--title", "x", "--kind", "22"},
         2,
         "--to is for plans"},
        {{"event", "add", book(), "--date", "2025/3/7", "--title", " ", "--kind", "12"},
         1,
         "「件名」が空欄です。"},
        {{"event", "add", book(), "--date", "きのう", "--title", "x", "--kind", "12"}, 2, "is not a date"},
        {{"event", "rm", book(), "1"}, 1, "holds no event"},
        {{"event", "rm", book(), "0"}, 2, "is not a slot number"},
        {{"event", "rm", book(), "99999"}, 1, "holds no event"},
        {{"event", "rm", book()}, 2, "give add BOOK"},
        {{"event", "move", book()}, 2, "give add BOOK"},
        {{"calendar", book(), "--month", "2025-13"}, 2, "give --month"},
        {{"calendar", book()}, 2, "give --month"},
        {{"event", "add", place.dir.file("none.tdb").string(), "--date", "2025/3/7", "--title", "x", "--kind",
          "12"},
         1,
         "no such file"},
    };
    // For every case the book's bytes must still equal those read before the loop, so no refused
    // command may write anything.
    for (const Case& c : cases) {
        const CliResult result = run(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.message << ": " << result.err;
        EXPECT_TRUE(has(result.err, c.message)) << result.err;
        EXPECT_EQ(readBytes(book()), before) << c.message;
    }
    // A second note on a day is refused.
    ASSERT_EQ(run({"event", "add", book(), "--date", "2025/3/7", "--title", "日記", "--kind", "22"}).exitCode,
              0);
    // The bytes after the first note become the new baseline, which the refused second note must
    // leave as they are.
    const std::string withNote = readBytes(book());
    const CliResult second =
        run({"event", "add", book(), "--date", "2025/3/7", "--title", "日記", "--kind", "22"});
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_TRUE(has(second.err, "already has a note")) << second.err;
    EXPECT_EQ(readBytes(book()), withNote);
}

} // namespace
} // namespace tavimo::test::ledgertest
