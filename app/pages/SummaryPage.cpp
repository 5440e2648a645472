/*
 * Shows the book in eight views, each chosen by one button. Views that isEntryListView accepts
 * show a selector and a list of entries for a month or an accounting year, or for a search result.
 * The other views show a table of totals built by buildDayTable or buildMonthTable, whose rows can
 * be opened under a goods. showView and refresh lead to buildView, which shows the panels for the
 * view and then calls either buildTable, or fillSelector followed by buildList. buildList reads
 * the selector's current item through currentChoice. The building_ flag keeps the selector's own
 * signals from rebuilding the list while it is being refilled. TableList lets the edit commands
 * treat the table as a list, while the page itself serves the entry list.
 */
#include "app/pages/SummaryPage.h"

#include "app/commands/EditCommands.h"
#include "app/commands/PrintCommands.h"
#include "app/models/EntryListModel.h"
#include "app/models/SummaryTableModel.h"
#include "app/pages/PageHost.h"
#include "app/shell/BookSession.h"
#include "app/shell/QtText.h"
#include "app/widgets/ColumnFit.h"
#include "app/widgets/Controls.h"
#include "app/widgets/DateBarPeriod.h"
#include "app/widgets/FittedTableView.h"
#include "app/widgets/FittedTextDelegate.h"
#include "ledger/Balances.h"
#include "ledger/GoodsTree.h"
#include "ledger/Ledger.h"
#include "ledger/ListItems.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>

namespace tavimo {

// The table of totals as the edit commands see it: it selects no entry.
class SummaryPage::TableList : public EditableList {
public:
    // Holds a reference to the page that owns it through tableList_, so the page always outlives
    // it.
    explicit TableList(SummaryPage& page) : page_(page) {}
    Kind listKind() const override { return Kind::SummaryTable; }
    QWidget* listWidget() override { return page_.tableView_; }
    // The selected record is ignored. buildTable keeps the current row itself and takes the
    // current column from the new table.
    void rebuildAfterEdit(RecordTag*) override { page_.buildTable(); }
    GoodsNode* currentGoods() const override {
        const auto& rows = page_.tableModel_->table().rows;
        const int row = page_.tableView_->currentIndex().row();
        // With no current index the row is -1, so any row outside the table's rows gives no node.
        GoodsNode* node = row >= 0 && size_t(row) < rows.size() ? rows[size_t(row)].node : nullptr;
        // Rows whose node lies above kCategoryDepth are not offered as goods to the edit commands,
        // and neither are rows without a node.
        return node && node->depth() >= kCategoryDepth ? node : nullptr;
    }

private:
    SummaryPage& page_;
};

namespace {

// Ordered as the SummaryView values. buildControls and buildView turn index i into SummaryView(i),
// and both loops run to 8, so each array must keep eight entries in this order.
constexpr const char16_t* kViewCaptions[] = {u"口座別", u"日別",   u"６ヶ月", u"12ヶ月",
                                             u"検索",   u"タグ別", u"お店別", u"費目別"};
constexpr const char* kViewButtonNames[] = {
    "accountViewButton", "dayViewButton", "sixMonthViewButton", "twelveMonthViewButton",
    "searchViewButton",  "tagViewButton", "shopViewButton",     "categoryViewButton"};

// Both grids share this setup: read-only, one row selected at a time, and no wrapping. Rows are
// the font height plus 6 pixels; a 16-pixel font gives 22-pixel rows.
FittedTableView* makeGrid(const char* name, const QString& accessibleName, QWidget* parent) {
    auto* grid = new FittedTableView(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setAccessibleName(accessibleName);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setAlternatingRowColors(true);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->setWordWrap(false);
    grid->setCornerButtonEnabled(false);
    // The corner above the row headings selects nothing; it still carries a name.
    if (auto* corner = grid->findChild<QAbstractButton*>())
        corner->setAccessibleName(QStringLiteral("表の角"));
    return grid;
}

} // namespace

// tableList_ is made in the initializer list, before buildControls, so every lambda that later
// hands tableList_.get() to the host finds it in place.
SummaryPage::SummaryPage(PageHost& host, QWidget* parent)
    : PageFrame(QStringLiteral("summaryPage"), 301, parent), host_(host),
      tableList_(std::make_unique<TableList>(*this)) {
    buildControls();
}

// The window goes before its pages: nothing is asked of it here.
SummaryPage::~SummaryPage() = default;

// Builds everything top-down: the view buttons, the period panel, the search panel, the table
// caption bar, then the selector beside a stacked list/table area. buildView later decides which
// of the panels are shown.
void SummaryPage::buildControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    auto* buttons = new QHBoxLayout;
    for (int i = 0; i < 8; ++i) {
        viewButtons_[size_t(i)] = makeButton(QString::fromUtf16(kViewCaptions[i]), kViewButtonNames[i], this,
                                             EnterKey::DialogDefault);
        buttons->addWidget(viewButtons_[size_t(i)]);
        // i is captured by value, so each button shows its own view.
        connect(viewButtons_[size_t(i)], &QPushButton::clicked, this,
                [this, i] { showView(SummaryView(i)); });
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);

