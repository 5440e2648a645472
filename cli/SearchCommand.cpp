// tavimo-cli search: the entries found by the words of the summary page's search field, as the
// search list shows them, with its totals line.
#include "cli/BookAccess.h"
#include "cli/Commands.h"
#include "cli/DamagedRecords.h"
#include "foundation/DateParse.h"
#include "ledger/SearchQuery.h"
#include "ledger/SummaryViews.h"

#include <cstdio>

namespace tavimo::cli {

namespace {

// Tabs and line breaks become spaces so that each row stays one line of tab-separated cells; a
// cell "a\tb" prints as "a b".
std::string field(const MString& text) {
    std::string out = text.toUtf8();
    for (char& c : out)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return out;
}

// The list is built as the search view shows it, with both the display date and today set to the
// given day. JSON carries the two sums and the raw cells, while text form prints the prebuilt
// totals line.
void printResult(Ledger& book, const SearchResult& found, MDate today, bool json) {
    ListLayout layout;
    layout.view = SummaryView::Search;
    layout.displayDate = layout.today = today;
    const EntryList list = buildEntryList(book, found.entries, layout);
    if (json) {
        std::printf("{\"title\": %s, \"income\": %lld, \"spending\": %lld, \"rows\": [\n",
                    jsonString(found.title.toUtf8()).c_str(), static_cast<long long>(list.incomeSum),
                    static_cast<long long>(list.expenseSum));
        for (size_t r = 0; r < list.rows.size(); ++r) {
            // Each JSON row gives the entry's slot and exactly kListColumns cells.
            std::printf("  {\"slot\": %d, \"cells\": [", list.rows[r].entry->slot);
            for (int c = 0; c < kListColumns; ++c)
                std::printf("%s%s", c ? ", " : "",
                            jsonString(list.rows[r].cells[size_t(c)].toUtf8()).c_str());
            std::printf("]}%s\n", r + 1 < list.rows.size() ? "," : "");
        }
        std::printf("]}\n");
        return;
    }
    std::printf("%s\n", field(found.title).c_str());
    for (const ListRow& row : list.rows) {
        for (int c = 0; c < kListColumns; ++c)
            std::printf("%s%s", c ? "\t" : "", field(row.cells[size_t(c)]).c_str());
        std::printf("\n");
    }
    std::printf("%s\n", field(list.totalsLine).c_str());
}

} // namespace

int commandSearch(Args& args) {
    const bool json = args.flag("--json");
    const BookOptions options = takeLedgerOptions(args, Answers::Refused);
    // Without --date the search counts from today. A date that does not parse is a usage error
    // before the book is opened.
    MDate date = MDate::today();
    if (const std::optional<std::string> text = args.value("--date")) {
        date = parseDate(MString::fromUtf8(*text).view());
        if (date.isNull()) {
            std::fprintf(stderr, "tavimo-cli search: --date is not a date: %s\n", text->c_str());
            return kExitUsage;
        }
    }
    // Exactly two words are taken: the book, and the query as one argument.
    const auto words = takeWords(args, "search", 2, "give a book and the words");
    if (!words) return kExitUsage;
    const MString query = MString::fromUtf8((*words)[1]);
    // A query that yields no search words is refused before the book is opened.
    if (searchWords(query.view()).empty()) {
        std::fprintf(stderr, "tavimo-cli search: give the words to search for\n");
        return kExitUsage;
    }
    return withLedger(options, (*words)[0], LedgerMode::Read, [&](Ledger& book) {
        // The book's date is the day given: period words count from it.
        book.setCurrentDate(date);
        SearchResult found = runSearch(book, query.view(), SearchMode::New, {}, date);
        // Damaged entries are named instead of shown, and not summed into the totals line.
        bool sound = true;
        // Damaged entries are removed before printing. A single one makes the exit code
        // kExitFailed, although the remaining rows are still printed.
        std::erase_if(found.entries, [&](RecordTag* entry) {
            const std::string problem = entryDamage(book, *entry);
            if (problem.empty()) return false;
            std::fprintf(stderr, "tavimo-cli search: damaged record: %s\n", problem.c_str());
            sound = false;
            return true;
        });
        printResult(book, found, date, json);
        return sound ? kExitOk : kExitFailed;
    });
}

} // namespace tavimo::cli
