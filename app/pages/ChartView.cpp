/*
 * Turns right clicks on a chart into two signals. A right press while setOverItem has marked the
 * pointer over a bar or slice emits upRequested. Any other right click, the menu key or Shift+F10
 * emits menuRequested with a point in view coordinates. mousePressEvent sets wentUp_, and the
 * context-menu event that follows the same right press reads and clears it, so one click never
 * does both. A focus frame is drawn while the view has focus.
 */
#include "app/pages/ChartView.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace tavimo {

ChartView::ChartView(QWidget* parent) : QChartView(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setRenderHint(QPainter::Antialiasing);
}

void ChartView::mousePressEvent(QMouseEvent* event) {
    // Reset on each press, so a flag left by an earlier right press cannot swallow a later menu.
    wentUp_ = false;
    if (event->button() == Qt::RightButton && overItem_) {
        wentUp_ = true;
        event->accept();
        emit upRequested();
        return;
    }
    QChartView::mousePressEvent(event);
}

void ChartView::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    // The right press over a bar or slice went up a level: no menu for it.
    if (event->reason() == QContextMenuEvent::Mouse && wentUp_) {
        wentUp_ = false;
        return;
    }
    const QPoint at = event->reason() == QContextMenuEvent::Mouse ? event->pos() : rect().center();
    emit menuRequested(at);
}

void ChartView::keyPressEvent(QKeyEvent* event) {
    const bool menuKey = event->key() == Qt::Key_Menu ||
                         (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    if (menuKey) {
        event->accept();
        emit menuRequested(rect().center());
        return;
    }
    QChartView::keyPressEvent(event);
}

// The view takes the focus for its menu, so it shows when it has it.
void ChartView::focusInEvent(QFocusEvent* event) {
    QChartView::focusInEvent(event);
    viewport()->update();
}

void ChartView::focusOutEvent(QFocusEvent* event) {
    QChartView::focusOutEvent(event);
    viewport()->update();
}

void ChartView::paintEvent(QPaintEvent* event) {
    QChartView::paintEvent(event);
    if (!hasFocus()) return;
    QPainter painter(viewport());
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = viewport()->rect().adjusted(2, 2, -2, -2);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

} // namespace tavimo
