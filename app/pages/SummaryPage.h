// "集計表": the book in eight views. Five are lists of entries (by account, search, by tag, by
// shop, by category) chosen in a selector on the left, over an accounting month or year; three
// are tables of totals (by day, six months, twelve months). The edit commands act on the list
// and the table through EditableList.
#pragma once

// Qt first: moc reads the standard library's C++20 headers only after Qt's own.
#include <QFrame>

#include "app/pages/EditableList.h"
#include "app/pages/PageFrame.h"
#include "ledger/SearchQuery.h"
#include "ledger/SummaryViews.h"

#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

class QComboBox;
class QHelpEvent;
class QLabel;
class QListWidget;
class QPoint;
class QPushButton;
class QStackedWidget;
class QTableView;
class QWidget;

namespace tavimo {

class EntryListModel;
class FittedTableView;
class PageHost;
class SummaryTableModel;

class SummaryPage : public PageFrame, public EditableList {
    Q_OBJECT
public:
    SummaryPage(PageHost& host, QWidget* parent = nullptr);
    ~SummaryPage() override;

    void refresh() override;
    // The tables' periods: the booking month, half a year or the year; a day for the lists.
    int dateUnit() const override;
    void clear() override;

    SummaryView view() const { return view_; }
    void showView(SummaryView view);
    // Runs a new search for `words` in the search view (the window's search command).
    void search(const QString& words);
    // The list shown can be written as CSV (a list view other than by category).
    bool csvAvailable() const;
    // The title of the list shown ("" without one).
    QString listTitle() const;
    std::string csvBytes() const;

    // ---- EditableList: the list of entries ----
    Kind listKind() const override { return Kind::SummaryList; }
    QWidget* listWidget() override;
    RecordTag* currentEntry() const override;
    bool removeAllowed() const override { return view_ != SummaryView::Search; }
    int32_t pasteAccount() const override { return view_ == SummaryView::ByAccount ? accountSlot_ : 0; }
    void rebuildAfterEdit(RecordTag* selected) override;

signals:
    // The online help page asked for by the search panel's link ("help_24").
    void helpRequested(const QString& page);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class TableList;

    void buildControls();
    bool haveBook() const;
    void buildView();
    void fillSelector();
    void fillShopSelector();
    void buildList(RecordTag* select = nullptr);
    void buildTable();
    // The columns fitted to the page's width: the lists by their texts, the memo giving way; the
    // six- and twelve-month tables share it evenly.
    void fitListColumns();
    void fitTableColumns();
    void countPeriodMode();
    void fillMonthBox(int closingDay);
    void monthChosen(int index);
    void movePeriod(int step);
    void setMonthMode();
    void setYearMode();
    void selectorChanged();
    void sortBy(int column);
    void runSearchFromField(SearchMode mode);
    void showResult(size_t index);
    void clearResults();
    void fillHistory();
    void tableRowActivated(int row);
    void dayHeadingDoubleClicked(int column);
    void openEntry();
    void showEditMenu(const QPoint& at);
    // "先頭行を表示" / "最下行を表示".
    void goToListRow(bool last);
    // The tooltip of a table cell: what its period's amount is made of.
    void showCellBreakdown(const QHelpEvent* help);
    ListChoice currentChoice();

    PageHost& host_;
    std::unique_ptr<TableList> tableList_;
    EntryListModel* listModel_ = nullptr;
    SummaryTableModel* tableModel_ = nullptr;

    std::array<QPushButton*, 8> viewButtons_{};
    QWidget* periodPanel_ = nullptr;
    QComboBox* monthBox_ = nullptr;
    QPushButton* monthButton_ = nullptr;
    QPushButton* yearButton_ = nullptr;
    QPushButton* previousButton_ = nullptr;
    QPushButton* nextButton_ = nullptr;
    QWidget* searchPanel_ = nullptr;
    QComboBox* searchField_ = nullptr;
    QWidget* tablePanel_ = nullptr;
    QLabel* tableCaption_ = nullptr;
    QComboBox* shopGroupBox_ = nullptr;
    QListWidget* selector_ = nullptr;
    QWidget* selectorPanel_ = nullptr;
    QStackedWidget* content_ = nullptr;
    QLabel* listTitle_ = nullptr;
    FittedTableView* listView_ = nullptr;
    QLabel* totalsLabel_ = nullptr;
    FittedTableView* tableView_ = nullptr;

    SummaryView view_ = SummaryView::ByAccount;
    MDate displayDate_;
    bool yearMode_ = false;
    std::array<int, 8> sortStates_{};
    // What each selector had chosen, kept while the book is open.
    int32_t accountSlot_ = 0;
    int32_t tagSlot_ = -1;
    int shopGroupIndex_ = 0;
    int32_t shopSlot_ = 0;
    int32_t categoryId_ = 0;
    int32_t clickedGoods_ = 0;
    std::vector<SearchResult> results_;
    size_t shownResult_ = 0;
    std::vector<MString> history_;
    bool historyLoaded_ = false;
    std::set<int32_t> openRows_;
    std::vector<RecordTag*> entries_; // the list in natural order
    bool building_ = false;
    // Month and year lists built since the book was opened; the more used is kept in the book.
    int monthBuilds_ = 0, yearBuilds_ = 0;
    bool periodModeRead_ = false;
};

} // namespace tavimo
