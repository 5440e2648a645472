// "過去1年の履歴と「いつもの買物」リストから入力": the newest purchase of every goods of the last
// year for a category, shop or account with the usual-shopping list (★); ticked lines are booked
// on the book's date or put into the pending receipt, and the usual list is kept up here.
#pragma once

#include <QDialog>

#include "foundation/MString.h"
#include "ledger/HistoryInput.h"

#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace tavimo {

class BookSession;
class GoodsNode;

class HistoryInputDialog : public QDialog {
    Q_OBJECT
public:
    // What the input panel holds when the dialog opens: its shop, account and goods (any may be
    // 0 / null), and whether the receipt sheet is the one on show.
    struct Opening {
        int32_t shop = 0;
        int32_t account = 0;
        GoodsNode* goods = nullptr;
        bool fromReceipt = false;
    };
    HistoryInputDialog(BookSession& book, const Opening& opening, QWidget* parent = nullptr);

    // Opens it modally; true when lines went into the book or the pending receipt.
    static bool open(BookSession& book, const Opening& opening, QWidget* parent);

    // "家計簿へ入力" / "レシートデータへ入力": the ticked lines booked; the count booked.
    int bookIntoDay();
    int bookIntoReceipt();
    void setTicked(int row, bool on);
    bool booked() const { return booked_; }

    QRadioButton* categoryModeButton = nullptr; // 費目別
    QRadioButton* shopModeButton = nullptr;     // お店別
    QRadioButton* accountModeButton = nullptr;  // 口座別
    QComboBox* groupBox = nullptr;              // グループを選択 (shop view)
    QListWidget* itemList = nullptr;
    QCheckBox* usualOnlyCheck = nullptr; // いつもの買物リスト(★印)のみ表示
    QTableWidget* lineGrid = nullptr;
    QPushButton* selectAllButton = nullptr;   // 全選択
    QPushButton* clearAllButton = nullptr;    // 全解除
    QPushButton* editUsualButton = nullptr;   // いつもの買物データの編集
    QPushButton* removeUsualButton = nullptr; // いつもの買物データの削除
    QPushButton* addUsualButton = nullptr;    // いつもの買物リストに登録
    QPushButton* dayButton = nullptr;         // 家計簿へ入力
    QPushButton* receiptButton = nullptr;     // レシートデータへ入力
    QPushButton* closeButton = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    struct Taken {
        EntryFields fields;
        MString memo;
    };
    // The ticked line at `row`, unticked, as it is booked again; none when it is left out.
    std::optional<Taken> takeLine(size_t row, bool intoReceipt);
    void setView(HistoryView view, int32_t select);
    // The shop view's list for the group chosen in groupBox.
    void fillShops(int32_t select);
    // At the stored place, or centred in the work area when that is off the screen.
    void placeAtStoredPosition();
    void rebuildLines();
    void updateButtons();
    RecordTag* currentLine(bool* usual = nullptr) const;
    void editUsual();
    void removeUsual();
    void addUsual();

    BookSession& book_;
    HistoryView view_ = HistoryView::Category;
    std::vector<int32_t> items_; // per row of the item list: 0 for "全て…" or the group heading
    std::vector<HistoryLine> lines_;
    std::vector<bool> ticked_;
    bool booked_ = false;
};

} // namespace tavimo