    // Period controls of the lists.
    periodPanel_ = new QWidget(this);
    auto* period = new QHBoxLayout(periodPanel_);
    period->setContentsMargins(0, 0, 0, 0);
    auto* monthLabel = new QLabel(QStringLiteral("表示月："), periodPanel_);
    monthBox_ = new QComboBox(periodPanel_);
    monthBox_->setObjectName(QStringLiteral("monthBox"));
    monthBox_->setAccessibleName(QStringLiteral("表示月"));
    monthLabel->setBuddy(monthBox_);
    monthButton_ =
        makeButton(QStringLiteral("月間"), "monthModeButton", periodPanel_, EnterKey::DialogDefault);
    yearButton_ = makeButton(QStringLiteral("年間"), "yearModeButton", periodPanel_, EnterKey::DialogDefault);
    previousButton_ =
        makeButton(QStringLiteral("前期間"), "previousPeriodButton", periodPanel_, EnterKey::DialogDefault);
    nextButton_ =
        makeButton(QStringLiteral("次期間"), "nextPeriodButton", periodPanel_, EnterKey::DialogDefault);
    // The checked state of these two is set again by fillMonthBox from yearMode_ on each list
    // build, not only by the click itself.
    for (QPushButton* b : {monthButton_, yearButton_})
        b->setCheckable(true);
    period->addWidget(monthLabel);
    period->addWidget(monthBox_);
    for (QPushButton* b : {monthButton_, yearButton_, previousButton_, nextButton_})
        period->addWidget(b);
    period->addStretch(1);
    layout->addWidget(periodPanel_);
    // activated fires only on a user choice, so fillMonthBox refilling the box and setting its
    // index does not call monthChosen again.
    connect(monthBox_, &QComboBox::activated, this, &SummaryPage::monthChosen);
    connect(monthButton_, &QPushButton::clicked, this, &SummaryPage::setMonthMode);
    connect(yearButton_, &QPushButton::clicked, this, &SummaryPage::setYearMode);
    connect(previousButton_, &QPushButton::clicked, this, [this] { movePeriod(-1); });
    connect(nextButton_, &QPushButton::clicked, this, [this] { movePeriod(1); });

    // The search panel takes the place of the period controls in the search view.
    searchPanel_ = new QWidget(this);
    auto* search = new QHBoxLayout(searchPanel_);
    search->setContentsMargins(0, 0, 0, 0);
    searchField_ = new QComboBox(searchPanel_);
    searchField_->setObjectName(QStringLiteral("searchField"));
    searchField_->setEditable(true);
    // Typed words are not added to the drop-down by the box itself; its items come only from
    // history_ in fillHistory.
    searchField_->setInsertPolicy(QComboBox::NoInsert);
    searchField_->setMaxVisibleItems(15);
    searchField_->setMinimumWidth(240);
    searchField_->setAccessibleName(QStringLiteral("検索"));
    searchField_->lineEdit()->setPlaceholderText(QStringLiteral(
        "ここに検索したい語句を入力してください。スペースで区切って複数の語句を入力できます(例：'今月 "
        "食費'で検索すると今月分の食費が検索できます)。"));
    // The same text as the placeholder, so the hint can still be read once the field holds text.
    searchField_->setToolTip(searchField_->lineEdit()->placeholderText());
    auto* searchButton =
        makeButton(QStringLiteral("検索"), "searchButton", searchPanel_, EnterKey::DialogDefault);
    auto* addButton =
        makeButton(QStringLiteral("＋追加"), "addSearchButton", searchPanel_, EnterKey::DialogDefault);
    addButton->setToolTip(QStringLiteral("表示しているリストに検索結果を追加します。"));
    auto* narrowButton =
        makeButton(QStringLiteral("－絞込"), "narrowSearchButton", searchPanel_, EnterKey::DialogDefault);
    narrowButton->setToolTip(QStringLiteral("表示しているリストから検索します。"));
    auto* clearButton =
        makeButton(QStringLiteral("消去"), "clearSearchButton", searchPanel_, EnterKey::DialogDefault);
    clearButton->setToolTip(QStringLiteral("検索結果を消去します。"));
    auto* helpLink =
        new QLabel(QStringLiteral("<a href=\"help_24\">金額やキーワードによる検索</a>"), searchPanel_);
    helpLink->setObjectName(QStringLiteral("searchHelpLink"));
    helpLink->setAccessibleName(QStringLiteral("金額やキーワードによる検索"));
    helpLink->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The link target is passed on unchanged through helpRequested.
    connect(helpLink, &QLabel::linkActivated, this, &SummaryPage::helpRequested);
    search->addWidget(searchField_, 1);
    for (QPushButton* b : {searchButton, addButton, narrowButton, clearButton})
        search->addWidget(b);
    search->addWidget(helpLink);
    layout->addWidget(searchPanel_);
    // Return in the field and the search button both start a new search. Add and narrow work on
    // the entries of the result being shown.
    connect(searchField_->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { runSearchFromField(SearchMode::New); });
    connect(searchButton, &QPushButton::clicked, this, [this] { runSearchFromField(SearchMode::New); });
    connect(addButton, &QPushButton::clicked, this, [this] { runSearchFromField(SearchMode::Add); });
    connect(narrowButton, &QPushButton::clicked, this, [this] { runSearchFromField(SearchMode::Narrow); });
    connect(clearButton, &QPushButton::clicked, this, &SummaryPage::clearResults);

    // The caption of the tables.
    tablePanel_ = new QWidget(this);
    auto* tableBar = new QHBoxLayout(tablePanel_);
    tableBar->setContentsMargins(0, 0, 0, 0);
    tableCaption_ = new QLabel(tablePanel_);
    tableCaption_->setObjectName(QStringLiteral("tableCaption"));
    auto* closeAll = makeButton(QStringLiteral("費目内訳を全て閉じる"), "closeAllRowsButton", tablePanel_,
                                EnterKey::DialogDefault);
    tableBar->addWidget(tableCaption_, 1);
    tableBar->addWidget(closeAll);
    layout->addWidget(tablePanel_);
    // Clearing openRows_ rebuilds the table with every openable row closed.
    connect(closeAll, &QPushButton::clicked, this, [this] {
        openRows_.clear();
        buildTable();
    });

