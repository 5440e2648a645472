#include "app/widgets/FittedTextDelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace tavimo {

void FittedTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    // 98 % of the cell less its side insets, as the printed cells keep.
    const int room = int((opt.rect.width() - 4) * 0.98);
    const int wide = opt.fontMetrics.horizontalAdvance(opt.text);
    const double ratio = wide > 0 ? double(room) / wide : 1;
    // Down to half the size the text stays readable; a text far too long keeps its size and is cut.
    if (!opt.text.isEmpty() && ratio < 1 && ratio > 0.5) {
        QFont font = opt.font;
        if (font.pixelSize() > 0)
            font.setPixelSize(std::max(1, int(font.pixelSize() * ratio)));
        else
            font.setPointSizeF(std::max(1.0, font.pointSizeF() * ratio));
        opt.font = font;
        opt.fontMetrics = QFontMetrics(font);
        opt.textElideMode = Qt::ElideNone;
    }
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
}

} // namespace tavimo
