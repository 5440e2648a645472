/*
 * Shows a tree of goods in a one-column table, with the tree flattened into rows by a rebuild
 * function, and opens and closes its nodes by mouse and keys. Each toggle sets the node's expanded
 * flag, asks rebuild_ for fresh rows and hands them to show(), which reloads the table and
 * reselects the toggled node. With the double-click setting, a left double-click toggles a row;
 * without it, a left press just left of the name toggles it and its release is swallowed.
 * handleKey reports whether a key was handled or should leave the column, and the owner acts on
 * that.
 */
#include "app/pages/GoodsColumnList.h"

#include "app/pages/SheetWidgets.h"
#include "app/shell/QtText.h"
#include "ledger/GoodsNode.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableWidget>

namespace tavimo {

namespace {

// How far left of the name a press still counts as a press on the mark.
constexpr int kMarkReach = 13;

} // namespace

// Parented to the table, so it is deleted with it; it filters the table's viewport for mouse
// events.
GoodsColumnList::GoodsColumnList(QTableWidget* list, std::function<std::vector<GoodsColumnRow>()> rebuild,
                                 std::function<bool()> doubleClickOpens)
    : QObject(list), list_(list), rebuild_(std::move(rebuild)),
      doubleClickOpens_(std::move(doubleClickOpens)) {
    list_->viewport()->installEventFilter(this);
}

bool GoodsColumnList::eventFilter(QObject* watched, QEvent* event) {
    if (watched != list_->viewport()) return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // A press that toggled also swallows its release, so the table never sees half of the
        // click.
        swallowRelease_ = pressOnMark(static_cast<QMouseEvent*>(event));
        return swallowRelease_;
    case QEvent::MouseButtonRelease:
        if (!swallowRelease_) break;
        swallowRelease_ = false;
        return true;
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const GoodsColumnRow* row = rowAt(list_->rowAt(mouse->position().toPoint().y()));
        // Without the setting, or on a row that cannot open, the table handles the double-click.
        if (!doubleClickOpens_() || !row || !row->expandable || mouse->button() != Qt::LeftButton) break;
        setExpanded(row->goods, !row->goods->expanded, row->goods);
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// select's row becomes current; if select is null or not listed, no cell is current. Signals are
// blocked while the rows are replaced.
void GoodsColumnList::show(std::vector<GoodsColumnRow> rows, const GoodsNode* select) {
    rows_ = std::move(rows);
    const QSignalBlocker quiet(list_);
    list_->setRowCount(int(rows_.size()));
    int current = -1;
    for (size_t i = 0; i < rows_.size(); ++i) {
        list_->setItem(int(i), 0, sheetCell(toQString(rows_[i].text)));
        if (select && rows_[i].goods == select) current = int(i);
    }
    list_->setCurrentCell(current, current < 0 ? -1 : 0);
}

void GoodsColumnList::clear() {
    rows_.clear();
    list_->setRowCount(0);
}

// A row out of range, including the -1 the table returns for no row, gives null.
const GoodsColumnRow* GoodsColumnList::rowAt(int row) const {
    return row >= 0 && size_t(row) < rows_.size() ? &rows_[size_t(row)] : nullptr;
}

// The flag is set before rebuild_, which reads it when it lists the rows.
void GoodsColumnList::setExpanded(GoodsNode* goods, bool expanded, const GoodsNode* select) {
    goods->expanded = expanded;
    show(rebuild_(), select);
}

GoodsColumnList::KeyResult GoodsColumnList::handleKey(const QKeyEvent* key) {
    const GoodsColumnRow* row = rowAt(list_->currentRow());
    // Shift+Enter toggles and Right only opens; both count as handled even with nothing to toggle.
    const bool shiftEnter = isEnter(key) && (key->modifiers() & Qt::ShiftModifier);
    if (shiftEnter) {
        if (row && row->expandable) setExpanded(row->goods, !row->goods->expanded, row->goods);
        return KeyResult::Handled;
    }
    if (key->key() == Qt::Key_Right) {
        if (row && row->expandable && !row->goods->expanded) setExpanded(row->goods, true, row->goods);
        return KeyResult::Handled;
    }
    if (key->key() != Qt::Key_Left) return KeyResult::Unhandled;
    // Left closes an open row. From a top-level row or a row without goods it leaves the column,
    // and from a deeper row it closes the parent and selects it.
    if (!row || !row->goods) return KeyResult::LeaveColumn;
    if (row->expandable && row->goods->expanded) {
        setExpanded(row->goods, false, row->goods);
        return KeyResult::Handled;
    }
    if (row->level == 0) return KeyResult::LeaveColumn;
    GoodsNode* parent = row->goods->parent();
    setExpanded(parent, false, parent);
    return KeyResult::Handled;
}

bool GoodsColumnList::pressOnMark(const QMouseEvent* mouse) {
    if (mouse->button() != Qt::LeftButton || doubleClickOpens_()) return false;
    const QPoint at = mouse->position().toPoint();
    const int index = list_->rowAt(at.y());
    const GoodsColumnRow* row = rowAt(index);
    if (!row || !row->expandable) return false;
    // The name starts after the indent and the mark; the cell's own margin comes first.
    const QString text = toQString(row->text);
    // level*2 indent characters plus one mark: a level-1 row measures its first 3 characters. The
    // press counts when it falls within 13 pixels left of the name's start, so a name starting at
    // x=60 takes presses from 47 to 59.
    const int markLength = row->level * 2 + 1;
    const QFontMetrics metrics = list_->fontMetrics();
    const int nameStart = list_->visualRect(list_->model()->index(index, 0)).left() +
                          list_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list_) + 1 +
                          metrics.horizontalAdvance(text.left(markLength));
    if (at.x() >= nameStart || at.x() < nameStart - kMarkReach) return false;
    list_->setCurrentCell(index, 0);
    setExpanded(row->goods, !row->goods->expanded, row->goods);
    return true;
}

} // namespace tavimo
