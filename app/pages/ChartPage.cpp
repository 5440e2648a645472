/*
 * Builds a side column of choices (kind, year or month mode, bar style, 3D, animation, walk
 * buttons) and a chart column of a ChartView over a legend list, then redraws the whole chart
 * whenever a choice or the walk changes. refresh loads the book's stored choices with their
 * signals blocked and calls draw. draw swaps a fresh QChart into the view, fills it through
 * drawYear or drawMonth, which keep the core's series in year_ or month_, and describe rebuilds
 * the legend list and the accessible text from those. walk_ holds the place in the goods tree:
 * enterItem, goUp and goTop move it, and enterItem defers its redraw because the redraw deletes
 * the clicked chart. Without an open book, clear empties everything.
 */
#include "app/pages/ChartPage.h"

#include "app/pages/ChartView.h"
#include "app/pages/PageHost.h"
#include "app/shell/BookSession.h"
#include "app/shell/Prompts.h"
#include "app/shell/QtText.h"
#include "app/widgets/Controls.h"
#include "foundation/MsgBox.h"
#include "ledger/BookSettings.h"
#include "ledger/Ledger.h"

#include <algorithm>

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHorizontalBarSeries>
#include <QHorizontalPercentBarSeries>
#include <QHorizontalStackedBarSeries>
#include <QIcon>
#include <QLabel>
#include <QLegendMarker>
#include <QLinearGradient>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPieSeries>
#include <QPieSlice>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

