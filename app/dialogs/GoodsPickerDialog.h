// "品名の選択": the categories and the goods tree of the highlighted category, opened beside a
// field. While the user moves through the tree the field shows the highlighted goods.
#pragma once

#include <QDialog>
#include <QString>

#include <vector>

class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavimo {

class GoodsNode;
class Ledger;

class GoodsPickerDialog : public QDialog {
    Q_OBJECT
public:
    explicit GoodsPickerDialog(Ledger& book, QWidget* parent = nullptr);

    // What the list is for: the title (empty: "品名の選択"), the goods it opens on, the field that
    // shows the highlighted goods (none: no "検索"), whether "口座残高を設定する" is offered (the
    // search field of a new entry) and whether the list opens above the field.
    void setUp(const QString& title, GoodsNode* current, QLineEdit* target = nullptr,
               bool offerBalanceSetting = false, bool openAbove = false);
    // A place is picked, not a goods to book under: Ok takes the node as it is.
    void setPlaceOnly(bool placeOnly) { placeOnly_ = placeOnly; }

    // The chosen goods, or none when the list was cancelled or the choice refused.
    static GoodsNode* pick(Ledger& book, const QString& title, GoodsNode* current,
                           QLineEdit* target = nullptr, QWidget* parent = nullptr,
                           bool offerBalanceSetting = false);

    GoodsNode* chosen() const { return chosen_; }
    GoodsNode* highlighted() const;
    // Shows the category at `row` of the category list.
    void showCategory(int row);

    QListWidget* categoryList = nullptr;
    QTreeWidget* goodsTree = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* searchButton = nullptr;
    QPushButton* helpButton = nullptr;
    QPushButton* cancelButton = nullptr;

signals:
    // The online help page to open.
    void helpRequested(const QString& key);

public slots:
    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void highlightChanged();
    void search();

private:
    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, GoodsNode* node, int categoryDepth);
    void take(GoodsNode* goods);

    Ledger& book_;
    std::vector<GoodsNode*> categories_;
    bool balanceRow_ = false;
    GoodsNode* current_ = nullptr;
    GoodsNode* chosen_ = nullptr;
    QLineEdit* target_ = nullptr;
    QString targetText_;
    bool openAbove_ = false;
    bool placeOnly_ = false;
};

} // namespace tavimo
