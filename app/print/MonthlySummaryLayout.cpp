#include "app/print/MonthlySummaryLayout.h"

#include "app/print/CanvasGeometry.h"
#include "app/print/SixMonthPlansLayout.h"
#include "foundation/DateFormat.h"
#include "foundation/NumberPattern.h"
#include "ledger/BookSettings.h"
#include "ledger/GoodsTree.h"
#include "ledger/Ledger.h"
#include "ledger/PeriodTotals.h"

#include <QString>

#include <map>

namespace tavimo::print {

namespace {

constexpr size_t kHalfYearNames = 19;

std::u16string str(const MString& s) {
    return std::u16string(s.view());
}

std::u16string amount(double value) {
    return str(formatNumber(int64_t(value), u"#,### "));
}

// Per month (index month + 2) the totals of a node with its descendants; index 2 the carry.
using MonthSums = GoodsNode::Sums;

// The first month of the period shown, as the calendar month of its accounting month.
MDate periodStart(const Ledger& book, MDate current, int months) {
    const BookSettingsBlock& settings = book.settings();
    const int closingDay = settings.closingDay();
    const MDate day = current.dateOnly();
    int into = day.monthsIntoAccountingYear(settings.firstMonth(), closingDay);
    if (months == 6) into %= 6;
    const int am = day.accountingMonth(closingDay);
    return MDate::make(day.year() + (am < day.month() ? 1 : 0), am, 1).addMonths(-into);
}

} // namespace

std::u16string monthlySummaryPeriod(const Ledger& book, MDate current, int months) {
    const BookSettingsBlock& settings = book.settings();
    const int firstMonth = settings.firstMonth();
    if (months != 12)
        return halfYearLabel(periodStart(book, current, months), firstMonth, settings.byte(kHalfYearNames));
    return QString::number(current.dateOnly().accountingYear(firstMonth, settings.closingDay()))
               .toStdU16String() +
           (firstMonth == 1 ? u"年" : u"年度");
}

PrintTable monthlySummaryTable(Ledger& book, MDate current, int months, int usableWidth, int usableHeight,
                               int dpi,
                               const std::function<int(const std::u16string&, double points)>& widthAt) {
    const BookSettingsBlock& settings = book.settings();
    const int closingDay = settings.closingDay();
    const int firstMonth = settings.firstMonth();
    const MDate day = current.dateOnly();

    // The months shown, as accounting month numbers, and the span of days they cover.
    const MDate monthDate = periodStart(book, current, months);
    std::vector<int> shown;
    for (int i = 0; i < months; ++i)
        shown.push_back(monthDate.addMonths(i).month());
    MDate from = monthDate;
    MDate to = monthDate.addMonths(months - 1).setDay(0);
    if (closingDay > 0) {
        // Months that close on a day: the first month starts the day after the previous close.
        from = monthDate.addMonths(-1).setDay(closingDay).nextDay();
        to = monthDate.addMonths(months - 1).setDay(closingDay);
    }

    GoodsTree& tree = book.goods();
    GoodsNode* income = tree.find(std::u16string_view(u"収入の部"));
    GoodsNode* spending = tree.find(std::u16string_view(u"支出の部"));
    std::vector<GoodsNode*> categories;
    tree.walk(nullptr, [&](GoodsNode* node) {
        if (node->depth() == 3 || node->depth() == 4) categories.push_back(node);
    });

    // Actual amounts, then budgets: each gathering replaces the node arrays of the last one.
    std::map<const GoodsNode*, MonthSums> actual, budget;
    gatherMonths(book, from, to, true);
    auto sumsOf = [](GoodsNode* node) {
        MonthSums out{};
        if (node) sumSubtree(node, out, 12, true, true);
        return out;
    };
    for (GoodsNode* node : categories)
        actual[node] = sumsOf(node);
    const MonthSums incomeSums = sumsOf(income), spendingSums = sumsOf(spending);
    gatherBudgets(book, from, to);
    for (GoodsNode* node : categories)
        budget[node] = sumsOf(node);

    // Font: the largest size at which a large amount fits a month column.
    PrintTable table;
    const int W = usableWidth - 2;
    const int monthColumn = int(W * 0.86 / (months + 3));
    table.points = 1;
    for (int size = 9; size >= 2; --size) {
        if (widthAt(u" 00,000,000 ", size) < monthColumn - 2) {
            table.points = size;
            break;
        }
    }
    table.titlePoints = table.points;
    table.rowHeight = std::max(1, int(characterHeight(table.points, dpi) / 0.8));
    table.rowsPerPage = std::max(1, usableHeight / table.rowHeight);
    const double monthFraction = 0.86 / (months + 3);
    table.widths.push_back(1.0 - monthFraction * (months + 3));
    table.align.push_back(CellAlign::Left);
    for (int i = 0; i < months + 3; ++i) {
        table.widths.push_back(monthFraction);
        table.align.push_back(CellAlign::Right);
    }

    // Titles.
    const std::u16string period = monthlySummaryPeriod(book, current, months);
    std::u16string prefix = u"年";
    if (months != 12) {
        prefix = std::u16string(halfYearName(day.monthsIntoAccountingYear(firstMonth, closingDay),
                                             settings.byte(kHalfYearNames)));
    }
    const std::u16string title = u"月別収支一覧表(" + period + u")";
    std::vector<std::u16string> columnTitles{u""};
    for (int i = 0; i < months; ++i)
        columnTitles.push_back(str(formatDate(monthDate.addMonths(i), u"M")));
    columnTitles.push_back(prefix + u"実績計");
    columnTitles.push_back(prefix + u"予算計");
    columnTitles.push_back(u"予算-実績");
    table.shadeColumnTitles = true;
    table.title(title);
    table.row(RowKind::ColumnTitles, columnTitles);

    auto addRow = [&](std::vector<std::u16string> cells, bool shaded) {
        if (int(table.rows.size()) % table.rowsPerPage == 0) {
            table.title(title);
            table.row(RowKind::ColumnTitles, columnTitles);
        }
        table.row(RowKind::Data, std::move(cells));
        table.rows.back().shaded = shaded;
    };

    // Income, spending and what is left for savings.
    auto totalsRow = [&](const std::u16string& name, auto valueOf) {
        std::vector<std::u16string> cells{name};
        double sum = 0;
        for (int m : shown) {
            const double v = valueOf(size_t(m + 2));
            sum += v;
            cells.push_back(amount(v));
        }
        cells.push_back(amount(sum));
        cells.push_back(u"");
        cells.push_back(u"");
        addRow(std::move(cells), true);
    };
    totalsRow(u"収入合計(A) ", [&](size_t i) { return incomeSums[i]; });
    totalsRow(u"支出合計(B) ", [&](size_t i) { return spendingSums[i]; });
    totalsRow(u"貯蓄増減額(A-B) ", [&](size_t i) { return incomeSums[i] - spendingSums[i]; });

    for (GoodsNode* node : categories) {
        const MonthSums& a = actual[node];
        const MonthSums& b = budget[node];
        bool any = false;
        double budgetSum = 0;
        for (int m : shown) {
            any = any || a[size_t(m + 2)] != 0 || b[size_t(m + 2)] != 0;
            budgetSum += b[size_t(m + 2)];
        }
        if (!any) continue;
        const bool savings = node->isSavings();
        const bool top = node->depth() == 3;
        std::u16string name = str(node->name());
        if (top)
            name += savings ? u"(残高計)" : u" (計)";
        else
            name = savings ? name + u"(残高)" : u"　 " + name;
        std::vector<std::u16string> cells{name};
        double sum = 0, balance = a[2];
        for (int m : shown) {
            const double v = a[size_t(m + 2)];
            sum += v;
            balance += v;
            cells.push_back(amount(savings ? balance : v));
        }
        const double actualTotal = savings ? balance : sum;
        cells.push_back(amount(actualTotal));
        cells.push_back(amount(budgetSum));
        if (budgetSum > 0) {
            const double left = !node->isIncome() && !savings ? budgetSum - sum : sum - budgetSum;
            cells.push_back(str(formatNumber(int64_t(left), u"#,### ;'△ '#,### ")));
        } else {
            cells.push_back(u"--  ");
        }
        addRow(std::move(cells), top);
    }
    table.rows.back().kind = RowKind::BlockEnd;
    return table;
}

} // namespace tavimo::print
