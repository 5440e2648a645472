/*
 * Builds the two drill-down charts of a goods node from gathered month sums. The year chart has
 * one bar series per child and the month chart one pie slice per child, with the node's own
 * bookings as an extra item. The file also builds their hover texts and share lines. `ChartWalk`
 * keeps, for each chart mode, the id of the node being shown. It falls back to the root of the
 * income or spending side when no id is set or the stored node is gone. Each build calls
 * `gatherMonths` for its span before it reads any sums.
 */
#include "ledger/ChartSeries.h"

#include "foundation/NumberPattern.h"
#include "ledger/AccountingPeriods.h"
#include "ledger/GoodsTree.h"
#include "ledger/Ledger.h"
#include "ledger/PeriodTotals.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tavimo {

namespace {

constexpr std::u16string_view kAmountPattern = u"'('#,###円')'";

int64_t wholeYen(double amount) {
    return int64_t(std::trunc(amount));
}

double ownAt(const GoodsNode* node, size_t index) {
    // A node with no gathered sums counts as 0 in every month.
    return node->sums ? (*node->sums)[index] : 0.0;
}

// Series and slices of the children are numbered after the own bookings' place 0, whether
// those are shown or not, so a child keeps its colour in both charts.
int colourOf(size_t seriesNumber) {
    // Wraps around the palette. Children are numbered from 1, so with an 8-colour palette the 8th
    // child gets colour 0, the colour of the own item.
    return int(seriesNumber % kChartColours.size());
}

ChartItem ownItem(const GoodsNode* node) {
    ChartItem item;
    item.label = node->name();
    item.label += u"※";
    item.nodeName = node->name();
    item.own = true;
    item.colour = 0;
    return item;
}

ChartItem childItem(const GoodsNode* child, size_t seriesNumber) {
    ChartItem item;
    item.label = child->name();
    if (!child->hasChildren()) item.label += u"*";
    item.nodeName = child->name();
    item.drillId = child->hasChildren() ? child->id() : 0;
    item.colour = colourOf(seriesNumber);
    return item;
}

const char16_t* kindWord(ChartKind kind) {
    return kind == ChartKind::Spending ? u"支出" : u"収入";
}

MString shareText(std::optional<double> share) {
    if (!share) return MString();
    char text[32];
    std::snprintf(text, sizeof text, "%.1f%%", *share * 100.0);
    MString out(u"構成比 ");
    out += MString::fromUtf8(text);
    return out;
}

MString withLine(MString text, const MString& line) {
    if (line.empty()) return text;
    text += u"\n";
    text += line;
    return text;
}

} // namespace

YearChart buildYearChart(Ledger& book, ChartKind kind, const GoodsNode* node) {
    YearChart chart;
    const int firstMonth = book.settings().firstMonth();
    const int closingDay = book.settings().closingDay();
    const std::array<int, 12> order = accountingMonthsInOrder(firstMonth);
    // Months run in the reverse of the order that `accountingMonthsInOrder` gives.
    for (auto m = order.rbegin(); m != order.rend(); ++m) {
        chart.months.push_back(*m);
        MString label = MString::fromInt(*m);
        label += u"月";
        chart.monthLabels.push_back(std::move(label));
    }
    chart.title = MString(u"月別");
    chart.title += kindWord(kind);
    chart.title += u"内訳グラフ(";
    if (node) chart.title += node->name();
    chart.title += u")";
    if (!node) return chart;
    chart.canGoUp = ChartWalk::canGoUp(node);

    const DateSpan year = accountingYearSpan(book.currentDate(), firstMonth, closingDay);
    gatherMonths(book, year.from, year.to, false);

    double ownTotal = 0;
    for (int m : chart.months)
        ownTotal += ownAt(node, size_t(m + 2));
    // The own series appears only when its year total is above 0.
    if (ownTotal > 0) {
        ChartItem own = ownItem(node);
        for (int m : chart.months)
            own.values.push_back(wholeYen(ownAt(node, size_t(m + 2))));
        chart.series.push_back(std::move(own));
    }
    size_t seriesNumber = 0;
    GoodsNode::Sums sums;
    for (GoodsNode* child = node->child(); child; child = child->next()) {
        // `sums` is reused for each child, and a child whose total is 0 is skipped without using
        // up a series number.
        if (sumSubtree(child, sums, 12, true) == 0) continue;
        ChartItem item = childItem(child, ++seriesNumber);
        for (int m : chart.months)
            item.values.push_back(wholeYen(sums[size_t(m + 2)]));
        chart.series.push_back(std::move(item));
    }
    return chart;
}

