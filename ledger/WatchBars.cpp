/*
 * Turns each household indicator setting into a watch bar. It finds the watched goods, gathers
 * balances for the booking month that holds today, and sums the node's totals. The amount is then
 * labelled and, for a large enough target, set against it as a percentage.
 */
#include "ledger/WatchBars.h"

#include "foundation/NumberPattern.h"
#include "ledger/IndicatorRecord.h"
#include "ledger/Ledger.h"
#include "ledger/PeriodTotals.h"

#include <cmath>

namespace tavimo {

namespace {

// Targets up to this amount draw no bar.
constexpr double kSmallestTarget = 980;

MString labelOf(const Ledger& book, const GoodsNode* node) {
    const GoodsSections& s = book.goods().sections();
    if (node == s.spendingSection) return MString(u"月支出");
    if (node == s.incomeSection || node == s.income) return MString(u"月収入");
    if (node == s.assetsSection || node == s.savings) return MString(u"貯蓄(総資産)");
    return node->name();
}

} // namespace

WatchBar computeWatchBar(Ledger& book, const IndicatorSetting& s, MDate today) {
    WatchBar bar;
    GoodsNode* node = book.goods().find(s.goods);
    // A disabled setting or goods that cannot be found leaves the bar off.
    if (!s.enabled || !node) return bar;
    bar.on = true;
    MDate monthLast;
    const MDate first = today.dateOnly().accountingSpan(book.settings().closingDay(), &monthLast);
    // Savings and accounts are watched as balances, the sections as the month's total.
    const MDate last = s.asOfShownDay ? today.dateOnly() : monthLast;
    gatherBalances(book, first, last, !s.savings);
    double totals[2];
    sumTwoTotals(node, totals, s.total, true);
    // The node arrays filled by gatherBalances are released once the totals have been read.
    releaseNodeArrays(book.goods());
    bar.amount = std::llround(totals[0]);
    bar.hint = labelOf(book, node);
    bar.hint += formatNumber(bar.amount, u"' '#,##0'円'");
    if (std::fabs(s.target) > kSmallestTarget) {
        // Rounded to the nearest percent: 45000 against a target of 60000 gives 75.
        bar.percent = int(std::trunc(double(bar.amount) / s.target * 100 + 0.5));
        bar.hint += u" (設定額の約";
        bar.hint += MString::fromInt(bar.percent);
        bar.hint += u"%)";
    }
    return bar;
}

std::array<WatchBar, 2> computeWatchBars(Ledger& book, MDate today) {
    std::array<WatchBar, 2> bars;
    for (int number = 0; number < 2; ++number)
        if (RecordTag* tag = book.indicator(number))
            if (const uint8_t* b = book.record(tag))
                bars[size_t(number)] = computeWatchBar(book, readIndicator(b), today);
    return bars;
}

} // namespace tavimo
