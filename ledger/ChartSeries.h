// What the chart page draws: the spending or the income of the book broken down by the goods
// tree. The year chart has one bar series per child of the current node with one point per
// month of the accounting year; the month chart has one pie slice per child for the accounting
// month. Both follow the book's current date, closing day and first month.
#pragma once

#include "foundation/MString.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace tavimo {

class GoodsNode;
class GoodsTree;
class Ledger;

enum class ChartKind { Spending = 0, Income = 1 };
enum class ChartMode { Year, Month };

// The fixed palette of the charts as 0xRRGGBB; it does not follow the colour scheme.
inline constexpr std::array<uint32_t, 16> kChartColours = {
    0x000000, 0xF99BCC, 0x9AD9DD, 0xFFF23F, 0xF550A6, 0xFE1A0A, 0x4DB264, 0xFF8C00,
    0xFECC72, 0x5AB3A0, 0xF85B79, 0x2D72B2, 0x1853A2, 0x7FC31C, 0xBF1700, 0xF85B79};

// One bar series of the year chart or one slice of the month chart.
struct ChartItem {
    // The node's name, with "*" when it is a goods without children of its own, or with "※" for
    // the current node's own bookings.
    MString label;
    MString nodeName;
    // The node a click on the item walks into; 0 for goods without children and for the own
    // bookings, which have nothing below them to show.
    int32_t drillId = 0;
    bool own = false;
    int colour = 0; // index in kChartColours
    // Year chart: one whole-yen amount per month in the chart's month order; month chart: one.
    std::vector<int64_t> values;
};

struct YearChart {
    MString title;
    // Accounting month numbers in the order the points are added: the last month of the
    // accounting year first, so that a chart stacking categories upwards shows the first month
    // at the top.
    std::vector<int> months;
    std::vector<MString> monthLabels; // "4月"
    // The own bookings first when there are any, then the children in tree order.
    std::vector<ChartItem> series;
    bool canGoUp = false;
};

struct MonthChart {
    MString title;
    int month = 0; // accounting month number
    // The children in reverse tree order, then the own bookings when there are any.
    std::vector<ChartItem> slices;
    bool canGoUp = false;
};

// The year and month charts of `node` for the book's current date. A null node gives a chart
// with neither series nor slices.
YearChart buildYearChart(Ledger& book, ChartKind kind, const GoodsNode* node);
MonthChart buildMonthChart(Ledger& book, ChartKind kind, const GoodsNode* node);

// Hints: " 4月 食費(12,345円)" for a bar, with a line saying that a double click shows the
// breakdown when the item has one; "食費(12,345円)" for a slice.
MString barHint(const YearChart& chart, size_t series, size_t point);
MString sliceHint(const MonthChart& chart, size_t slice);
// Share of a bar in its month and of a slice in the pie (0-1); none when the whole is not
// above 0.
std::optional<double> barShare(const YearChart& chart, size_t series, size_t point);
std::optional<double> sliceShare(const MonthChart& chart, size_t slice);
// The hint with the share below it: what the pointer over a bar or slice shows.
MString barTooltip(const YearChart& chart, size_t series, size_t point);
MString sliceTooltip(const MonthChart& chart, size_t slice);

// Where the user stands in the goods tree: the chart kind and the current nodes of the year and
// the month chart, kept apart. Nodes are kept by id and looked up afresh, so that a node taken
// out of the tree in the meantime sends its chart back to the root.
class ChartWalk {
public:
    // "支出の部" for spending, "収入" for income; none when the tree has no such node.
    static GoodsNode* rootOf(const GoodsTree& tree, ChartKind kind);
    // The up and top buttons are for nodes of depth 3 or more.
    static bool canGoUp(const GoodsNode* node);

    ChartKind kind() const { return kind_; }
    // Both charts start again from the root of the new kind; without that root they keep
    // their nodes.
    void setKind(const GoodsTree& tree, ChartKind kind);
    GoodsNode* current(const GoodsTree& tree, ChartMode mode) const;
    // Walks into the node with `id`; false (nothing changes) for 0 or an id not in the tree.
    bool enter(const GoodsTree& tree, ChartMode mode, int32_t id);
    // To the parent, only from a depth above 2; false when it stays.
    bool up(const GoodsTree& tree, ChartMode mode);
    // Back to the root of the kind (when the tree has it).
    void top(const GoodsTree& tree, ChartMode mode);

private:
    int32_t& idOf(ChartMode mode) { return mode == ChartMode::Year ? yearId_ : monthId_; }
    int32_t idOf(ChartMode mode) const { return mode == ChartMode::Year ? yearId_ : monthId_; }

    ChartKind kind_ = ChartKind::Spending;
    int32_t yearId_ = 0; // 0: the root
    int32_t monthId_ = 0;
};

} // namespace tavimo
