#include "app/widgets/ColumnFit.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QHeaderView>
#include <QPointer>
#include <QStyle>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace tavimo {

namespace {

// A text's length as it shows: full-width characters take about twice the room of the others.
int shownLength(const QString& text) {
    int length = 0;
    for (QChar c : text)
        length += c.unicode() >= 0x1100 && !(c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F) ? 2 : 1;
    return length;
}

} // namespace

int widestTextWidth(const QTableView* view, int column) {
    const QAbstractItemModel* model = view->model();
    if (!model) return 0;
    int longest = -1, widestRow = -1;
    for (int row = 0; row < model->rowCount(); ++row) {
        const int length = shownLength(model->index(row, column).data(Qt::DisplayRole).toString());
        if (length > longest) {
            longest = length;
            widestRow = row;
        }
    }
    if (widestRow < 0) return 0;
    const QModelIndex widest = model->index(widestRow, column);
    const QVariant font = widest.data(Qt::FontRole);
    const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : view->font());
    // The margins the item delegate draws the text within, and the grid line.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    return metrics.horizontalAdvance(widest.data(Qt::DisplayRole).toString()) + 2 * margin + 1;
}

void fitColumns(QTableView* view, int givesWay, const std::vector<int>& keyColumns, ColumnMeasure measure) {
    const QAbstractItemModel* model = view->model();
    if (!model) return;
    QHeaderView* header = view->horizontalHeader();
    const int columns = model->columnCount();
    if (givesWay < 0 || givesWay >= columns) return;
    // Public on the base class, protected on the table.
    const QAbstractItemView* asView = view;
    auto shown = [&](int c) { return c != givesWay && !view->isColumnHidden(c); };
    auto isKey = [&](int c) {
        return std::find(keyColumns.begin(), keyColumns.end(), c) != keyColumns.end();
    };
    std::vector<int> want(size_t(columns), 0);
    int used = 0;
    for (int c = 0; c < columns; ++c) {
        if (!shown(c)) continue;
        const int content =
            measure == ColumnMeasure::WidestText ? widestTextWidth(view, c) : asView->sizeHintForColumn(c);
        want[size_t(c)] = std::max(content, header->sectionSizeHint(c));
        used += want[size_t(c)];
    }
    const int room = view->viewport()->width();
    // The memo keeps a few characters before the others give anything up.
    const int leastWay = std::max(header->minimumSectionSize(), view->fontMetrics().averageCharWidth() * 4);
    // Narrows the columns of one kind in proportion to their texts, by what is still too much.
    auto narrow = [&](bool keys) {
        const int over = used + leastWay - room;
        if (over <= 0) return;
        int kind = 0;
        for (int c = 0; c < columns; ++c)
            if (shown(c) && isKey(c) == keys) kind += want[size_t(c)];
        if (kind == 0) return;
        const double keep = std::max(0.0, double(kind - over) / double(kind));
        for (int c = 0; c < columns; ++c) {
            if (!shown(c) || isKey(c) != keys) continue;
            const int narrower = std::max(header->minimumSectionSize(), int(want[size_t(c)] * keep));
            used -= want[size_t(c)] - narrower;
            want[size_t(c)] = narrower;
        }
    };
    narrow(false);
    narrow(true);
    for (int c = 0; c < columns; ++c)
        if (shown(c)) view->setColumnWidth(c, want[size_t(c)]);
    if (!header->stretchLastSection() || givesWay != columns - 1)
        view->setColumnWidth(givesWay, std::max(leastWay, room - used));
}

namespace {

// Fits again once the events of a change have run, however many rows changed.
class ColumnFitter : public QObject {
public:
    ColumnFitter(QTableView* view, int givesWay, std::vector<int> keys, ColumnMeasure measure)
        : QObject(view), view_(view), givesWay_(givesWay), keys_(std::move(keys)), measure_(measure) {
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
        return false;
    }

private:
    void later() {
        if (pending_) return;
        pending_ = true;
        QTimer::singleShot(0, this, [this] {
            pending_ = false;
            if (view_) fitColumns(view_, givesWay_, keys_, measure_);
        });
    }

    QPointer<QTableView> view_;
    int givesWay_;
    std::vector<int> keys_;
    ColumnMeasure measure_;
    bool pending_ = false;
};

} // namespace

void keepColumnsFitted(QTableView* view, int givesWay, const std::vector<int>& keyColumns,
                       ColumnMeasure measure) {
    new ColumnFitter(view, givesWay, keyColumns, measure);
    fitColumns(view, givesWay, keyColumns, measure);
}

} // namespace tavimo
