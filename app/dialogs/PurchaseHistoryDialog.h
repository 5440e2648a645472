// "履歴と分析": every purchase of one goods over a chosen term, newest first, with its price
// statistics (average, lowest and highest price, amount, savings, purchase rate).
#pragma once

#include <QDialog>

#include "ledger/PurchaseHistory.h"

#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace tavimo {

class BookSession;
class GoodsNode;

class PurchaseHistoryDialog : public QDialog {
    Q_OBJECT
public:
    PurchaseHistoryDialog(BookSession& book, GoodsNode* goods, QWidget* parent = nullptr);

    // Opens the dialog modally on `goods` (may be null).
    static void open(BookSession& book, GoodsNode* goods, QWidget* parent);

    // Shows the purchases of `goods` in the chosen term.
    void showGoods(GoodsNode* goods);
    GoodsNode* goods() const { return goods_; }

    QComboBox* categoryBox = nullptr; // 費目
    QListWidget* goodsList = nullptr;
    std::vector<QRadioButton*> termButtons;   // 全期間, 過去5年, 過去3年, 昨年, 今年
    QRadioButton* unitModeButton = nullptr;   // 単価で計算
    QRadioButton* amountModeButton = nullptr; // 金額で計算
    QLabel* titleLabel = nullptr;
    QTableWidget* historyGrid = nullptr;
    QLabel* averageLabel = nullptr;
    QLabel* countLabel = nullptr;
    QPushButton* lowestButton = nullptr;
    QPushButton* highestButton = nullptr;
    QLabel* sumLabel = nullptr;
    QLabel* savingAverageLabel = nullptr;
    QLabel* savingLowestLabel = nullptr;
    QLabel* rateLabel = nullptr;
    QPushButton* editButton = nullptr; // データを編集
    QPushButton* closeButton = nullptr;

private:
    void fillCategories();
    void showCategory(int index);
    void rebuild();
    void showStatistics();
    void editSelected();
    int term() const;

    BookSession& book_;
    GoodsNode* goods_ = nullptr;
    std::vector<GoodsNode*> categories_;
    std::vector<GoodsNode*> goodsRows_;
    std::vector<Purchase> purchases_;
    PurchaseStatistics stats_;
};

} // namespace tavimo