    auto* body = new QHBoxLayout;
    selectorPanel_ = new QWidget(this);
    auto* left = new QVBoxLayout(selectorPanel_);
    left->setContentsMargins(0, 0, 0, 0);
    shopGroupBox_ = new QComboBox(selectorPanel_);
    shopGroupBox_->setObjectName(QStringLiteral("shopGroupBox"));
    shopGroupBox_->setAccessibleName(QStringLiteral("お店のグループ"));
    selector_ = new QListWidget(selectorPanel_);
    selector_->setObjectName(QStringLiteral("selectorList"));
    selector_->setAccessibleName(QStringLiteral("表示する項目"));
    left->addWidget(shopGroupBox_);
    left->addWidget(selector_, 1);
    selectorPanel_->setFixedWidth(180);
    body->addWidget(selectorPanel_);
    connect(selector_, &QListWidget::currentRowChanged, this, &SummaryPage::selectorChanged);
    // Choosing a group forgets the chosen shop. fillShopSelector then falls back to the first
    // ungrouped shop in the group, or to its first row.
    connect(shopGroupBox_, &QComboBox::activated, this, [this](int index) {
        shopGroupIndex_ = index;
        shopSlot_ = 0;
        fillShopSelector();
        buildList();
    });

    // Page 0 is the list area and page 1 is the table. buildView switches between them by index.
    content_ = new QStackedWidget(this);
    auto* listArea = new QWidget(content_);
    auto* listLayout = new QVBoxLayout(listArea);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listTitle_ = new QLabel(listArea);
    listTitle_->setObjectName(QStringLiteral("listTitle"));
    QFont titleFont = listTitle_->font();
    titleFont.setBold(true);
    listTitle_->setFont(titleFont);
    listView_ = makeGrid("summaryList", QStringLiteral("一覧表"), listArea);
    listModel_ = new EntryListModel(listView_);
    listView_->setModel(listModel_);
    listView_->verticalHeader()->hide();
    listView_->horizontalHeader()->setSectionsClickable(true);
    listView_->horizontalHeader()->setStretchLastSection(true);
    totalsLabel_ = new QLabel(listArea);
    totalsLabel_->setObjectName(QStringLiteral("totalsLabel"));
    auto* firstRowButton =
        makeButton(QStringLiteral("先頭行を表示"), "firstRowButton", listArea, EnterKey::DialogDefault);
    auto* lastRowButton =
        makeButton(QStringLiteral("最下行を表示"), "lastRowButton", listArea, EnterKey::DialogDefault);
    connect(firstRowButton, &QPushButton::clicked, this, [this] { goToListRow(false); });
    connect(lastRowButton, &QPushButton::clicked, this, [this] { goToListRow(true); });
    auto* listBottom = new QHBoxLayout;
    listBottom->addWidget(totalsLabel_, 1);
    listBottom->addWidget(firstRowButton);
    listBottom->addWidget(lastRowButton);
    listLayout->addWidget(listTitle_);
    listLayout->addWidget(listView_, 1);
    listLayout->addLayout(listBottom);
    content_->addWidget(listArea);
    tableView_ = makeGrid("summaryTable", QStringLiteral("集計表"), content_);
    tableModel_ = new SummaryTableModel(tableView_);
    tableView_->setModel(tableModel_);
    // The table selects single cells instead of the rows set by makeGrid, so a column such as a
    // day can be current.
    tableView_->setSelectionBehavior(QAbstractItemView::SelectItems);
    tableView_->verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    content_->addWidget(tableView_);
    body->addWidget(content_, 1);
    layout->addLayout(body, 1);

    // A click on a list heading steps the sort state of the view through sortBy and rebuilds the
    // list.
    connect(listView_->horizontalHeader(), &QHeaderView::sectionClicked, this, &SummaryPage::sortBy);
    connect(listView_, &QTableView::doubleClicked, this, &SummaryPage::openEntry);
    listView_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(listView_, &QWidget::customContextMenuRequested, this, &SummaryPage::showEditMenu);
    connect(tableView_->verticalHeader(), &QHeaderView::sectionClicked, this,
            &SummaryPage::tableRowActivated);
    // A click on a row that cannot open remembers its goods id. fillSelector in the category view
    // then selects that goods' category and forgets the id.
    connect(tableView_, &QTableView::clicked, this, [this](const QModelIndex& index) {
        const auto& rows = tableModel_->table().rows;
        if (index.isValid() && size_t(index.row()) < rows.size() && rows[size_t(index.row())].node &&
            !rows[size_t(index.row())].openable)
            clickedGoods_ = rows[size_t(index.row())].node->id();
    });
    // The edit commands are refreshed only when the grid whose current cell moved is the list the
    // host holds as active.
    for (QTableView* grid : {listView_, tableView_})
        connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this, grid] {
            EditableList* active = host_.activeList();
            const bool mine = grid == listView_ ? active == this : active == tableList_.get();
            if (mine)
                if (EditCommands* commands = EditCommands::of(host_)) commands->updateEnabling();
        });
    tableView_->setContextMenuPolicy(Qt::CustomContextMenu);
    // A right click first moves the current cell under the pointer and makes the table active, so
    // the popup's commands work on that cell.
    connect(tableView_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex index = tableView_->indexAt(at);
        if (index.isValid()) tableView_->setCurrentIndex(index);
        host_.setActiveList(tableList_.get());
        if (EditCommands* commands = EditCommands::of(host_))
            commands->showPopup(tableView_->viewport()->mapToGlobal(at));
    });
    connect(tableView_->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            &SummaryPage::dayHeadingDoubleClicked);
    // The viewports are watched for resizes and tooltips, the grids for focus and keys, the search
    // field and its line edit for Down, and the month button for double clicks.
    listView_->installEventFilter(this);
    listView_->viewport()->installEventFilter(this);
    tableView_->installEventFilter(this);
    for (QTableView* grid : {listView_, tableView_})
        grid->setItemDelegate(new FittedTextDelegate(grid));
    tableView_->viewport()->installEventFilter(this);
    tableView_->setProperty("ownTooltips", true);
    searchField_->installEventFilter(this);
    searchField_->lineEdit()->installEventFilter(this);
    monthButton_->installEventFilter(this);

    // Tab goes from the search field to the selector and then into the list.
    setTabOrder(searchField_, selector_);
    setTabOrder(selector_, listView_);
}