MonthChart buildMonthChart(Ledger& book, ChartKind kind, const GoodsNode* node) {
    MonthChart chart;
    const int closingDay = book.settings().closingDay();
    chart.month = book.currentDate().accountingMonth(closingDay);
    chart.title = MString::fromInt(chart.month);
    chart.title += u"月の";
    chart.title += kindWord(kind);
    chart.title += u"内訳グラフ(";
    if (node) chart.title += node->name();
    chart.title += u")";
    if (!node) return chart;
    chart.canGoUp = ChartWalk::canGoUp(node);

    const DateSpan month = accountingMonthSpan(book.currentDate(), closingDay);
    gatherMonths(book, month.from, month.to, false);
    const size_t index = size_t(chart.month + 2);

    size_t seriesNumber = 0;
    GoodsNode::Sums sums;
    for (GoodsNode* child = node->child(); child; child = child->next()) {
        sumSubtree(child, sums, 12, true);
        // Only the current month's slot decides, so a child with nothing this month is skipped
        // even if other months have values.
        if (sums[index] == 0) continue;
        ChartItem item = childItem(child, ++seriesNumber);
        // A month of refunds draws no negative slice.
        item.values.push_back(std::max<int64_t>(0, wholeYen(sums[index])));
        chart.slices.push_back(std::move(item));
    }
    // After the children are reversed, the own slice goes last.
    std::reverse(chart.slices.begin(), chart.slices.end());
    if (const double own = ownAt(node, index); own > 0) {
        ChartItem item = ownItem(node);
        item.values.push_back(wholeYen(own));
        chart.slices.push_back(std::move(item));
    }
    return chart;
}

MString barHint(const YearChart& chart, size_t series, size_t point) {
    if (series >= chart.series.size() || point >= chart.months.size()) return MString();
    const ChartItem& item = chart.series[series];
    MString text = formatNumber(chart.months[point], u" ##月 ");
    text += item.nodeName;
    text += formatNumber(item.values[point], kAmountPattern);
    if (item.drillId != 0) text += u"\n*ダブルクリックで内訳を表示します。";
    return text;
}

MString sliceHint(const MonthChart& chart, size_t slice) {
    if (slice >= chart.slices.size()) return MString();
    const ChartItem& item = chart.slices[slice];
    MString text = item.label;
    text += formatNumber(item.values[0], kAmountPattern);
    return text;
}

std::optional<double> barShare(const YearChart& chart, size_t series, size_t point) {
    if (series >= chart.series.size() || point >= chart.months.size()) return std::nullopt;
    int64_t whole = 0;
    // Shares are taken against the sum of all series at that month. For example, 300 and 100 give
    // 0.75, shown as "構成比 75.0%".
    for (const ChartItem& item : chart.series)
        whole += item.values[point];
    // There is no share when the month's whole is 0 or below, and then the tooltip is just the
    // hint.
    if (whole <= 0) return std::nullopt;
    return double(chart.series[series].values[point]) / double(whole);
}

std::optional<double> sliceShare(const MonthChart& chart, size_t slice) {
    if (slice >= chart.slices.size()) return std::nullopt;
    int64_t whole = 0;
    for (const ChartItem& item : chart.slices)
        whole += item.values[0];
    if (whole <= 0) return std::nullopt;
    return double(chart.slices[slice].values[0]) / double(whole);
}

MString barTooltip(const YearChart& chart, size_t series, size_t point) {
    return withLine(barHint(chart, series, point), shareText(barShare(chart, series, point)));
}

MString sliceTooltip(const MonthChart& chart, size_t slice) {
    return withLine(sliceHint(chart, slice), shareText(sliceShare(chart, slice)));
}

// ---- walking the tree ----

GoodsNode* ChartWalk::rootOf(const GoodsTree& tree, ChartKind kind) {
    return kind == ChartKind::Spending ? tree.sections().spendingSection : tree.sections().income;
}

bool ChartWalk::canGoUp(const GoodsNode* node) {
    // This matches `up`, which refuses at depth 2 or less.
    return node && node->depth() >= 3;
}

void ChartWalk::setKind(const GoodsTree& tree, ChartKind kind) {
    if (!rootOf(tree, kind)) {
        // The charts stay on the nodes they show.
        for (ChartMode mode : {ChartMode::Year, ChartMode::Month})
            if (const GoodsNode* node = current(tree, mode)) idOf(mode) = node->id();
    } else {
        // With a root available, both modes go back to it.
        yearId_ = monthId_ = 0;
    }
    kind_ = kind;
}

GoodsNode* ChartWalk::current(const GoodsTree& tree, ChartMode mode) const {
    const int32_t id = idOf(mode);
    // A stored id whose node no longer exists falls back to the root, and that root may also be
    // null.
    if (id != 0)
        if (GoodsNode* node = tree.find(id)) return node;
    return rootOf(tree, kind_);
}

bool ChartWalk::enter(const GoodsTree& tree, ChartMode mode, int32_t id) {
    // A 0 or unknown id leaves the mode's node unchanged.
    if (id == 0 || !tree.find(id)) return false;
    idOf(mode) = id;
    return true;
}

bool ChartWalk::up(const GoodsTree& tree, ChartMode mode) {
    const GoodsNode* node = current(tree, mode);
    if (!node || node->depth() <= 2 || !node->parent()) return false;
    idOf(mode) = node->parent()->id();
    return true;
}

void ChartWalk::top(const GoodsTree& tree, ChartMode mode) {
    // Without a root the mode keeps its node, so `current` never becomes null because of this
    // call.
    if (rootOf(tree, kind_)) idOf(mode) = 0;
}

} // namespace tavimo
