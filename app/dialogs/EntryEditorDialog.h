// The entry editor: one entry of the book edited or made field by field (goods, amount,
// quantity or unit price, outside tax, shop, account, tag, memo, date). The same dialog edits
// the three list records shaped like entries: fixed-charge templates, usual-shopping items and
// the lines of the pending receipt.
#pragma once

// Qt first: moc reads the standard library's C++20 headers only after Qt's own.
#include <QDialog>
#include <QPoint>

#include "foundation/DateValue.h"
#include "ledger/EntryEditing.h"
#include "ledger/InputStyle.h"

#include <cstdint>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QWidget;

namespace tavimo {

class BookSession;
class GoodsNode;
class Ledger;
struct RecordTag;

class EntryEditorDialog : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Entry = 0, FixedCharge = 71, UsualItem = 72, ReceiptLine = 200 };

    // Opens the editor modally on `record` (null: a new entry on the book's current date) and
    // returns the stored record, or null when the user cancelled or the store refused. `at`:
    // the screen position of the window's top-left corner, when given. In Mode::Entry the
    // editor itself puts the undo buffer entries (before-change / after-addition) into
    // book.buffers().
    static RecordTag* edit(BookSession& book, RecordTag* record, Mode mode, QWidget* parent,
                           std::optional<QPoint> at = std::nullopt);

    EntryEditorDialog(BookSession& book, RecordTag* record, Mode mode, QWidget* parent = nullptr);
    ~EntryEditorDialog() override;

    // The record stored by OK; none before or when refused.
    RecordTag* storedRecord() const { return stored_; }
    Mode mode() const { return mode_; }
    InputStyle inputStyle() const { return style_; }

    QLineEdit* goodsEdit = nullptr;
    QPushButton* selectGoodsButton = nullptr; // 品名
    QPushButton* searchGoodsButton = nullptr; // 検索と登録
    QLineEdit* moneyEdit = nullptr;
    QPushButton* moneyButton = nullptr; // 金額 / 税別 / 単価
    QWidget* moneyPanel = nullptr;
    QWidget* taxPanel = nullptr;
    QLineEdit* taxEdit = nullptr;
    QPushButton* taxButton = nullptr; // 外税
    QLineEdit* valueEdit = nullptr;
    QPushButton* valueButton = nullptr; // 数量 / 単価
    QWidget* valuePanel = nullptr;
    QPushButton* calcButton = nullptr; // 電卓
    QLineEdit* memoEdit = nullptr;
    QPushButton* memoButton = nullptr; // メモ
    QListWidget* memoHistoryList = nullptr;
    QPushButton* tagButton = nullptr;
    QPushButton* shopButton = nullptr;
    QPushButton* accountButton = nullptr;
    QWidget* dateRow = nullptr;
    QPushButton* dateButton = nullptr;
    QPushButton* todayButton = nullptr;     // 今日
    QPushButton* yesterdayButton = nullptr; // 昨日
    QWidget* fixDataPanel = nullptr;
    QComboBox* monthBox = nullptr;
    QComboBox* dayBox = nullptr;
    QComboBox* moveBox = nullptr;
    QWidget* fixPanel = nullptr;
    QRadioButton* fixedRadio = nullptr; // 確定額
    QRadioButton* roughRadio = nullptr; // 概算額
    QCheckBox* autoCheck = nullptr;
    QCheckBox* confirmRoughCheck = nullptr; // 概算額を確定する
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QLabel* helpLink = nullptr; // データ編集の使いかた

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
    void pickGoods();
    void searchGoods();
    void switchMoneyStyle();
    void switchValueStyle();
    void toggleCalculator(bool on);
    void showMemoHistory();
    void chooseTag();
    void chooseShop();
    void chooseAccount();
    void pickDate();
    void calculatorReturned(QLineEdit* field);

private:
    void buildWidgets();
    void load();
    void takeGoods(GoodsNode* goods);
    void setDate(MDate date);
    void refreshCaptions();
    void refreshGoods();
    void refreshShopAccountTag();
    void moveOnFrom(QLineEdit* field);
    void fieldEntered(QLineEdit* field);
    void fieldLeft(QLineEdit* field);
    void closeMemoHistory(bool keepText);
    QLineEdit* calculatorField() const;

    BookSession& session_;
    Ledger& book_;
    RecordTag* record_;
    Mode mode_;
    RecordTag* stored_ = nullptr;
    GoodsNode* goods_ = nullptr;
    MDate date_;
    InputStyle style_ = InputStyle::AmountQuantity;
    bool taxShown_ = false;
    bool rough_ = false;
    bool amountLocked_ = false; // statement entries: the amount is the statement's
    int32_t shop_ = 0;
    int32_t account_ = 0;
    int32_t tag_ = 0;
    bool memoChanged_ = false;
    bool calculatorOn_ = false;
    // The focus the dialog opens with: the calculator waits for the user to come to the field.
    bool openingFocus_ = false;
    TemplateSettings charge_;
};

} // namespace tavimo
