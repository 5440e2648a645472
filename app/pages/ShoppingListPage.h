// "買物リスト": goods proposed from the book's purchases are ticked into a shopping list with a
// short note each and the lowest price of the last three years, and the list goes to the user's
// mail program as a mailto: address.
#pragma once

#include "app/pages/PageFrame.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTableWidgetItem;

namespace tavimo {

class GoodsNode;
class Ledger;
class PageHost;

class ShoppingListPage : public PageFrame {
    Q_OBJECT
public:
    ShoppingListPage(PageHost& host, QWidget* parent = nullptr);

    void refresh() override;
    void clear() override;
    bool finishEdits() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void modeChosen(int mode);
    void categoryChosen(int index);
    void tickAll();
    void clearTicks();
    void addTicked();
    void replaceWithTicked();
    void clearList();
    void tidyList();
    void listItemChanged(QTableWidgetItem* item);
    void registerTitle();
    void registerAddress();
    void sendMail();

private:
    Ledger* book() const;
    void fillCandidates();
    void fillList();
    void fillMailBoxes();
    std::vector<GoodsNode*> tickedGoods() const;
    // Choosing from the tree: a goods with children opens or closes under its name.
    void candidateClicked(int row, int column);
    void setOpen(int row, bool open);
    void showOpenRows();
    void changed();

    PageHost& host_;
    QGroupBox* modeBox = nullptr;
    std::vector<QRadioButton*> modeButtons;
    QComboBox* categoryBox = nullptr;
    QTableWidget* candidateGrid = nullptr;
    QPushButton* tickAllButton = nullptr;
    QPushButton* clearTicksButton = nullptr;
    QPushButton* addButton = nullptr;
    QPushButton* replaceButton = nullptr;
    QTableWidget* listGrid = nullptr;
    QPushButton* clearListButton = nullptr;
    QPushButton* tidyListButton = nullptr;
    QComboBox* mailTitleBox = nullptr;
    QComboBox* mailAddressBox = nullptr;
    QPushButton* registerTitleButton = nullptr;
    QPushButton* registerAddressButton = nullptr;
    QCheckBox* addressByMailProgramCheck = nullptr;
    QCheckBox* withPricesCheck = nullptr;
    QPushButton* sendMailButton = nullptr;

    int mode_ = 0;
    std::vector<GoodsNode*> candidates_; // the node of each candidate row
    std::vector<GoodsNode*> listed_;     // the node of each list row
    std::vector<bool> open_;             // choosing from the tree: which rows are open
    bool filling_ = false;
};

} // namespace tavimo
