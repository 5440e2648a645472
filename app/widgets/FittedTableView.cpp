#include "app/widgets/FittedTableView.h"

#include <QAbstractItemDelegate>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>

#include <algorithm>
#include <vector>

namespace tavimo {

namespace {

// Amounts, counts and dates: every digit is as wide as the others, so the longest is the widest.
bool isFigure(const QString& text) {
    for (const QChar c : text)
        if (!c.isDigit() && !QStringLiteral(",.-+/:%()△▲ ").contains(c)) return false;
    return true;
}

// Columns of equal texts (a row of zeros) measure this many cells at most.
constexpr size_t kMostMeasured = 24;

} // namespace

void FittedTableView::fitColumnsToWidestTexts() {
    const QAbstractItemModel* m = model();
    if (!m) return;
    const int rows = m->rowCount(rootIndex());
    const int columns = m->columnCount(rootIndex());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QFontMetrics metrics(font());
    const int digit = metrics.horizontalAdvance(QLatin1Char('0'));
    std::vector<int> estimates(static_cast<size_t>(rows));
    std::vector<int> measured;
    QHash<QString, int> advances;
    for (int column = 0; column < columns; ++column) {
        if (isColumnHidden(column)) continue;
        int widest = -1;
        advances.clear();
        for (int row = 0; row < rows; ++row) {
            const QString text = m->index(row, column, rootIndex()).data().toString();
            int estimate = int(text.size()) * digit;
            if (!isFigure(text)) {
                auto at = advances.find(text);
                if (at == advances.end()) at = advances.insert(text, metrics.horizontalAdvance(text));
                estimate = *at;
            }
            estimates[size_t(row)] = estimate;
            widest = std::max(widest, estimate);
        }
        // A bold row, or a figure a digit shorter, may still come out wider once measured whole.
        const int slack = std::max(2 * digit, widest / 8);
        measured.clear();
        for (int row = 0; row < rows; ++row)
            if (!isRowHidden(row) && estimates[size_t(row)] >= widest - slack) measured.push_back(row);
        const auto wider = [&](int a, int b) { return estimates[size_t(a)] > estimates[size_t(b)]; };
        if (measured.size() > kMostMeasured) {
            std::partial_sort(measured.begin(), measured.begin() + kMostMeasured, measured.end(), wider);
            measured.resize(kMostMeasured);
        }
        int width = 0;
        for (int row : measured) {
            const QModelIndex index = m->index(row, column, rootIndex());
            option.rect = QRect(columnViewportPosition(column), rowViewportPosition(row), columnWidth(column),
                                rowHeight(row));
            width = std::max(width, itemDelegateForIndex(index)->sizeHint(option, index).width());
        }
        // The grid line takes a pixel of the column, as in the toolkit's own sizing.
        if (showGrid()) ++width;
        setColumnWidth(column, std::max(width, horizontalHeader()->sectionSizeHint(column)));
    }
}

} // namespace tavimo
