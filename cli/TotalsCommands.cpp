// tavimo-cli balance and summary: account balances at the end of a day, and the totals of an
// accounting year by month or of an accounting month by day.
#include "cli/BookAccess.h"
#include "cli/Commands.h"
#include "cli/DamagedRecords.h"
#include "cli/LedgerArguments.h"
#include "ledger/AccountRecord.h"
#include "ledger/Balances.h"
#include "ledger/LedgerKinds.h"
#include "ledger/PeriodTotals.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace tavimo::cli {

namespace {

// Rows come from the income and the spending side; the savings group holds the accounts.
bool onIncomeOrSpendingSide(const GoodsTree& tree, const GoodsNode* node) {
    const GoodsSections& named = tree.sections();
    return GoodsTree::inSubtree(node, named.incomeSection) ||
           GoodsTree::inSubtree(node, named.spendingSection);
}

std::string amountText(double value) {
    char text[32];
    // Truncates toward zero without rounding: -12.7 prints as -12 and 12.7 as 12.
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    return text;
}

bool intOption(Args& args, const char* name, int low, int high, std::optional<int>& out) {
    const std::optional<std::string> text = args.value(name);
    // An absent option leaves out empty and succeeds. Otherwise the whole text must be a number
    // from low to high inclusive, and the message names summary.
    if (!text) return true;
    char* end = nullptr;
    const long v = std::strtol(text->c_str(), &end, 10);
    if (text->empty() || *end != 0 || v < low || v > high) {
        std::fprintf(stderr, "tavimo-cli summary: %s must be %d to %d\n", name, low, high);
        return false;
    }
    out = int(v);
    return true;
}

struct Row {
    // One printed row: its node, one value per column in label order, and their sum.
    GoodsNode* node;
    std::vector<double> values;
    double total;
};

// What summary shows: the months of an accounting year, or the days of one accounting month.
struct SummaryView {
    bool json = false;
    // Unset closing and firstMonth fall back to the book's settings; year is needed unless a month
    // is given.
    std::optional<int> year, closing, firstMonth;
    std::optional<std::string> by, monthText;
    // Parsed from monthText and used only when it is set.
    int monthYear = 0, monthNumber = 0;
};

void printBalances(Ledger& book, MDate date, bool json) {
    const std::vector<RecordTag*>& accounts = book.accounts();
    // The end of the day: every entry before the next day.
    const std::vector<double> balances = balancesAt(book, accounts, date.nextDay());
    // JSON is written by hand: names go through jsonString, and balances are whole numbers from
    // amountText.
    if (json) std::printf("{\"date\": \"%s\", \"accounts\": [\n", formatDate(date).c_str());
    for (size_t i = 0; i < accounts.size(); ++i) {
        const std::string name = accountName(book.record(accounts[i])).toUtf8();
        // The comma is left off after the last account, so the array stays valid JSON.
        if (json)
            std::printf("  {\"slot\": %d, \"name\": %s, \"balance\": %s}%s\n", accounts[i]->slot,
                        jsonString(name).c_str(), amountText(balances[i]).c_str(),
                        i + 1 < accounts.size() ? "," : "");
        else
            std::printf("%s\t%s\n", name.c_str(), amountText(balances[i]).c_str());
    }
    if (json) std::printf("]}\n");
}

void printSummary(Ledger& book, const SummaryView& v) {
    // The totals follow the book's closing day; a closing day given here is used for this view.
    const int closingDay = v.closing.value_or(book.settings().closingDay());
    const int first = v.firstMonth.value_or(book.settings().firstMonth());
    // The chosen closing day is stored in the book's settings before the totals are gathered
    // below.
    book.settings().setByte(BookSettingsBlock::kClosingDay, uint8_t(closingDay));

    std::vector<std::string> labels;
    std::vector<size_t> indices;
    MDate from, to;
    if (v.monthText) {
        // One accounting month: accountingSpan, given the closing day of the chosen month (day 1
        // when the closing day is 0), returns the span's first day and sets to to its last.
        from = MDate::make(v.monthYear, v.monthNumber, closingDay > 0 ? closingDay : 1)
                   .accountingSpan(closingDay, &to);
        for (MDate d = from; !d.after(to); d = d.nextDay()) {
            labels.push_back(formatDate(d));
            // Day columns sit at index day + 2 of the sums, so day 15 reads out[17].
            indices.push_back(size_t(d.day() + 2));
        }
        gatherDays(book, from, to);
    } else {
        for (int k = 0; k < 12; ++k) {
            // Twelve accounting months from the first month, wrapping into the next year. With
            // first 4 and year Y, k = 0 gives April of Y, and k = 9 gives m = (3 + 9) % 12 + 1 = 1
            // with y = Y + 12 / 12 = Y + 1.
            const int m = (first - 1 + k) % 12 + 1;
            const int y = *v.year + (first - 1 + k) / 12;
            MDate last;
            const MDate start = MDate::make(y, m, 1).accountingSpan(closingDay, &last);
            // from is the first month's start and to is the last month's end.
            if (k == 0) from = start;
            to = last;
            labels.push_back(std::to_string(m) + "月");
            // Month columns sit at index month + 2 of the sums.
            indices.push_back(size_t(m + 2));
        }
        gatherMonths(book, from, to, false);
    }
    // The column count passed to sumSubtree: 31 for days, 12 for months.
    const int columns = v.monthText ? 31 : 12;
    const bool byGoods = v.by && *v.by == "goods";
    std::vector<Row> rows;
    GoodsNode::Sums out;
    book.goods().walk(nullptr, [&](GoodsNode* node) {
        if (!onIncomeOrSpendingSide(book.goods(), node)) return;
        // By goods, a row is a node at depth 4 or more with sums of its own; by category, it is a
        // node at exactly kCategoryDepth.
        if (byGoods ? node->depth() < 4 || !node->sums : node->depth() != kCategoryDepth) return;
        if (!byGoods) {
            bool any = false;
            // A category is kept only when it or a node beneath it has sums; the preorder walk
            // stays within node's subtree.
            for (const GoodsNode* n = node; n && !any; n = GoodsTree::nextInPreorder(n, node))
                any = n->sums != nullptr;
            if (!any) return;
        }
        // out is reused for every row; the last argument is true for categories and false for
        // goods.
        sumSubtree(node, out, columns, !byGoods);
        Row row{node, {}, 0};
        for (size_t index : indices) {
            row.values.push_back(out[index]);
            row.total += out[index];
        }
        // Rows whose columns are all zero are left out.
        bool nonZero = false;
        for (double v : row.values)
            nonZero = nonZero || v != 0;
        if (nonZero) rows.push_back(std::move(row));
    });
    auto sectionTotal = [&](GoodsNode* section) {
        double total = 0;
        // Sums a whole section over the same columns, reusing out after the rows are built.
        sumSubtree(section, out, columns, true);
        for (size_t index : indices)
            total += out[index];
        return total;
    };
    const double income = sectionTotal(book.goods().sections().incomeSection);
    const double spending = sectionTotal(book.goods().sections().spendingSection);

    if (v.json) {
        std::printf(
            "{\"from\": \"%s\", \"to\": \"%s\", \"closingDay\": %d, \"firstMonth\": %d, \"columns\": [",
            formatDate(from).c_str(), formatDate(to).c_str(), closingDay, first);
        for (size_t i = 0; i < labels.size(); ++i)
            std::printf("%s%s", i ? ", " : "", jsonString(labels[i]).c_str());
        std::printf("],\n \"rows\": [\n");
        for (size_t r = 0; r < rows.size(); ++r) {
            std::printf("  {\"id\": %d, \"name\": %s, \"values\": [", rows[r].node->id(),
                        jsonString(rows[r].node->name().toUtf8()).c_str());
            for (size_t i = 0; i < rows[r].values.size(); ++i)
                std::printf("%s%s", i ? ", " : "", amountText(rows[r].values[i]).c_str());
            std::printf("], \"total\": %s}%s\n", amountText(rows[r].total).c_str(),
                        r + 1 < rows.size() ? "," : "");
        }
        // The savings change is computed from the untruncated totals before amountText truncates
        // it.
        std::printf(" ],\n \"income\": %s, \"spending\": %s, \"savingsChange\": %s}\n",
                    amountText(income).c_str(), amountText(spending).c_str(),
                    amountText(income - spending).c_str());
        return;
    }
    // The text table has a name column, one column per label, and the row total.
    std::printf("%s", byGoods ? "品名" : "費目");
    for (const std::string& label : labels)
        std::printf("\t%s", label.c_str());
    std::printf("\t合計\n");
    for (const Row& row : rows) {
        std::printf("%s", row.node->name().toUtf8().c_str());
        for (double v : row.values)
            std::printf("\t%s", amountText(v).c_str());
        std::printf("\t%s\n", amountText(row.total).c_str());
    }
    std::printf("収入合計(A)\t%s\n支出合計(B)\t%s\n貯蓄増減額(A-B)\t%s\n", amountText(income).c_str(),
                amountText(spending).c_str(), amountText(income - spending).c_str());
}

} // namespace

