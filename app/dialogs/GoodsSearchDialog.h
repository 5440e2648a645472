// "品名の検索と登録": goods found by typed words (folded as the core folds them), and a new goods
// registered at a chosen place.
#pragma once

// Qt first: moc reads the standard library's C++20 headers only after Qt's own.
#include <QDialog>

#include "ledger/GoodsSearch.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace tavimo {

class GoodsNode;
class Ledger;

class GoodsSearchDialog : public QDialog {
    Q_OBJECT
public:
    explicit GoodsSearchDialog(Ledger& book, QWidget* parent = nullptr);

    // Opens on `text` (the current goods' name when empty). `newEntry`: the search serves a new
    // entry, which may keep the balance-setting goods.
    void setUp(const QString& text, GoodsNode* current, bool newEntry);
    // The chosen or newly registered goods, or none.
    static GoodsNode* find(Ledger& book, const QString& text, GoodsNode* current, bool newEntry,
                           QWidget* parent = nullptr);

    GoodsNode* chosen() const { return chosen_; }
    GoodsNode* place() const { return place_; }
    const GoodsSearchResult& searchResult() const { return result_; }

    QLabel* headingLabel = nullptr;
    QLineEdit* searchEdit = nullptr;
    QPushButton* listButton = nullptr;
    QTreeWidget* resultList = nullptr;
    QLabel* placeLabel = nullptr;
    QPushButton* placeButton = nullptr;
    QPushButton* registerButton = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void runSearch();
    void rowChosen();
    void registerGoods();
    void changePlace();
    void pickFromList();

private:
    void setPlace(GoodsNode* place);
    GoodsNode* rowGoods() const;
    void updateButtons();

    Ledger& book_;
    GoodsSearchResult result_;
    GoodsNode* current_ = nullptr;
    GoodsNode* place_ = nullptr;
    GoodsNode* chosen_ = nullptr;
    bool newEntry_ = false;
    bool filling_ = false;
};

} // namespace tavimo
