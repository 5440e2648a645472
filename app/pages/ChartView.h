// The chart area of the chart page. A right click over a bar or slice asks to go up one level;
// a right click elsewhere, the menu key or Shift+F10 ask for the pop-up menu.
#pragma once

#include <QChartView>

namespace tavimo {

class ChartView : public QChartView {
    Q_OBJECT
public:
    explicit ChartView(QWidget* parent = nullptr);

    // Whether the pointer is over a bar or slice; the page keeps it from the series' hover signals.
    void setOverItem(bool over) { overItem_ = over; }

signals:
    void upRequested();
    // `at` in the view's coordinates.
    void menuRequested(QPoint at);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool overItem_ = false;
    bool wentUp_ = false; // the last right press went up a level
};

} // namespace tavimo
