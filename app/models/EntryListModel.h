// The summary page's list of entries: the rows the core built, the headings in row 0 of the
// view's header, and the empty row shown when the list has no entry.
#pragma once

#include "ledger/SummaryViews.h"

#include <QAbstractTableModel>

namespace tavimo {

class EntryListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setList(EntryList list);
    const EntryList& list() const { return list_; }
    // The entry of a row, or null (the empty row).
    RecordTag* entryAt(int row) const;
    int rowOf(const RecordTag* entry) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    EntryList list_;
};

} // namespace tavimo
