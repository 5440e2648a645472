// The input panel of the input page: goods field with its list of matching goods, the two
// number fields read by input mode, memo with its history, account, shop, tag and "入力". Day
// input and receipt input share it; the sheet that holds it stores what it composes.
#pragma once

#include "foundation/DateValue.h"
#include "foundation/MString.h"
#include "ledger/EntryFields.h"
#include "ledger/InputStyle.h"

#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace tavimo {

class BookSession;
class GoodsNode;

class InputPanel : public QWidget {
    Q_OBJECT
public:
    explicit InputPanel(QWidget* parent = nullptr);

    // The book the panel reads goods, accounts and prices from; null when none is open. Another
    // book starts the panel afresh.
    void setBook(BookSession* book);
    // Back to the book's default mode, quantity "1", empty memo and goods, no tag; with
    // `choices` the account and shop are forgotten too.
    void reset(bool choices = false);
    // The account and shop chosen for the next entry (0: none).
    void setChoices(int32_t account, int32_t shop);

    // The goods picked for the entry (the field shows its name); `focusAmount` moves on to the
    // amount field.
    void selectGoods(GoodsNode* goods, bool focusAmount = true);
    GoodsNode* goods() const { return goods_; }
    // Starts the amount with what was typed elsewhere (a digit key in a list).
    void startAmount(const QString& text);

    struct Composed {
        EntryFields fields;
        std::optional<MString> memo; // only when the memo field was edited
    };
    // The entry the panel describes on `date`, or none when a field was refused (its message
    // was shown and it has the focus) or the book has no account.
    std::optional<Composed> compose(MDate date);

    InputStyle mode() const { return mode_; }
    int32_t account() const { return account_; }
    int32_t shop() const { return shop_; }
    int32_t tag() const { return tag_; }

    QLineEdit* goodsEdit = nullptr;      // 品名
    QListWidget* matchList = nullptr;    // goods that match the typed words
    QLabel* matchNote = nullptr;         // "↑↓：選択　　[Enter]：決定"
    QPushButton* goodsButton = nullptr;  // 品名: the goods-selection dialog
    QPushButton* searchButton = nullptr; // 検索と登録
    QPushButton* moneyButton = nullptr;  // 金額 / 単価
    QLineEdit* moneyEdit = nullptr;
    QPushButton* valueButton = nullptr; // 数量 / 単価
    QLineEdit* valueEdit = nullptr;
    QPushButton* memoButton = nullptr; // メモ: memo history
    QLineEdit* memoEdit = nullptr;
    QPushButton* accountButton = nullptr;
    QPushButton* shopButton = nullptr;
    QPushButton* tagButton = nullptr;
    QToolButton* calcButton = nullptr;  // 電卓
    QPushButton* inputButton = nullptr; // 入力

signals:
    // "入力" (or Enter in a field that books).
    void bookRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setMode(InputStyle mode);
    void goodsTextEdited(const QString& text);
    void showMatches(int row);
    void hideMatches();
    void takeMatch();
    void pickGoods();
    void searchGoodsDialog();
    void chooseMemo();
    void chooseAccount();
    void chooseShop();
    void chooseTag();
    void showChoices();
    void fillPrice();
    void openCalculator(QLineEdit* field);
    void calculatorReturned(QLineEdit* field);
    void enterIn(QLineEdit* field);

    BookSession* book_ = nullptr;
    GoodsNode* goods_ = nullptr;
    std::vector<GoodsNode*> matches_;
    InputStyle mode_ = InputStyle::AmountQuantity;
    bool memoEdited_ = false;
    bool openingCalculator_ = false;
    int32_t account_ = 0;
    int32_t shop_ = 0;
    int32_t tag_ = 0;
};

} // namespace tavimo
