// The summary page's table of totals: one row per summary row or category (and the open goods
// under it), one column per day or month and the three total columns.
#pragma once

#include "ledger/SummaryViews.h"

#include <QAbstractTableModel>
#include <QColor>

#include <vector>

namespace tavimo {

class SummaryTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setTable(SummaryTable table, std::vector<QColor> headingColours = {});
    const SummaryTable& table() const { return table_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    SummaryTable table_;
    std::vector<QColor> headingColours_;
};

} // namespace tavimo
