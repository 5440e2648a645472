/*
 * Serves a SummaryTable to Qt views. setTable swaps in the whole table and its heading colours
 * inside one model reset. Row and column counts come straight from the table's rows and headings.
 * data and headerData derive text, alignment, colours and fonts for each role from a row's level
 * and a column's position. The vertical header carries the row labels, indented and marked when
 * they open, and gives assistive technology the plain label and the open state separately.
 */
#include "app/models/SummaryTableModel.h"
#include "app/shell/Accessibility.h"

#include "app/shell/QtText.h"

#include <QBrush>
#include <QFont>

namespace tavimo {

// Both members change inside one reset, so attached views drop their indexes and reread everything
// once, never pairing the rows of one table with the colours of another.
void SummaryTableModel::setTable(SummaryTable table, std::vector<QColor> headingColours) {
    beginResetModel();
    table_ = std::move(table);
    headingColours_ = std::move(headingColours);
    endResetModel();
}

// A flat table: only the invisible root has children, so any valid parent yields zero rows.
int SummaryTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(table_.rows.size());
}

int SummaryTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(table_.headings.size());
}

QVariant SummaryTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const TableRow& row = table_.rows[size_t(index.row())];
    const size_t column = size_t(index.column());
    switch (role) {
    case Qt::DisplayRole:
        // The column may exceed this row's cells; such cells show no text.
        return column < row.cells.size() ? toQString(row.cells[column]) : QVariant();
    case Qt::TextAlignmentRole:
        return int(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        // The summary rows and the total columns stand apart from the period columns.
        if (row.level == 0) return QBrush(QColor(0xE6, 0xEE, 0xF8));
        // The last three columns count as totals: with 15 headings, columns 12, 13 and 14 meet
        // column + 3 >= 15. Level-0 rows are tested first, so their colour wins over the total
        // columns, which in turn win over the current column.
        if (column + 3 >= table_.headings.size()) return QBrush(QColor(0xF4, 0xF4, 0xEC));
        if (int(column) == table_.currentColumn) return QBrush(QColor(0xFF, 0xFA, 0xE0));
        return {};
    case Qt::ForegroundRole:
        // Only the final column is tested: a cell whose text starts with △ is drawn in red.
        if (column + 1 == table_.headings.size() && row.cells[column].view().starts_with(u"△"))
            return QBrush(QColor(0xC0, 0, 0));
        return {};
    case Qt::FontRole:
        if (row.level == 0) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    default:
        return {};
    }
}

QVariant SummaryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        // A colour is returned only when one was supplied for that section and is valid, so the
        // default empty vector leaves every heading in the style's colour.
        if (section < 0 || size_t(section) >= table_.headings.size()) return {};
        if (role == Qt::DisplayRole) return toQString(table_.headings[size_t(section)]);
        if (role == Qt::ForegroundRole && size_t(section) < headingColours_.size() &&
            headingColours_[size_t(section)].isValid())
            return QBrush(headingColours_[size_t(section)]);
        return {};
    }
    if (section < 0 || size_t(section) >= table_.rows.size()) return {};
    const TableRow& row = table_.rows[size_t(section)];
    if (role == Qt::DisplayRole) {
        // Indentation by level; a mark shows rows that open.
        QString label(row.level > 0 ? (row.level - 1) * 2 : 0, QLatin1Char(' '));
        if (row.openable)
            label += row.open ? QStringLiteral("▼") : QStringLiteral("▶");
        else if (row.level > 0)
            label += QStringLiteral("  ");
        return label + toQString(row.label);
    }
    // A screen reader reads the name alone; whether the row opens is said apart from it.
    if (role == Qt::AccessibleTextRole) return toQString(row.label).trimmed();
    if (role == Qt::AccessibleDescriptionRole && row.openable) return rowOpenState(row.open);
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

} // namespace tavimo
