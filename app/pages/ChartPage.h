// The chart page "グラフ": the spending or the income of the book by the goods tree, as bars by
// month of the accounting year ("年間") or as a pie of the accounting month ("月間"). Legend
// items, double clicks on bars and slices and the pop-up menu walk down the tree; the two
// buttons (and their small copies over the chart) walk back. The series come from the core
// (ledger/ChartSeries.h); the page only shows them.
#pragma once

#include "app/pages/PageFrame.h"
#include "ledger/ChartSeries.h"

#include <QPoint>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QChart;
class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QToolButton;

namespace tavimo {

class BookSession;
class ChartView;
class PageHost;

class ChartPage : public PageFrame {
    Q_OBJECT
public:
    // Bar styles of the year chart, in the order of the choice.
    enum BarStyle { PercentStacked = 0, Stacked = 1, SideBySide = 2 };

    ChartPage(PageHost& host, const QString& objectName, int helpNumber, QWidget* parent = nullptr);

    void refresh() override;
    void clear() override;

private:
    BookSession* session() const;
    ChartMode mode() const;
    void buildControls();
    void draw();
    void drawYear(QChart* chart);
    void drawMonth(QChart* chart);
    void showEnabled(bool canGoUp);
    // What a screen reader reads of the shown chart: its description and the legend list.
    void describe();
    // Walks into the node of the item at `index` of the shown chart; later, out of the chart's
    // own signal, since the chart is rebuilt.
    void enterItem(int index);
    void goUp();
    void goTop();
    void setMode(ChartMode mode);
    void setKind(ChartKind kind);
    void storeFlag(size_t at, bool on);
    void showTip(const QString& text);
    void showMenu(QPoint at);
    void copyChart();
    void saveChart();

    PageHost& host_;
    ChartWalk walk_;
    YearChart year_;
    MonthChart month_;

    QButtonGroup* kindGroup = nullptr;
    QButtonGroup* modeGroup = nullptr;
    QPushButton* yearButton = nullptr;
    QPushButton* monthButton = nullptr;
    QComboBox* barStyleBox = nullptr;
    QCheckBox* threeDBox = nullptr;
    QCheckBox* animationBox = nullptr;
    QPushButton* topButton = nullptr;
    QPushButton* upButton = nullptr;
    QToolButton* smallTopButton = nullptr;
    QToolButton* smallUpButton = nullptr;
    ChartView* chartView = nullptr;
    // The legend as a list the keyboard reaches: Enter walks into an item, Backspace back up.
    QListWidget* legendList = nullptr;
    QMenu* chartMenu = nullptr;
};

} // namespace tavimo
