// The goods column of the two input sheets: fills the grid from the core's rows and opens or
// closes the goods that have sub-goods (click on the mark, double click, Shift+Enter, Right, Left).
#pragma once

#include <QObject>

#include "ledger/CategoryColumn.h"

#include <functional>
#include <vector>

class QKeyEvent;
class QMouseEvent;
class QTableWidget;

namespace tavimo {

class GoodsColumnList : public QObject {
public:
    // `rebuild` asks the core for the rows again after a goods was opened or closed;
    // `doubleClickOpens` tells whether the book opens goods by double click (else by their mark).
    GoodsColumnList(QTableWidget* list, std::function<std::vector<GoodsColumnRow>()> rebuild,
                    std::function<bool()> doubleClickOpens);

    // Shows `rows`; the row of `select` (when listed) becomes current, else none.
    void show(std::vector<GoodsColumnRow> rows, const GoodsNode* select = nullptr);
    void clear();
    const std::vector<GoodsColumnRow>& rows() const { return rows_; }
    const GoodsColumnRow* rowAt(int row) const;

    enum class KeyResult { Unhandled, Handled, LeaveColumn };
    // Shift+Enter toggles, Right opens, Left closes (or closes the parent, or leaves the column).
    KeyResult handleKey(const QKeyEvent* key);

protected:
    // Presses on the mark and double clicks on the list's viewport.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool pressOnMark(const QMouseEvent* mouse);
    void setExpanded(GoodsNode* goods, bool expanded, const GoodsNode* select);

    QTableWidget* list_;
    std::function<std::vector<GoodsColumnRow>()> rebuild_;
    std::function<bool()> doubleClickOpens_;
    bool swallowRelease_ = false; // the press opened or closed a goods: its click selects nothing
    std::vector<GoodsColumnRow> rows_;
};

} // namespace tavimo
