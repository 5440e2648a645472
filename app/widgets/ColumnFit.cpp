/*
 * Sizes table columns by their content. fitColumns measures each shown column from its cells and
 * its heading, fitSetColumns starts from the widths already set, and both hand the wanted widths
 * to shareWidth, which narrows them to the viewport and gives what is left to the giving-way
 * column. spreadColumns divides the width evenly instead. keepColumnsFitted attaches a
 * ColumnFitter, parented to the view, that folds resize and model signals into one deferred
 * fitColumns call.
 */
#include "app/widgets/ColumnFit.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QHeaderView>
#include <QPointer>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace tavimo {

namespace {

// Gives the columns their wanted widths, narrowed as far as the view's width needs: the column
// that gives way first, then the others in proportion, key columns last.
void shareWidth(QTableView* view, int givesWay, const std::vector<int>& keyColumns, std::vector<int> want) {
    QHeaderView* header = view->horizontalHeader();
    const int columns = int(want.size());
    // The giving-way column is left out of every sum, because it is sized last from whatever room
    // remains.
    auto shown = [&](int c) { return c != givesWay && !view->isColumnHidden(c); };
    auto isKey = [&](int c) {
        return std::find(keyColumns.begin(), keyColumns.end(), c) != keyColumns.end();
    };
    int used = 0;
    for (int c = 0; c < columns; ++c)
        if (shown(c)) used += want[size_t(c)];
    const int room = view->viewport()->width();
    // The memo keeps a few characters before the others give anything up.
    const int leastWay = std::max(header->minimumSectionSize(), view->fontMetrics().averageCharWidth() * 4);
    // Narrows the columns of one kind in proportion to their texts, by what is still too much.
    auto narrow = [&](bool keys) {
        // Worked case: non-key columns want 200, key columns 300, room is 460 and leastWay 40; the
        // non-key pass finds over 80, keep 0.6, narrows them to 120 and leaves used at 420, so the
        // key pass finds over 0 and returns.
        const int over = used + leastWay - room;
        if (over <= 0) return;
        int kind = 0;
        for (int c = 0; c < columns; ++c)
            if (shown(c) && isKey(c) == keys) kind += want[size_t(c)];
        if (kind == 0) return;
        // keep is clamped at zero once the excess passes the kind's whole width; the header's
        // minimum section size then floors each column, so used may stay above room.
        const double keep = std::max(0.0, double(kind - over) / double(kind));
        for (int c = 0; c < columns; ++c) {
            if (!shown(c) || isKey(c) != keys) continue;
            const int narrower = std::max(header->minimumSectionSize(), int(want[size_t(c)] * keep));
            used -= want[size_t(c)] - narrower;
            want[size_t(c)] = narrower;
        }
    };
    // Non-key columns give up width first; the key columns narrow only by what is still too much
    // after that pass.
    narrow(false);
    narrow(true);
    for (int c = 0; c < columns; ++c)
        if (shown(c)) view->setColumnWidth(c, want[size_t(c)]);
    // When the header stretches its last section and that section is the giving-way column, the
    // header sizes it; otherwise it gets the leftover, never less than leastWay.
    if (!header->stretchLastSection() || givesWay != columns - 1)
        view->setColumnWidth(givesWay, std::max(leastWay, room - used));
}

} // namespace

void fitColumns(QTableView* view, int givesWay, const std::vector<int>& keyColumns) {
    const QAbstractItemModel* model = view->model();
    if (!model) return;
    QHeaderView* header = view->horizontalHeader();
    const int columns = model->columnCount();
    // A giving-way index outside the model's columns stops the fit without changing any width.
    if (givesWay < 0 || givesWay >= columns) return;
    // Public on the base class, protected on the table.
    const QAbstractItemView* asView = view;
    std::vector<int> want(size_t(columns), 0);
    for (int c = 0; c < columns; ++c)
        if (c != givesWay && !view->isColumnHidden(c))
            want[size_t(c)] = std::max(asView->sizeHintForColumn(c), header->sectionSizeHint(c));
    shareWidth(view, givesWay, keyColumns, std::move(want));
}

void fitSetColumns(QTableView* view, int givesWay, const std::vector<int>& keyColumns) {
    const QAbstractItemModel* model = view->model();
    if (!model) return;
    const int columns = model->columnCount();
    if (givesWay < 0 || givesWay >= columns) return;
    std::vector<int> want(size_t(columns), 0);
    for (int c = 0; c < columns; ++c)
        want[size_t(c)] = view->columnWidth(c);
    shareWidth(view, givesWay, keyColumns, std::move(want));
}

void spreadColumns(QTableView* view) {
    const QAbstractItemModel* model = view->model();
    const int columns = model ? model->columnCount() : 0;
    if (columns <= 0) return;
    const int room = view->viewport()->width();
    // Example: room 602 over 4 columns gives 150 each, and the last gets max(150, 602 - 450) =
    // 152, so the odd pixels are not lost.
    const int each = std::max(view->horizontalHeader()->minimumSectionSize(), room / columns);
    for (int c = 0; c < columns - 1; ++c)
        view->setColumnWidth(c, each);
    view->setColumnWidth(columns - 1, std::max(each, room - each * (columns - 1)));
}

namespace {

// Fits again once the events of a change have run, however many rows changed.
class ColumnFitter : public QObject {
public:
    ColumnFitter(QTableView* view, int givesWay, std::vector<int> keys)
        : QObject(view), view_(view), givesWay_(givesWay), keys_(std::move(keys)) {
        // The viewport is filtered rather than the view, because the viewport's width is the room
        // shareWidth reads.
        view->viewport()->installEventFilter(this);
        QAbstractItemModel* model = view->model();
        connect(model, &QAbstractItemModel::modelReset, this, &ColumnFitter::later);
        connect(model, &QAbstractItemModel::layoutChanged, this, &ColumnFitter::later);
        connect(model, &QAbstractItemModel::rowsInserted, this, &ColumnFitter::later);
        connect(model, &QAbstractItemModel::dataChanged, this, &ColumnFitter::later);
        connect(view->horizontalHeader(), &QHeaderView::sectionCountChanged, this, &ColumnFitter::later);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize) later();
        // Returning false lets the resize still reach the viewport.
        return false;
    }

private:
    void later() {
        // pending_ folds every signal that arrives before the zero-delay timer fires into one fit,
        // so a load that inserts many rows refits only once.
        if (pending_) return;
        pending_ = true;
        QTimer::singleShot(0, this, [this] {
            pending_ = false;
            // The QPointer is null once the view is destroyed, so a late timer does nothing.
            if (view_) fitColumns(view_, givesWay_, keys_);
        });
    }

    QPointer<QTableView> view_;
    int givesWay_;
    std::vector<int> keys_;
    bool pending_ = false;
};

} // namespace

void keepColumnsFitted(QTableView* view, int givesWay, const std::vector<int>& keyColumns) {
    // Parented to the view, the fitter is deleted with it; the view must already have its model,
    // since the constructor connects to it.
    new ColumnFitter(view, givesWay, keyColumns);
    fitColumns(view, givesWay, keyColumns);
}

} // namespace tavimo