namespace tavimo {

namespace {

// The operating notes shown in the side column's label under the walk buttons.
const char16_t* const kExplanation = u"※操作説明\n　[凡例をクリック]\n・内訳グラフを表示します。\n"
                                     u"　[グラフをクリック]\n・金額を表示します。\n"
                                     u"　[グラフをダブルクリック]\n・内訳グラフを表示します。";
// How long the bars grow and the pie opens when the book asks for animation.
constexpr int kAnimationMilliseconds = 200;

// Tooltip of the animation check box.
const char16_t* const kAnimationHint =
    u"アニメーションは、お使いになっているパソコンの画像処理能力に依存します。"
    u"表示が遅いと感じられる場合は、機能をオフにしてご使用ください。";

// The index wraps around the colour table, so an index equal to the table's size gives its first
// entry again.
QColor chartColour(int index) {
    return QColor::fromRgb(QRgb(kChartColours[size_t(index) % kChartColours.size()]));
}

// The "3D" look: the colour shaded darker towards one edge.
QBrush shadedBrush(const QColor& colour, bool threeD, bool vertical) {
    // Flat colour without 3D. With it, ObjectMode makes the 0..1 gradient span each bar or slice
    // whatever its size: vertical runs top to bottom (the horizontal bars), otherwise left to
    // right (the pie).
    if (!threeD) return QBrush(colour);
    QLinearGradient gradient(0, 0, vertical ? 0 : 1, vertical ? 1 : 0);
    gradient.setCoordinateMode(QGradient::ObjectMode);
    // lighter(130) brightens the start by 30%; darker(170) divides the end's brightness by 1.7.
    gradient.setColorAt(0, colour.lighter(130));
    gradient.setColorAt(0.5, colour);
    gradient.setColorAt(1, colour.darker(170));
    return QBrush(gradient);
}

// The button's text is only an arrow glyph, so the caption becomes its accessible name and
// tooltip.
QToolButton* makeSmallButton(const QString& text, const QString& caption, const QString& name,
                             QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setObjectName(name);
    button->setAccessibleName(caption);
    button->setToolTip(caption);
    button->setAutoRaise(true);
    return button;
}

} // namespace

ChartPage::ChartPage(PageHost& host, const QString& objectName, int helpNumber, QWidget* parent)
    : PageFrame(objectName, helpNumber, parent), host_(host) {
    buildControls();
}

void ChartPage::buildControls() {
    auto* side = new QVBoxLayout;

    auto* kindBox = new QGroupBox(QStringLiteral("グラフ種別"), this);
    // Side by side, as the check boxes and buttons below: the column fits a small screen's height.
    auto* kindLayout = new QHBoxLayout(kindBox);
    // The ids 0 and 1 are cast straight to ChartKind by the idClicked handler, so the captions
    // must stay in that enum's order.
    kindGroup = new QButtonGroup(this);
    const QString kindCaptions[] = {QStringLiteral("支出のグラフ"), QStringLiteral("収入のグラフ")};
    const char* kindNames[] = {"spendingChartButton", "incomeChartButton"};
    for (int k = 0; k < 2; ++k) {
        auto* radio = new QRadioButton(kindCaptions[k], kindBox);
        radio->setObjectName(QString::fromLatin1(kindNames[k]));
        radio->setAccessibleName(kindCaptions[k]);
        kindGroup->addButton(radio, k);
        kindLayout->addWidget(radio);
    }
    // The kind is not read from the book's settings, so refresh leaves this choice as it is.
    kindGroup->button(0)->setChecked(true);
    side->addWidget(kindBox);

    auto* modeRow = new QHBoxLayout;
    yearButton =
        makeButton(QStringLiteral("年間"), QStringLiteral("yearButton"), this, EnterKey::DialogDefault);
    monthButton =
        makeButton(QStringLiteral("月間"), QStringLiteral("monthButton"), this, EnterKey::DialogDefault);
    // Ids are ChartMode values, cast back by setMode's handler; being in a button group makes the
    // two checkable buttons exclusive.
    modeGroup = new QButtonGroup(this);
    for (QPushButton* b : {yearButton, monthButton}) {
        b->setCheckable(true);
        modeRow->addWidget(b);
    }
    modeGroup->addButton(yearButton, int(ChartMode::Year));
    modeGroup->addButton(monthButton, int(ChartMode::Month));
    yearButton->setChecked(true);
    side->addLayout(modeRow);

    auto* styleLabel = new QLabel(QStringLiteral("グラフの種類"), this);
    barStyleBox = new QComboBox(this);
    barStyleBox->setObjectName(QStringLiteral("barStyleBox"));
    barStyleBox->setAccessibleName(styleLabel->text());
    barStyleBox->addItems(
        {QStringLiteral("比率(パーセント)"), QStringLiteral("積み重ね(金額)"), QStringLiteral("項目を並列")});
    // drawYear casts currentIndex to BarStyle, so the three items must stay in that enum's order.
    barStyleBox->setCurrentIndex(Stacked);
    styleLabel->setBuddy(barStyleBox);
    side->addWidget(styleLabel);
    side->addWidget(barStyleBox);

    threeDBox = new QCheckBox(QStringLiteral("３Ｄで表示する"), this);
    threeDBox->setObjectName(QStringLiteral("threeDBox"));
    threeDBox->setAccessibleName(threeDBox->text());
    animationBox = new QCheckBox(QStringLiteral("アニメーション"), this);
    animationBox->setObjectName(QStringLiteral("animationBox"));
    animationBox->setAccessibleName(animationBox->text());
    animationBox->setToolTip(QString::fromUtf16(kAnimationHint));
    auto* checks = new QHBoxLayout;
    checks->addWidget(threeDBox);
    checks->addWidget(animationBox);
    side->addLayout(checks);

    topButton = makeButton(QStringLiteral("費目を表示する"), QStringLiteral("topButton"), this,
                           EnterKey::DialogDefault);
    upButton = makeButton(QStringLiteral("上の階層へ戻る"), QStringLiteral("upButton"), this,
                          EnterKey::DialogDefault);
    auto* moves = new QHBoxLayout;
    moves->addWidget(topButton);
    moves->addWidget(upButton);
    side->addLayout(moves);

    auto* explanation = new QLabel(QString::fromUtf16(kExplanation), this);
    explanation->setObjectName(QStringLiteral("explanationLabel"));
    explanation->setWordWrap(true);
    side->addWidget(explanation);
    side->addStretch(1);

    auto* chartColumn = new QVBoxLayout;
    auto* smallRow = new QHBoxLayout;
    // The small copies take their captions from the big buttons, which therefore must exist first.
    smallTopButton =
        makeSmallButton(QStringLiteral("⇈"), topButton->text(), QStringLiteral("smallTopButton"), this);
    smallUpButton =
        makeSmallButton(QStringLiteral("↑"), upButton->text(), QStringLiteral("smallUpButton"), this);
    smallRow->addWidget(smallTopButton);
    smallRow->addWidget(smallUpButton);
    smallRow->addStretch(1);
    chartColumn->addLayout(smallRow);
    chartView = new ChartView(this);
    chartView->setObjectName(QStringLiteral("chartView"));
    chartView->setAccessibleName(QStringLiteral("グラフ"));
    chartColumn->addWidget(chartView, 1);
    // The legend again as a list under the chart, for the keyboard and screen readers: a few
    // lines high, it scrolls.
    auto* legendLabel = new QLabel(QStringLiteral("凡例"), this);
    legendList = new QListWidget(this);
    legendList->setObjectName(QStringLiteral("legendList"));
    legendList->setAccessibleName(legendLabel->text());
    // Items flow left to right and wrap; the height limit of four text lines makes a long legend
    // scroll.
    legendList->setFlow(QListView::LeftToRight);
    legendList->setWrapping(true);
    legendList->setMaximumHeight(legendList->fontMetrics().height() * 4);
    legendLabel->setBuddy(legendList);
    auto* legendRow = new QHBoxLayout;
    legendRow->addWidget(legendLabel);
    legendRow->addWidget(legendList, 1);
    chartColumn->addLayout(legendRow);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(side);
    layout->addLayout(chartColumn, 1);

    // Emptied and refilled by showMenu on each request.
    chartMenu = new QMenu(this);
    chartMenu->setObjectName(QStringLiteral("chartMenu"));

    // Tab order follows the side column top to bottom, then the chart and its legend.
    setTabOrder(kindGroup->button(0), kindGroup->button(1));
    setTabOrder(kindGroup->button(1), yearButton);
    setTabOrder(yearButton, monthButton);
    setTabOrder(monthButton, barStyleBox);
    setTabOrder(barStyleBox, threeDBox);
    setTabOrder(threeDBox, animationBox);
    setTabOrder(animationBox, topButton);
    setTabOrder(topButton, upButton);
    setTabOrder(upButton, smallTopButton);
    setTabOrder(smallTopButton, smallUpButton);
    setTabOrder(smallUpButton, chartView);
    setTabOrder(chartView, legendList);

    connect(kindGroup, &QButtonGroup::idClicked, this, [this](int id) { setKind(ChartKind(id)); });
    connect(modeGroup, &QButtonGroup::idClicked, this, [this](int id) { setMode(ChartMode(id)); });
    // A style change only redraws; unlike the check boxes and the mode, it is not stored in the
    // book.
    connect(barStyleBox, &QComboBox::currentIndexChanged, this, [this] { draw(); });
    connect(threeDBox, &QCheckBox::toggled, this, [this](bool on) {
        storeFlag(BookSettingsBlock::kCharts3D, on);
        draw();
    });
    // Turning animation on redraws to play it at once; turning it off leaves the shown chart,
    // whose animation has already run.
    connect(animationBox, &QCheckBox::toggled, this, [this](bool on) {
        storeFlag(BookSettingsBlock::kChartsAnimated, on);
        if (on) draw();
    });
    for (QAbstractButton* b :
         {static_cast<QAbstractButton*>(topButton), static_cast<QAbstractButton*>(smallTopButton)})
        connect(b, &QAbstractButton::clicked, this, [this] { goTop(); });
    for (QAbstractButton* b :
         {static_cast<QAbstractButton*>(upButton), static_cast<QAbstractButton*>(smallUpButton)})
        connect(b, &QAbstractButton::clicked, this, [this] { goUp(); });
    // Deferred to the next turn of the event loop so the redraw does not replace the chart while
    // the view's signal is still running.
    connect(chartView, &ChartView::upRequested, this,
            [this] { QTimer::singleShot(0, this, [this] { goUp(); }); });
    connect(chartView, &ChartView::menuRequested, this, [this](QPoint at) { showMenu(at); });
    connect(legendList, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { enterItem(legendList->row(item)); });
    // WidgetShortcut fires only while that widget has focus, so Backspace walks up from the legend
    // list or the chart and nowhere else.
    for (QWidget* w : {static_cast<QWidget*>(legendList), static_cast<QWidget*>(chartView)})
        new QShortcut(
            QKeySequence(Qt::Key_Backspace), w, [this] { goUp(); }, Qt::WidgetShortcut);
    // The walk buttons stay off until a drawn chart reports it can go up.
    showEnabled(false);
}

BookSession* ChartPage::session() const {
    BookSession* book = host_.book();
    // Null when no book is open; every handler checks this before touching the ledger.
    return book && book->isOpen() ? book : nullptr;
}

ChartMode ChartPage::mode() const {
    // The mode lives only in the checked state of the buttons, which refresh sets from the
    // settings.
    return monthButton->isChecked() ? ChartMode::Month : ChartMode::Year;
}

void ChartPage::refresh() {
    BookSession* book = session();
    if (!book) {
        clear();
        return;
    }
    // The book's own choices, shown without being stored again.
    const BookSettingsBlock& settings = book->settings();
    // The blockers keep the toggled handlers from storing these values again and drawing once per
    // box; setChecked on the mode buttons emits no idClicked, so they need none.
    const QSignalBlocker blockThreeD(threeDBox), blockAnimation(animationBox);
    (settings.byte(BookSettingsBlock::kChartMonthMode) ? monthButton : yearButton)->setChecked(true);
    threeDBox->setChecked(settings.byte(BookSettingsBlock::kCharts3D) != 0);
    animationBox->setChecked(settings.byte(BookSettingsBlock::kChartsAnimated) != 0);
    draw();
}

void ChartPage::clear() {
    walk_ = ChartWalk();
    year_ = YearChart();
    month_ = MonthChart();
    QChart* old = chartView->chart();
    // The new empty chart is set before the old one is deleted, so the view never points at a
    // deleted chart.
    chartView->setChart(new QChart);
    delete old;
    legendList->clear();
    chartView->setAccessibleDescription(QString());
    chartView->setOverItem(false);
    showEnabled(false);
}

void ChartPage::draw() {
    BookSession* book = session();
    if (!book) {
        clear();
        return;
    }
    // The hovered items belong to the chart about to be deleted, so the tip and the hover state
    // are reset first.
    QToolTip::hideText();
    chartView->setOverItem(false);
    // Only the year chart has bar styles; the pie ignores the box.
    barStyleBox->setEnabled(mode() == ChartMode::Year);
    auto* chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->setAnimationOptions(animationBox->isChecked() ? QChart::SeriesAnimations : QChart::NoAnimation);
    // Short enough that the chart is there before the next key: the toolkit's second is felt.
    chart->setAnimationDuration(kAnimationMilliseconds);
    if (mode() == ChartMode::Year)
        drawYear(chart);
    else
        drawMonth(chart);
    QChart* old = chartView->chart();
    chartView->setChart(chart);
    delete old;
    // Runs after drawYear or drawMonth, since it reads the year_ or month_ they just stored.
    describe();
}

void ChartPage::describe() {
    const bool year = mode() == ChartMode::Year;
    const std::vector<ChartItem>& items = year ? year_.series : month_.slices;
    std::vector<int64_t> totals;
    int64_t whole = 0;
    for (const ChartItem& item : items) {
        int64_t sum = 0;
        // Year items sum every month; month items take only their first value, and min(1, size)
        // gives 0 for an item with none. E.g. values {1000, 2000, 500} total 3500 in the year.
        for (size_t i = 0; i < (year ? item.values.size() : std::min<size_t>(1, item.values.size())); ++i)
            sum += item.values[i];
        totals.push_back(sum);
        whole += sum;
    }
    const QLocale japanese(QLocale::Japanese);
    QStringList lines;
    lines << toQString(year ? year_.title : month_.title);
    if (year && !year_.monthLabels.empty())
        lines << toQString(year_.monthLabels.back()) + u'～' + toQString(year_.monthLabels.front());
    // The selection survives the rebuild, clamped to the new count: row 5 with three items becomes
    // 2, and no row (-1) becomes 0.
    const int row = legendList->currentRow();
    legendList->clear();
    for (size_t i = 0; i < items.size(); ++i) {
        QString line = toQString(items[i].label) + u' ' + japanese.toString(qlonglong(totals[i])) + u'円';
        // Shares only when the whole is positive, so an empty chart divides nothing: 3500 of 5000
        // reads "(70.0%)".
        if (whole > 0)
            line += QStringLiteral(" (%1%)").arg(double(totals[i]) * 100.0 / double(whole), 0, 'f', 1);
        lines << line;
        QPixmap swatch(12, 12);
        swatch.fill(chartColour(items[i].colour));
        legendList->addItem(new QListWidgetItem(QIcon(swatch), line));
    }
    if (legendList->count() > 0) legendList->setCurrentRow(std::clamp(row, 0, legendList->count() - 1));
    chartView->setAccessibleDescription(lines.join(u'\n'));
}

void ChartPage::drawYear(QChart* chart) {
    Ledger& book = session()->ledger();
    // session() is not checked here: draw calls this only after finding an open book.
    year_ = buildYearChart(book, walk_.kind(), walk_.current(book.goods(), ChartMode::Year));
    chart->setTitle(toQString(year_.title));
    showEnabled(year_.canGoUp);

    const bool threeD = threeDBox->isChecked();
    const BarStyle style = BarStyle(barStyleBox->currentIndex());
    QAbstractBarSeries* series = nullptr;
    switch (style) {
    case PercentStacked:
        series = new QHorizontalPercentBarSeries;
        break;
    case Stacked:
        series = new QHorizontalStackedBarSeries;
        break;
    case SideBySide:
        series = new QHorizontalBarSeries;
        break;
    }
    // Side-by-side bars fill almost the whole category; stacked bars leave a gap, a little wider
    // with the 3D outline.
    series->setBarWidth(style == SideBySide ? 0.98 : threeD ? 0.80 : 0.84);
    for (size_t i = 0; i < year_.series.size(); ++i) {
        const ChartItem& item = year_.series[i];
        auto* set = new QBarSet(toQString(item.label));
        for (int64_t value : item.values)
            *set << double(value);
        const QColor colour = chartColour(item.colour);
        set->setBrush(shadedBrush(colour, threeD, true));
        // The black outline separates the shaded segments of stacked 3D bars; elsewhere the pen
        // matches the fill so no edge shows.
        set->setPen(QPen(threeD && style != SideBySide ? QColor(Qt::black) : colour));
        series->append(set);
        // The lambdas look the item up in year_ when they fire; draw replaces year_ and the chart
        // together, so they stay in step.
        const int index = int(i);
        connect(set, &QBarSet::hovered, this, [this, index](bool on, int point) {
            chartView->setOverItem(on);
            if (on)
                showTip(toQString(barTooltip(year_, size_t(index), size_t(point))));
            else
                QToolTip::hideText();
        });
        connect(set, &QBarSet::clicked, this, [this, index](int point) {
            showTip(toQString(barTooltip(year_, size_t(index), size_t(point))));
        });
        connect(set, &QBarSet::doubleClicked, this, [this, index](int) { enterItem(index); });
    }
    chart->addSeries(series);

    auto* months = new QBarCategoryAxis;
    for (const MString& label : year_.monthLabels)
        months->append(toQString(label));
    // "4月" fits however small the chart; cut, every label read "…".
    months->setTruncateLabels(false);
    chart->addAxis(months, Qt::AlignLeft);
    series->attachAxis(months);
    auto* amounts = new QValueAxis;
    // Amounts read as yen, with thousands separators; shares stay plain per cent.
    chart->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    chart->setLocalizeNumbers(style != PercentStacked);
    // E.g. 40 reads "40%" on the share axis, and 1234567 reads "1,234,567" on the amount axis
    // through the Japanese locale.
    amounts->setLabelFormat(style == PercentStacked ? QStringLiteral("%.0f%%") : QStringLiteral("%d"));
    chart->addAxis(amounts, Qt::AlignBottom);
    series->attachAxis(amounts);
    // Shares always span 0 to 100; nice numbers are applied only when there is data to round.
    if (style == PercentStacked)
        amounts->setRange(0, 100);
    else if (!year_.series.empty())
        amounts->applyNiceNumbers();

    // Markers come in the order the sets were appended, so marker i walks into item i.
    const QList<QLegendMarker*> markers = chart->legend()->markers(series);
    for (int i = 0; i < markers.size(); ++i)
        connect(markers[i], &QLegendMarker::clicked, this, [this, i] { enterItem(i); });
}

void ChartPage::drawMonth(QChart* chart) {
    Ledger& book = session()->ledger();
    month_ = buildMonthChart(book, walk_.kind(), walk_.current(book.goods(), ChartMode::Month));
    chart->setTitle(toQString(month_.title));
    showEnabled(month_.canGoUp);

    const bool threeD = threeDBox->isChecked();
    auto* series = new QPieSeries;
    series->setPieSize(0.8);
    for (size_t i = 0; i < month_.slices.size(); ++i) {
        const ChartItem& item = month_.slices[i];
        // Each slice takes its item's first value, so every slice item must carry at least one.
        QPieSlice* slice = series->append(toQString(item.label), double(item.values[0]));
        const QColor colour = chartColour(item.colour);
        slice->setBrush(shadedBrush(colour, threeD, false));
        slice->setPen(QPen(threeD ? colour.darker(170) : QColor(Qt::white)));
        // Names beside the slices big enough to carry them; the legend has every name.
        const std::optional<double> share = sliceShare(month_, i);
        // Only slices with a known share of 4% or more get a label; a 3.9% slice or one with no
        // share shows its name in the legend alone.
        slice->setLabelVisible(share && *share >= 0.04);
        const int index = int(i);
        connect(slice, &QPieSlice::hovered, this, [this, index](bool on) {
            chartView->setOverItem(on);
            if (on)
                showTip(toQString(sliceTooltip(month_, size_t(index))));
            else
                QToolTip::hideText();
        });
        connect(slice, &QPieSlice::clicked, this,
                [this, index] { showTip(toQString(sliceTooltip(month_, size_t(index)))); });
        connect(slice, &QPieSlice::doubleClicked, this, [this, index] { enterItem(index); });
    }
    chart->addSeries(series);
    const QList<QLegendMarker*> markers = chart->legend()->markers(series);
    for (int i = 0; i < markers.size(); ++i)
        connect(markers[i], &QLegendMarker::clicked, this, [this, i] { enterItem(i); });
}

void ChartPage::showEnabled(bool canGoUp) {
    for (QWidget* w : {static_cast<QWidget*>(topButton), static_cast<QWidget*>(upButton),
                       static_cast<QWidget*>(smallTopButton), static_cast<QWidget*>(smallUpButton)})
        w->setEnabled(canGoUp);
}

void ChartPage::enterItem(int index) {
    const std::vector<ChartItem>& items = mode() == ChartMode::Year ? year_.series : month_.slices;
    // Out-of-range indexes are ignored, e.g. -1 from an empty legend list.
    if (index < 0 || size_t(index) >= items.size()) return;
    // The id is read now, while the items still belong to the chart that was clicked.
    const int32_t id = items[size_t(index)].drillId;
    // The chart that sent the click goes when it is redrawn: redraw after its signal.
    QTimer::singleShot(0, this, [this, id] {
        BookSession* book = session();
        // Redraws only when the walk actually moved; the book is fetched again since it may have
        // closed meanwhile.
        if (book && walk_.enter(book->goods(), mode(), id)) draw();
    });
}

void ChartPage::goUp() {
    BookSession* book = session();
    // Nothing is redrawn when the walk is already at the top.
    if (book && walk_.up(book->goods(), mode())) draw();
}

void ChartPage::goTop() {
    BookSession* book = session();
    if (!book) return;
    // Unlike goUp, this always redraws.
    walk_.top(book->goods(), mode());
    draw();
}

void ChartPage::setMode(ChartMode mode) {
    // The clicked button is already checked, so draw's mode() reads the new mode.
    storeFlag(BookSettingsBlock::kChartMonthMode, mode == ChartMode::Month);
    draw();
}

void ChartPage::setKind(ChartKind kind) {
    BookSession* book = session();
    if (!book) return;
    // A new kind restarts the walk inside that kind's tree before redrawing.
    walk_.setKind(book->goods(), kind);
    draw();
}

// The view choices are kept in the book's settings block, written with the book.
void ChartPage::storeFlag(size_t at, bool on) {
    // Stored as one byte, 1 or 0; nothing is stored without an open book.
    if (BookSession* book = session()) book->settings().setByte(at, on ? 1 : 0);
}

void ChartPage::showTip(const QString& text) {
    if (text.isEmpty()) return;
    // The hint goes once the pointer moves more than 32 pixels away.
    const QPoint at = chartView->mapFromGlobal(QCursor::pos());
    // The tip stays while the pointer keeps within a 64 by 64 square centred on where it appeared.
    QToolTip::showText(QCursor::pos(), text, chartView, QRect(at - QPoint(32, 32), QSize(64, 64)));
}

void ChartPage::showMenu(QPoint at) {
    // Rebuilt each time so it matches the shown chart's items.
    chartMenu->clear();
    const std::vector<ChartItem>& items = mode() == ChartMode::Year ? year_.series : month_.slices;
    QMenu* breakdown = chartMenu->addMenu(QStringLiteral("内訳を表示"));
    breakdown->setObjectName(QStringLiteral("breakdownMenu"));
    for (size_t i = 0; i < items.size(); ++i) {
        // Items with drill id 0 get no entry; the sub-menu is disabled when none is left.
        if (items[i].drillId == 0) continue;
        const int index = int(i);
        breakdown->addAction(toQString(items[i].nodeName), this, [this, index] { enterItem(index); });
    }
    breakdown->setEnabled(!breakdown->isEmpty());
    QAction* up = chartMenu->addAction(upButton->text(), this, [this] { goUp(); });
    // The walk entries follow the enabled state that showEnabled gave the buttons.
    up->setEnabled(upButton->isEnabled());
    QAction* top = chartMenu->addAction(topButton->text(), this, [this] { goTop(); });
    top->setEnabled(topButton->isEnabled());
    chartMenu->addSeparator();
    chartMenu->addAction(QStringLiteral("グラフをコピー(&C)"), this, [this] { copyChart(); })
        ->setObjectName(QStringLiteral("copyChartAction"));
    chartMenu->addAction(QStringLiteral("画像として保存(&S)..."), this, [this] { saveChart(); })
        ->setObjectName(QStringLiteral("saveChartAction"));
    chartMenu->popup(chartView->mapToGlobal(at));
}

void ChartPage::copyChart() {
    // Grabs the view's pixels, so the image has the size the chart has on screen.
    QApplication::clipboard()->setImage(chartView->grab().toImage());
}

void ChartPage::saveChart() {
    BookSession* book = session();
    // Without an open book the dialog starts in the home folder.
    const QString folder = book ? book->folder() : QDir::homePath();
    QString title = chartView->chart() ? chartView->chart()->title() : QString();
    // A slash would be read as a folder, so a title like "食費/外食" suggests "食費_外食.png".
    title.replace(u'/', u'_');
    const QString path =
        prompts().saveFile(this, QStringLiteral("グラフを画像として保存"), folder,
                           (title.isEmpty() ? QStringLiteral("グラフ") : title) + QStringLiteral(".png"),
                           QStringLiteral("PNG画像 (*.png)|*.png"), true);
    if (path.isEmpty()) return;
    // A failed write is reported with the path that was chosen.
    if (!chartView->grab().save(path, "PNG"))
        MsgBox(toMString(QStringLiteral("画像を保存できませんでした。\n") + path));
}

} // namespace tavimo
