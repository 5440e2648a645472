/*
 * Table model over an EntryList of ready-made text cells. setList swaps in a whole list with a
 * model reset, views read cells, alignment, colours and headings through data and headerData, and
 * entryAt and rowOf map between view rows and ledger entries. An empty list still shows one row,
 * emptyRow, which maps to no entry.
 */
#include "app/models/EntryListModel.h"

#include "app/shell/QtText.h"

#include <QBrush>
#include <QColor>

namespace tavimo {

void EntryListModel::setList(EntryList list) {
    beginResetModel();
    list_ = std::move(list);
    endResetModel();
}

RecordTag* EntryListModel::entryAt(int row) const {
    // Out-of-range rows, including the placeholder row of an empty list, give nullptr.
    return row >= 0 && size_t(row) < list_.rows.size() ? list_.rows[size_t(row)].entry : nullptr;
}

int EntryListModel::rowOf(const RecordTag* entry) const {
    for (size_t i = 0; i < list_.rows.size(); ++i)
        if (list_.rows[i].entry == entry) return int(i);
    // -1 when the entry is not in the list.
    return -1;
}

int EntryListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    // An empty list reports one row so that emptyRow is drawn.
    return list_.rows.empty() ? 1 : int(list_.rows.size());
}

int EntryListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kListColumns;
}

QVariant EntryListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const size_t column = size_t(index.column());
    const bool empty = list_.rows.empty();
    if (role == Qt::DisplayRole) {
        const ListCells& cells = empty ? list_.emptyRow : list_.rows[size_t(index.row())].cells;
        return toQString(cells[column]);
    }
    if (role == Qt::TextAlignmentRole) {
        // Column 0 and columns 4 to 6 are right-aligned, except column 6 when its heading is not
        // 残高.
        if (column == 0 || (column >= 4 && column <= 6 && !(column == 6 && list_.headings[6] != u"残高")))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (role == Qt::ForegroundRole && !empty) {
        // Money coming in is drawn in blue, a negative balance in red.
        if (column == 4) return QBrush(QColor(0, 0, 0xC0));
        // A balance is red only under the 残高 heading, when it starts with a minus sign and is not
        // the "-- " text.
        if (column == 6 && list_.headings[6] == u"残高" &&
            list_.rows[size_t(index.row())].cells[6].view().starts_with(u"-") &&
            list_.rows[size_t(index.row())].cells[6].view() != u"-- ")
            return QBrush(QColor(0xC0, 0, 0));
    }
    return {};
}

QVariant EntryListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal && section >= 0 && section < kListColumns)
        return toQString(list_.headings[size_t(section)]);
    return {};
}

} // namespace tavimo
