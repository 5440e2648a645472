// The day sheet "日別入力" of the input page: the categories with their month totals (or the
// goods of one category), the day list of the book's current date and the input panel.
#pragma once

#include "app/pages/EditableList.h"
#include "app/pages/GoodsColumnList.h"
#include "app/pages/PageFrame.h"
#include "ledger/DayList.h"

#include <memory>
#include <unordered_set>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tavimo {

class GoodsNode;
class InputPanel;
class MemoCellEditor;
class PageHost;

class DayInputSheet : public PageFrame, public EditableList {
    Q_OBJECT
public:
    DayInputSheet(PageHost& host, QWidget* parent = nullptr);

    void refresh() override;
    void clear() override;
    bool finishEdits() override;

    // ---- EditableList ----
    Kind listKind() const override { return Kind::DayList; }
    QWidget* listWidget() override;
    RecordTag* currentEntry() const override;
    void rebuildAfterEdit(RecordTag* selected) override;

    // The entries on show, as the day list holds them.
    const std::vector<DayListRow>& rows() const { return rows_; }
    // Books what the panel holds ("入力").
    void bookEntry();
    // The day before or after with entries (`exact`: one day).
    void stepDay(int direction, bool exact);

    QTableWidget* categoryList = nullptr; // 費目
    QTableWidget* goodsList = nullptr;    // 月計 / 品名を選択
    QTableWidget* summaryRows = nullptr;  // the month's income, spending and balance
    QPushButton* totalsButton = nullptr;  // 集計表を表示
    QPushButton* historyButton = nullptr; // 履歴から入力
    QTableWidget* dayList = nullptr;
    InputPanel* panel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTotals(bool force);
    void buildDayList();
    void showTotalsView();
    void showGoodsView(int categoryRow);
    void takeGoodsRow(int row, bool focusAmount);
    void cellEdit(int row, int column);
    void editMemoCell(int row);
    void listFocused();
    RecordTag* entryAt(int row) const;
    void changed(RecordTag* entry);

    PageHost& host_;
    std::vector<DayListRow> rows_;
    std::vector<GoodsNode*> categories_;
    GoodsNode* shownCategory_ = nullptr;     // the category whose goods the goods view lists
    GoodsColumnList* goodsColumn_ = nullptr; // owned by the goods list
    bool goodsView_ = false;
    MDate totalsStart_;
    // Entries stored or changed since the book was opened: drawn green.
    std::unordered_set<const RecordTag*> touched_;
    MemoCellEditor* memoCell_ = nullptr;
};

} // namespace tavimo
