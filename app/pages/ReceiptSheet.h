// The receipt sheet "レシート入力" of the input page: goods chosen by category, the lines of one
// receipt waiting in the book's pending receipt, the outside-tax split and writing the receipt
// under one payment account, shop and receipt number.
#pragma once

#include "app/pages/EditableList.h"
#include "app/pages/GoodsColumnList.h"
#include "app/pages/PageFrame.h"

#include <memory>
#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tavimo {

class BookSession;
class GoodsNode;
class InputPanel;
class MemoCellEditor;
class PageHost;

class ReceiptSheet : public PageFrame, public EditableList {
    Q_OBJECT
public:
    ReceiptSheet(PageHost& host, QWidget* parent = nullptr);

    void refresh() override;
    void clear() override;

    // ---- EditableList: the lines are records in memory, edited and removed here ----
    Kind listKind() const override { return Kind::ReceiptList; }
    QWidget* listWidget() override;
    RecordTag* currentEntry() const override;
    void rebuildAfterEdit(RecordTag* selected) override;
    bool editSelection() override;
    bool removeSelection() override;

    // "入力": the panel's entry becomes a new line.
    void addLine();
    // "レシート書込".
    void writeReceipt();
    // "外税振分け": shows the tax panel with the proposed tax.
    void showTaxPanel();
    // "履歴から入力": lines of the history or the usual list into the receipt.
    void inputFromHistory();
    // OK of the tax panel.
    void applyTax();
    // Refreshes the lines and the total; `select` 0 means the last line.
    void rebuildLines(int select);

    QTableWidget* categoryGrid = nullptr; // 費目
    QTableWidget* childList = nullptr;    // 分類
    QTableWidget* goodsList = nullptr;    // 品名を選択
    QLabel* accountLabel = nullptr;       // 支払方法：
    QLabel* shopLabel = nullptr;          // お店：
    QCheckBox* taxRateCheck = nullptr;    // 税率設定
    QTableWidget* lineList = nullptr;
    QLineEdit* totalEdit = nullptr;       // レシート合計金額
    QPushButton* taxButton = nullptr;     // 外税振分け
    QPushButton* writeButton = nullptr;   // レシート書込
    QPushButton* historyButton = nullptr; // 履歴から入力
    QFrame* taxPanel = nullptr;
    QLabel* reducedLine = nullptr;
    QLabel* standardLine = nullptr;
    QLineEdit* taxEdit = nullptr;
    QPushButton* taxOkButton = nullptr;
    QPushButton* taxCancelButton = nullptr;
    InputPanel* panel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::vector<RecordTag*>* lines() const;
    bool taxRateOption() const;
    void buildCategories();
    void chooseCategory(int row, int column);
    void chooseChild(int row);
    void chooseGoods(int row);
    void updateChoices();
    void chooseTaxClass(int row);
    // Shift+click: one cell of a line (goods, price, memo, tag).
    void cellEdit(int row, int column);
    bool hasLine(int row) const;
    void listFocused();
    void changed(int select);

    PageHost& host_;
    std::vector<GoodsNode*> categories_; // in grid order, column by column
    int gridRows_ = 0;
    std::vector<GoodsNode*> children_;
    GoodsNode* shownChild_ = nullptr;        // the child whose goods the goods column lists
    GoodsColumnList* goodsColumn_ = nullptr; // owned by the goods list
    MemoCellEditor* memoCell_ = nullptr;
    int32_t account_ = 0;
    int32_t shop_ = 0;
};

} // namespace tavimo