int commandBalance(Args& args) {
    const bool json = args.flag("--json");
    const BookOptions options = takeLedgerOptions(args, Answers::Refused);
    const std::optional<std::string> dateText = args.value("--date");
    const auto words = takeWords(args, "balance");
    if (!words) return kExitUsage;
    // Without --date, the balances are taken at the end of today.
    MDate date = MDate::today();
    if (dateText) {
        const std::optional<MDate> given = dateArgument("balance", *dateText);
        if (!given) return kExitUsage;
        date = *given;
    }
    return withLedger(options, (*words)[0], LedgerMode::Read, [&](Ledger& book) {
        // Balances add up the entries' amounts: a damaged one would give an impossible sum.
        if (!reportDamagedEntries(book, MDate(), date, "balance")) return kExitFailed;
        printBalances(book, date, json);
        return kExitOk;
    });
}

int commandSummary(Args& args) {
    SummaryView v;
    v.json = args.flag("--json");
    const BookOptions options = takeLedgerOptions(args, Answers::Refused);
    // Years run from 1753 to 3999, the closing day from 0 to 28, and the first month from 1 to 12.
    if (!intOption(args, "--year", 1753, 3999, v.year) ||
        !intOption(args, "--closing-day", 0, 28, v.closing) ||
        !intOption(args, "--first-month", 1, 12, v.firstMonth))
        return kExitUsage;
    v.by = args.value("--by");
    v.monthText = args.value("--month");
    if (v.by && *v.by != "category" && *v.by != "goods") {
        std::fprintf(stderr, "tavimo-cli summary: --by is category or goods\n");
        return kExitUsage;
    }
    // --month needs a year and a month read by sscanf, both range-checked as for --year.
    if (v.monthText &&
        (std::sscanf(v.monthText->c_str(), "%d-%d", &v.monthYear, &v.monthNumber) != 2 || v.monthNumber < 1 ||
         v.monthNumber > 12 || v.monthYear < 1753 || v.monthYear > 3999)) {
        std::fprintf(stderr, "tavimo-cli summary: --month is YYYY-MM\n");
        return kExitUsage;
    }
    // When both are given, --month decides the view, since printSummary tests monthText first.
    if (!v.year && !v.monthText) {
        std::fprintf(stderr, "tavimo-cli summary: give --year or --month\n");
        return kExitUsage;
    }
    const auto words = takeWords(args, "summary");
    if (!words) return kExitUsage;
    return withLedger(options, (*words)[0], LedgerMode::Read, [&](Ledger& book) {
        printSummary(book, v);
        return kExitOk;
    });
}

} // namespace tavimo::cli
