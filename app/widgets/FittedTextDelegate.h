// Cells whose text is a little wider than the cell are drawn in a smaller font (down to half its
// size) rather than cut with an ellipsis, so that an amount in a narrow column is still read whole.
#pragma once

#include <QStyledItemDelegate>

namespace tavimo {

class FittedTextDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

} // namespace tavimo
