// "品名の管理": the goods tree as an outline, with commands to add, rename, reorder, re-parent
// (also by drag and drop), hide, lock and delete goods, to move every booking of one goods to
// another, and to choose the goods-name file the book uses.
#pragma once

#include "app/pages/PageFrame.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavimo {

class GoodsNode;
class GoodsOutline;
class Ledger;
class PageHost;

class GoodsTreePage : public PageFrame {
    Q_OBJECT
public:
    GoodsTreePage(PageHost& host, QWidget* parent = nullptr);

    void refresh() override;
    void clear() override;

    // The selected node, or none.
    GoodsNode* selectedNode() const;
    // Selects the node's item (opening its parents).
    void selectNode(GoodsNode* node);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void selectionChanged();
    void addAfter();
    void addChild();
    void deleteSelected();
    void raise();
    void lower();
    void levelUp();
    void levelDown();
    void toggleVisibility();
    void rename();
    void lockToggled(bool locked);
    void reassign();
    void saveGoods();
    void chooseGoodsFile();
    void clearGoodsFile();
    void itemChanged(QTreeWidgetItem* item, int column);

private:
    friend class GoodsOutline;
    Ledger* book() const;
    void rebuild(GoodsNode* select);
    void changed(GoodsNode* select);
    void showProperties(GoodsNode* node);
    // Drag and drop from the outline.
    void dropped(GoodsNode* dragged, GoodsNode* target, bool asChild, bool reassigning);
    bool reassignTo(GoodsNode* from, GoodsNode* to);

    PageHost& host_;
    GoodsOutline* outline = nullptr;
    QToolButton* addButton = nullptr;
    QToolButton* addChildButton = nullptr;
    QToolButton* deleteButton = nullptr;
    QToolButton* raiseButton = nullptr;
    QToolButton* lowerButton = nullptr;
    QToolButton* levelUpButton = nullptr;
    QToolButton* levelDownButton = nullptr;
    QToolButton* visibilityButton = nullptr;
    QToolButton* reassignButton = nullptr;
    QToolButton* saveButton = nullptr;
    QGroupBox* propertyBox = nullptr;
    QLineEdit* nameEdit = nullptr;
    QPushButton* renameButton = nullptr;
    QCheckBox* reservedCheck = nullptr;
    QRadioButton* userRadio = nullptr;
    QRadioButton* defaultRadio = nullptr;
    QCheckBox* privateCheck = nullptr;
    QCheckBox* lockCheck = nullptr;
    QLabel* countLabel = nullptr;
    QLabel* fileLabel = nullptr;
    QPushButton* selectFileButton = nullptr;
    QPushButton* clearFileButton = nullptr;
    bool filling_ = false;
};

} // namespace tavimo