// Most handlers stop early here when no book is open.
bool SummaryPage::haveBook() const {
    return host_.book() && host_.book()->isOpen();
}

// Keeps the current column. With no current cell the column is -1, which becomes 0.
void SummaryPage::goToListRow(bool last) {
    const int rows = listModel_->rowCount();
    if (rows <= 0) return;
    const QModelIndex index =
        listModel_->index(last ? rows - 1 : 0, std::max(listView_->currentIndex().column(), 0));
    listView_->setCurrentIndex(index);
    listView_->scrollTo(index);
    listView_->setFocus();
}

// Joins the lines of tableCellBreakdown for the cell under the pointer with newlines, and chops
// the trailing one.
void SummaryPage::showCellBreakdown(const QHelpEvent* help) {
    const QModelIndex index = tableView_->indexAt(help->pos());
    if (!index.isValid() || !haveBook()) {
        QToolTip::hideText();
        return;
    }
    const std::vector<MString> lines = tableCellBreakdown(host_.book()->ledger(), tableModel_->table(),
                                                          size_t(index.row()), size_t(index.column()));
    QString text;
    for (const MString& line : lines)
        text += toQString(line) + QLatin1Char('\n');
    text.chop(1);
    // A cell in a column past columnDates that has no breakdown gets a fixed message instead of no
    // tip.
    if (lines.empty() && size_t(index.column()) >= tableModel_->table().columnDates.size())
        text = QStringLiteral("この列の内訳は表示できません。");
    if (text.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    // Longer breakdowns stay longer; placed under the middle of the cell.
    const double counted = std::max<double>(2, double(lines.size()));
    // The time grows with the log of the line count: 2 lines give int(10·0.301 − 1) = 2 s, 10
    // lines give 9 s, and 100 lines give 19 s. One line counts as 2.
    const int seconds = std::max(1, int(10 * std::log10(counted) - 1));
    const QRect cell = tableView_->visualRect(index);
    // Passing the cell's rectangle lets Qt hide the tip once the pointer leaves the cell.
    QToolTip::showText(tableView_->viewport()->mapToGlobal(QPoint(cell.center().x(), cell.bottom())), text,
                       tableView_->viewport(), cell, seconds * 1000);
}

bool SummaryPage::eventFilter(QObject* watched, QEvent* event) {
    // Only the grid of the view being shown is refitted, and only while a book is open.
    if (event->type() == QEvent::Resize && haveBook()) {
        if (watched == listView_->viewport() && isEntryListView(view_)) fitListColumns();
        if (watched == tableView_->viewport() && !isEntryListView(view_)) fitTableColumns();
    }
    if (watched == tableView_->viewport() && event->type() == QEvent::ToolTip) {
        showCellBreakdown(static_cast<QHelpEvent*>(event));
        // Returning true keeps the view's own tooltip from showing over the breakdown.
        return true;
    }
    if (watched == monthButton_ && event->type() == QEvent::MouseButtonDblClick) {
        // A double click on 月間 goes to today.
        if (haveBook()) host_.moveToDate(MDate::today());
        return true;
    }
    // Focus makes the host's active list the page itself for the entry list and tableList_ for the
    // table, so edit commands act on the grid that has focus.
    if (event->type() == QEvent::FocusIn) {
        if (watched == listView_) host_.setActiveList(this);
        if (watched == tableView_) host_.setActiveList(tableList_.get());
        if (watched == listView_ || watched == tableView_)
            if (EditCommands* commands = EditCommands::of(host_)) commands->updateEnabling();
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Down opens the history under the field; it does not step the text through it.
        if ((watched == searchField_ || watched == searchField_->lineEdit()) && key->key() == Qt::Key_Down &&
            !(key->modifiers() & (Qt::AltModifier | Qt::ControlModifier))) {
            if (searchField_->count() > 0) searchField_->showPopup();
            // Down is consumed even when the history is empty, so it never steps the text.
            return true;
        }
        // Outside the search view, Left and Right with no modifier move the period, taking the
        // place of the usual move between columns.
        if (watched == listView_ && view_ != SummaryView::Search &&
            (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right) &&
            key->modifiers() == Qt::NoModifier) {
            movePeriod(key->key() == Qt::Key_Left ? -1 : 1);
            return true;
        }
        if (watched == listView_ && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            openEntry();
            return true;
        }
        // Enter on the table acts as a click on the current row's heading: it opens or closes the
        // row, or remembers its goods.
        if (watched == tableView_ && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            tableRowActivated(tableView_->currentIndex().row());
            return true;
        }
    }
    return PageFrame::eventFilter(watched, event);
}

// The month or year mode is read from the book's settings only once, until clear resets
// periodModeRead_. The display date follows the book's current date on each refresh.
void SummaryPage::refresh() {
    if (!haveBook()) return;
    if (!periodModeRead_) {
        yearMode_ = !host_.book()->settings().summaryByMonth();
        periodModeRead_ = true;
    }
    displayDate_ = host_.book()->currentDate();
    buildView();
}

void SummaryPage::clear() {
    // The host must not keep either of this page's lists as active once their contents are gone.
    if (host_.activeList() == this || host_.activeList() == tableList_.get()) host_.setActiveList(nullptr);
    results_.clear();
    history_.clear();
    historyLoaded_ = false;
    searchField_->clear();
    entries_.clear();
    openRows_.clear();
    accountSlot_ = shopSlot_ = categoryId_ = clickedGoods_ = 0;
    // -1 and 0 both make fillSelector choose the "all tags" row.
    tagSlot_ = -1;
    shopGroupIndex_ = 0;
    // The counters start afresh, so countPeriodMode judges the next book only by its own builds.
    monthBuilds_ = yearBuilds_ = 0;
    periodModeRead_ = false;
    selector_->clear();
    listModel_->setList({});
    tableModel_->setTable({});
}

// The print commands and the host's date period are updated even when no book is open.
void SummaryPage::showView(SummaryView view) {
    view_ = view;
    if (haveBook()) buildView();
    // Only some views have a print layout.
    if (PrintCommands* print = PrintCommands::of(host_)) print->updateEnabling();
    host_.datePeriodChanged();
}

// Only the three table views have a period unit of their own; every other view gives kPeriodDay.
int SummaryPage::dateUnit() const {
    switch (view_) {
    case SummaryView::ByDay:
        return kPeriodBookingMonth;
    case SummaryView::SixMonths:
        return kPeriodHalfYear;
    case SummaryView::TwelveMonths:
        return kPeriodYear;
    default:
        return kPeriodDay;
    }
}

// The button of the current view is drawn blue and bold, and the others fall back to the default
// style.
void SummaryPage::buildView() {
    for (int i = 0; i < 8; ++i) {
        QPushButton* b = viewButtons_[size_t(i)];
        b->setStyleSheet(SummaryView(i) == view_ ? QStringLiteral("color: blue; font-weight: bold;")
                                                 : QString());
    }
    const bool list = isEntryListView(view_);
    // The period panel is shown only for list views other than search, and the search panel only
    // for the search view.
    periodPanel_->setVisible(list && view_ != SummaryView::Search);
    searchPanel_->setVisible(view_ == SummaryView::Search);
    tablePanel_->setVisible(!list);
    selectorPanel_->setVisible(list);
    shopGroupBox_->setVisible(view_ == SummaryView::ByShop);
    content_->setCurrentIndex(list ? 0 : 1);
    if (!list) {
        buildTable();
        return;
    }
    if (view_ == SummaryView::Search) {
        fillHistory();
        // Entering the search view with no results first runs a new search for "今月", so the
        // selector has a result to show.
        if (results_.empty()) {
            const SearchResult first =
                runSearch(host_.book()->ledger(), u"今月", SearchMode::New, {}, MDate::today());
            results_.push_back(first);
            shownResult_ = 0;
        }
    }
    fillSelector();
    buildList();
}

// The selector item's UserRole value stands for an account slot, tag slot, shop slot or goods id,
// depending on the view. With no item the value is 0 and the account and category stay null.
ListChoice SummaryPage::currentChoice() {
    ListChoice choice;
    choice.view = view_;
    Ledger& book = host_.book()->ledger();
    QListWidgetItem* item = selector_->currentItem();
    const int32_t value = item ? item->data(Qt::UserRole).toInt() : 0;
    switch (view_) {
    case SummaryView::ByAccount:
        choice.account = item ? book.accountBySlot(value) : nullptr;
        break;
    case SummaryView::ByTag:
        choice.tagSlot = value;
        break;
    case SummaryView::ByShop:
        choice.shopSlot = value;
        break;
    case SummaryView::ByCategory:
        choice.category = item ? book.goods().find(value) : nullptr;
        break;
    default:
        break;
    }
    return choice;
}

// building_ stays set while the selector is cleared and refilled, so selectorChanged does not
// build the list. Callers call buildList themselves afterwards.
void SummaryPage::fillSelector() {
    Ledger& book = host_.book()->ledger();
    building_ = true;
    selector_->clear();
    int select = 0;
    // Records the row of the item that should be chosen. If no item is marked, row 0 is chosen.
    auto addItem = [&](const QString& text, int32_t value, bool chosen) {
        auto* item = new QListWidgetItem(text, selector_);
        item->setData(Qt::UserRole, value);
        if (chosen) select = selector_->count() - 1;
    };
    switch (view_) {
    case SummaryView::ByAccount: {
        int32_t want = accountSlot_;
        // Prefers the remembered account, then the last used account. If neither matches a listed
        // account, row 0 is chosen.
        if (!want && book.lastUsedAccount()) want = book.lastUsedAccount()->slot;
        for (RecordTag* account : book.accounts())
            if (book.record(account))
                addItem(toQString(book.accountNameOf(account->slot)), account->slot, account->slot == want);
        break;
    }
    case SummaryView::ByTag:
        // The first row, valued 0, stands for all tags.
        addItem(QStringLiteral("全てのタグ"), 0, tagSlot_ <= 0);
        for (RecordTag* tag : book.tagRecords())
            if (book.record(tag))
                addItem(toQString(readListItem(book, tag).name), tag->slot, tag->slot == tagSlot_);
        break;
    case SummaryView::ByShop:
        // building_ is cleared before fillShopSelector, which sets and clears the flag itself.
        building_ = false;
        fillShopSelector();
        return;
    case SummaryView::ByCategory: {
        int32_t want = categoryId_;
        // A goods clicked in the table decides the category once, then clickedGoods_ is reset.
        if (clickedGoods_) {
            if (const GoodsNode* category = GoodsTree::category(book.goods().find(clickedGoods_)))
                want = category->id();
            clickedGoods_ = 0;
        }
        // Lists only categories that are not hidden, in the order walk visits them.
        book.goods().walk(nullptr, [&](GoodsNode* node) {
            if (node->depth() == kCategoryDepth && !node->isHidden())
                addItem(toQString(node->name()), node->id(), node->id() == want);
        });
        break;
    }
    case SummaryView::Search:
        // In the search view the value is the index of the result in results_.
        for (size_t i = 0; i < results_.size(); ++i)
            addItem(toQString(results_[i].title), int32_t(i), i == shownResult_);
        break;
    default:
        break;
    }
    // An empty selector gets row -1, so no item is current.
    selector_->setCurrentRow(selector_->count() ? select : -1);
    building_ = false;
}

// The group box starts with "all shops" valued -1, then each group's number, and ends with
// "unclassified" valued 0. Records that are themselves groups are never listed as shops.
void SummaryPage::fillShopSelector() {
    Ledger& book = host_.book()->ledger();
    building_ = true;
    shopGroupBox_->clear();
    shopGroupBox_->addItem(QStringLiteral("-- すべてのお店 --"), -1);
    for (RecordTag* group : book.groups())
        if (book.record(group)) {
            const ListItem item = readListItem(book, group);
            shopGroupBox_->addItem(toQString(item.name), item.groupNumber);
        }
    shopGroupBox_->addItem(QStringLiteral("** 未分類のお店 **"), 0);
    // The clamp keeps a remembered group index valid after groups were removed: index 5 with three
    // items becomes 2.
    shopGroupBox_->setCurrentIndex(std::clamp(shopGroupIndex_, 0, shopGroupBox_->count() - 1));
    const int group = shopGroupBox_->currentData().toInt();
    selector_->clear();
    int select = -1, firstUngrouped = -1;
    for (RecordTag* shop : book.shops()) {
        if (!book.record(shop)) continue;
        const ListItem fields = readListItem(book, shop);
        if (fields.group) continue;
        const int number = fields.groupNumber;
        // -1 lets every shop through; any other value keeps only shops with that group number.
        if (group >= 0 && number != group) continue;
        auto* item = new QListWidgetItem(toQString(fields.name), selector_);
        item->setData(Qt::UserRole, shop->slot);
        if (shop->slot == shopSlot_) select = selector_->count() - 1;
        if (number == 0 && firstUngrouped < 0) firstUngrouped = selector_->count() - 1;
    }
    // Falls back from the remembered shop to the first shop with group 0, then to row 0. A shop
    // list with shops in groups 3, 0 and 0 picks row 1.
    if (select < 0) select = firstUngrouped >= 0 ? firstUngrouped : 0;
    selector_->setCurrentRow(selector_->count() ? select : -1);
    building_ = false;
}

void SummaryPage::selectorChanged() {
    if (building_ || !haveBook()) return;
    // In the search view, a selector row picks which result is shown.
    if (view_ == SummaryView::Search) {
        if (selector_->currentRow() >= 0) shownResult_ = size_t(selector_->currentRow());
    }
    buildList();
}

// Item 0 of the month box stands for the whole year, and items 1 to 12 for months, as monthChosen
// and movePeriod read them. In year mode item 0 is chosen.
void SummaryPage::fillMonthBox(int closingDay) {
    const BookSettingsBlock& settings = host_.book()->settings();
    monthBox_->clear();
    for (const MString& item : monthSelectorItems(settings.firstMonth(), closingDay))
        monthBox_->addItem(toQString(item));
    monthBox_->setCurrentIndex(
        yearMode_ ? 0 : monthSelectorItem(displayDate_, settings.firstMonth(), closingDay));
    monthButton_->setChecked(!yearMode_);
    yearButton_->setChecked(yearMode_);
}

// With no record given, the current entry is kept selected across the rebuild. If it is no longer
// listed, row 0 is chosen.
void SummaryPage::buildList(RecordTag* select) {
    if (!haveBook()) return;
    Ledger& book = host_.book()->ledger();
    if (!select) select = currentEntry();
    const ListChoice choice = currentChoice();
    ListLayout layout;
    layout.view = view_;
    layout.displayDate = displayDate_;
    layout.today = MDate::today();
    if (view_ == SummaryView::Search) {
        entries_.clear();
        // Entries freed since the search are dropped, and the stored result is trimmed too, so
        // later narrowing never sees them.
        if (shownResult_ < results_.size()) {
            for (RecordTag* e : results_[shownResult_].entries)
                if (!e->isFree()) entries_.push_back(e);
            results_[shownResult_].entries = entries_;
        }
    } else {
        // Remember the choice for the next time the view is shown.
        if (QListWidgetItem* item = selector_->currentItem()) {
            const int32_t value = item->data(Qt::UserRole).toInt();
            if (view_ == SummaryView::ByAccount) accountSlot_ = value;
            if (view_ == SummaryView::ByTag) tagSlot_ = value;
            if (view_ == SummaryView::ByShop) shopSlot_ = value;
            if (view_ == SummaryView::ByCategory) categoryId_ = value;
        }
        // The closing day from listClosingDay for the chosen item sets both the month box items
        // and the bounds of the period.
        const int closingDay = listClosingDay(book, choice);
        fillMonthBox(closingDay);
        const Period period =
            yearMode_ ? accountingYearPeriod(displayDate_, book.settings().firstMonth(), closingDay)
                      : accountingMonthPeriod(displayDate_, closingDay);
        entries_ = selectEntries(book, choice, period);
        // Only list builds outside the search view count towards the stored month or year
        // preference.
        countPeriodMode();
        if (choice.account) {
            layout.account = choice.account;
            // For an account, the list starts from the account's balance at the first day of the
            // period.
            layout.openingBalance = accountBalance(book, choice.account->value, period.from);
        }
    }
    // The category view sorts as the account view does.
    const int sortIndex = int(view_ == SummaryView::ByCategory ? SummaryView::ByAccount : view_);
    layout.sortState = sortStates_[size_t(sortIndex)];
    // A sort state of 6 or -6 taken over from the account view falls back to 0 in the category
    // view.
    if (view_ == SummaryView::ByCategory && std::abs(layout.sortState) == 6) layout.sortState = 0;
    // Sorting a copy leaves entries_ in the order selectEntries or the search gave.
    std::vector<RecordTag*> shown = entries_;
    sortEntries(book, shown, view_, layout.sortState);
    listModel_->setList(buildEntryList(book, shown, layout));
    QListWidgetItem* item = selector_->currentItem();
    listTitle_->setText(item ? item->text() : QString());
    totalsLabel_->setText(toQString(listModel_->list().totalsLine));
    fitListColumns();
    int row = select ? listModel_->rowOf(select) : -1;
    if (row < 0) row = 0;
    listView_->setCurrentIndex(listModel_->index(row, 0));
    listView_->scrollTo(listModel_->index(row, 0));
}

// Fits every column to its widest text, then widens column 0 to hold the row count and columns 4
// and 5 to hold "-99,999,999 ". Column 6 is widened only in the account view.
void SummaryPage::fitListColumns() {
    constexpr int kGoodsColumn = 3, kMemoColumn = 8;
    listView_->fitColumnsToWidestTexts();
    // Room for the last row number and large amounts, so that the next entry does not move them.
    const QFontMetrics metrics(listView_->font());
    const int padding = 2 * metrics.horizontalAdvance(QLatin1Char('0'));
    // With 1234 rows, column 0 is made at least as wide as "1234" plus two '0' widths.
    const QString widest[] = {QString::number(listModel_->rowCount()), QStringLiteral("-99,999,999 ")};
    for (int column : {0, 4, 5, 6}) {
        if (column == 6 && view_ != SummaryView::ByAccount) continue;
        const int wanted = metrics.horizontalAdvance(widest[column == 0 ? 0 : 1]) + padding;
        if (listView_->columnWidth(column) < wanted) listView_->setColumnWidth(column, wanted);
    }
    // A page narrower than the texts narrows the memo first, then the others.
    fitSetColumns(listView_, kMemoColumn, {kGoodsColumn, 4, 5, 6});
}

// The six and twelve month tables are spread after fitting; the day table keeps its fitted widths.
void SummaryPage::fitTableColumns() {
    tableView_->fitColumnsToWidestTexts();
    if (view_ == SummaryView::SixMonths || view_ == SummaryView::TwelveMonths) spreadColumns(tableView_);
}

// Whichever mode has built more lists decides the setting. 3 month builds against 4 year builds
// store by-year. The setting is written only when it changes and the book is writable.
void SummaryPage::countPeriodMode() {
    ++(yearMode_ ? yearBuilds_ : monthBuilds_);
    const bool byMonth = monthBuilds_ > yearBuilds_;
    BookSession& session = *host_.book();
    if (session.isReadOnly() || session.settings().summaryByMonth() == byMonth) return;
    session.settings().setByte(BookSettingsBlock::kSummaryByMonth, byMonth ? 1 : 0);
    session.markSettingsChanged();
}

// openRows_ holds the goods ids whose rows show their children. The current row is kept, and the
// current column comes from the new table.
void SummaryPage::buildTable() {
    if (!haveBook()) return;
    Ledger& book = host_.book()->ledger();
    const MDate current = host_.book()->currentDate();
    SummaryTable table = view_ == SummaryView::ByDay
                             ? buildDayTable(book, current, openRows_)
                             : buildMonthTable(book, current, view_ == SummaryView::SixMonths, openRows_);
    std::vector<QColor> colours;
    // Day columns are coloured red for a holiday or weekday 6, blue for weekday 5, and with an
    // invalid QColor otherwise, one colour per column date.
    if (view_ == SummaryView::ByDay)
        for (MDate d : table.columnDates) {
            const DayInfo* info = book.dayInfo(d);
            if (info && (info->isHoliday() || d.weekday() == 6))
                colours.emplace_back(0xC0, 0, 0);
            else if (d.weekday() == 5)
                colours.emplace_back(0, 0, 0xC0);
            else
                colours.emplace_back();
        }
    tableCaption_->setText(toQString(table.caption));
    const int currentColumn = table.currentColumn;
    const int row = std::max(tableView_->currentIndex().row(), 0);
    tableModel_->setTable(std::move(table), std::move(colours));
    fitTableColumns();
    tableView_->setCurrentIndex(
        tableModel_->index(std::min(row, tableModel_->rowCount() - 1), currentColumn));
    tableView_->scrollTo(tableView_->currentIndex());
}

// Rows without a node do nothing. Rows that cannot open only remember their goods for the category
// view. The others toggle their id in openRows_ and rebuild.
void SummaryPage::tableRowActivated(int row) {
    const auto& rows = tableModel_->table().rows;
    if (row < 0 || size_t(row) >= rows.size() || !rows[size_t(row)].node) return;
    const TableRow& r = rows[size_t(row)];
    if (!r.openable) {
        clickedGoods_ = r.node->id();
        return;
    }
    if (r.open)
        openRows_.erase(r.node->id());
    else
        openRows_.insert(r.node->id());
    buildTable();
    // Puts the current cell back on the activated row of the rebuilt table.
    tableView_->setCurrentIndex(tableModel_->index(row, tableView_->currentIndex().column()));
}

// A double click on a day heading moves the book to that date and opens the day sheet of the input
// page.
void SummaryPage::dayHeadingDoubleClicked(int column) {
    if (view_ != SummaryView::ByDay) return;
    const auto& dates = tableModel_->table().columnDates;
    if (column < 0 || size_t(column) >= dates.size()) return;
    host_.moveToDate(dates[size_t(column)]);
    host_.showPage(Page::Input, InputSheet::Day);
}

void SummaryPage::monthChosen(int index) {
    if (!haveBook()) return;
    const BookSettingsBlock& settings = host_.book()->settings();
    // Item 0 or no item switches to year mode. Any other item turns into a display date through
    // monthSelectorDate.
    if (index <= 0) {
        yearMode_ = true;
    } else {
        const int closingDay = listClosingDay(host_.book()->ledger(), currentChoice());
        displayDate_ =
            monthSelectorDate(index, host_.book()->currentDate(), settings.firstMonth(), closingDay);
        yearMode_ = false;
    }
    buildList();
}

// In year mode the step moves the book's date by that many months. In month mode it moves the
// month box item. Stepping past item 1 or item 12 does nothing: item 12 plus 1 gives 13, which is
// refused.
void SummaryPage::movePeriod(int step) {
    if (!haveBook() || view_ == SummaryView::Search || !isEntryListView(view_)) return;
    if (yearMode_) {
        host_.moveToDate(host_.book()->currentDate().addMonths(step));
        return;
    }
    const int item = monthBox_->currentIndex() + step;
    if (item < 1 || item > 12) return;
    monthChosen(item);
}

void SummaryPage::setMonthMode() {
    if (!haveBook()) return;
    // Leaving year mode shows the month of the current entry, whose key is read as a date. With no
    // entry the book's date is used.
    if (yearMode_) {
        RecordTag* entry = currentEntry();
        displayDate_ = entry ? MDate(uint32_t(entry->key)).dateOnly() : host_.book()->currentDate();
    }
    yearMode_ = false;
    buildList();
}

void SummaryPage::setYearMode() {
    yearMode_ = true;
    buildList(currentEntry());
}

// Steps the sort state of the view's slot for the clicked column, then rebuilds the list keeping
// the current entry.
void SummaryPage::sortBy(int column) {
    if (!isEntryListView(view_)) return;
    const int sortIndex = int(view_ == SummaryView::ByCategory ? SummaryView::ByAccount : view_);
    sortStates_[size_t(sortIndex)] = nextSortState(sortStates_[size_t(sortIndex)], column, view_);
    buildList(currentEntry());
}

// The history is read from the book once until clear. The text being typed survives the refill of
// the items.
void SummaryPage::fillHistory() {
    if (!historyLoaded_) {
        history_ = loadSearchHistory(host_.book()->ledger());
        historyLoaded_ = true;
    }
    const QString typed = searchField_->currentText();
    searchField_->clear();
    for (const MString& text : history_)
        searchField_->addItem(toQString(text));
    searchField_->setCurrentIndex(-1);
    searchField_->setEditText(typed);
}

// Does nothing when the text holds no search words. Add and narrow get the shown result's entries
// only while the search view is showing. Every search appends a new result and shows it.
void SummaryPage::runSearchFromField(SearchMode mode) {
    if (!haveBook()) return;
    const QString text = searchField_->currentText();
    const MString words = toMString(text);
    if (searchWords(words.view()).empty()) return;
    Ledger& book = host_.book()->ledger();
    const std::vector<RecordTag*> shown = view_ == SummaryView::Search && shownResult_ < results_.size()
                                              ? results_[shownResult_].entries
                                              : std::vector<RecordTag*>{};
    SearchResult result = runSearch(book, words.view(), mode, shown, MDate::today());
    results_.push_back(std::move(result));
    shownResult_ = results_.size() - 1;
    pushSearchHistory(history_, words.view());
    // Kept in the book at once, so that a close by any path stores it.
    if (!host_.book()->isReadOnly()) saveSearchHistory(book, history_);
    // Cleared before buildView, because fillHistory puts back whatever text the field holds.
    searchField_->setEditText(QString());
    view_ = SummaryView::Search;
    buildView();
    searchField_->setEditText(QString());
    searchField_->setFocus();
}

// Switches to the search view first, so that a default search can run if there are no results yet,
// then runs the given words as a new search.
void SummaryPage::search(const QString& words) {
    if (!haveBook()) return;
    view_ = SummaryView::Search;
    buildView();
    searchField_->setEditText(words);
    runSearchFromField(SearchMode::New);
}

// With no results left, the next build in the search view runs the default search again.
void SummaryPage::clearResults() {
    results_.clear();
    shownResult_ = 0;
    if (haveBook()) buildView();
}

// The index is not checked here; buildList shows no entries when it lies past results_.
void SummaryPage::showResult(size_t index) {
    shownResult_ = index;
    buildView();
}

// Moves the current row under the pointer and makes this page the active list before the edit
// popup opens.
void SummaryPage::showEditMenu(const QPoint& at) {
    const QModelIndex index = listView_->indexAt(at);
    if (index.isValid()) listView_->setCurrentIndex(index);
    host_.setActiveList(this);
    if (EditCommands* commands = EditCommands::of(host_))
        commands->showPopup(listView_->viewport()->mapToGlobal(at));
}

// Goes through the host's edit action, and only when an entry is current and the action is
// enabled.
void SummaryPage::openEntry() {
    if (!currentEntry()) return;
    if (QAction* edit = host_.action(QStringLiteral("editAction")); edit && edit->isEnabled()) {
        host_.setActiveList(this);
        edit->trigger();
    }
}

QWidget* SummaryPage::listWidget() {
    return listView_;
}

// Table views have no entries, so they never give a current entry.
RecordTag* SummaryPage::currentEntry() const {
    if (!isEntryListView(view_)) return nullptr;
    return listModel_->entryAt(listView_->currentIndex().row());
}

// List views rebuild around the given record; table views ignore it.
void SummaryPage::rebuildAfterEdit(RecordTag* selected) {
    if (!haveBook()) return;
    if (isEntryListView(view_))
        buildList(selected);
    else
        buildTable();
}

// Only the account, search, tag and shop lists offer CSV; the category list and the tables do not.
bool SummaryPage::csvAvailable() const {
    return view_ == SummaryView::ByAccount || view_ == SummaryView::Search || view_ == SummaryView::ByTag ||
           view_ == SummaryView::ByShop;
}

QString SummaryPage::listTitle() const {
    return listTitle_->text();
}

// Built from the list model, so the CSV follows the order and rows shown on screen.
std::string SummaryPage::csvBytes() const {
    return entryListCsv(listModel_->list());
}

} // namespace tavimo
