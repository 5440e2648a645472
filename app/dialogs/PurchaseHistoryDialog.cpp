/*
 * Shows the purchase history and price statistics of one goods. The left side lists categories and
 * the goods under the chosen one. The right side holds a term filter, a unit/amount mode switch, a
 * history grid and statistic labels. Choosing goods sets goods_ and calls rebuild, which reloads
 * purchases_ for the term, fills the grid and calls showStatistics. showStatistics computes stats_
 * from purchases_ and the mode. The lowest and highest buttons use stats_ to select a grid row. An
 * edit that changes an entry calls rebuild again. The chosen term is stored in the book settings.
 */
#include "app/dialogs/PurchaseHistoryDialog.h"

#include "app/commands/EditCommands.h"
#include "app/shell/BookSession.h"
#include "app/shell/DialogPlacement.h"
#include "app/shell/QtText.h"
#include "foundation/DateFormat.h"
#include "foundation/NumberPattern.h"
#include "ledger/BookSettings.h"
#include "ledger/CategoryColumn.h"
#include "ledger/EntryFields.h"
#include "ledger/GoodsNode.h"
#include "ledger/GoodsTree.h"
#include "ledger/Ledger.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tavimo {

namespace {

// Term values, paired by index with kTermNames, the term captions and the button ids. Index 0, the
// value 0, also serves as the fallback for a stored term that matches no entry.
constexpr int kTerms[] = {0, 60, 36, 2, 1};
const char* const kTermNames[] = {"allTermButton", "fiveYearsButton", "threeYearsButton", "lastYearButton",
                                  "thisYearButton"};

QString number(int64_t value, std::u16string_view pattern) {
    return toQString(formatNumber(value, pattern));
}

QLabel* statLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// Climbs parents while the depth exceeds 3, so deeper goods resolve to their ancestor at depth 3
// or less. Null stays null, and the constructor's category lookup then falls back to index 0.
GoodsNode* categoryOf(GoodsNode* goods) {
    while (goods && goods->depth() > 3)
        goods = goods->parent();
    return goods;
}

} // namespace

PurchaseHistoryDialog::PurchaseHistoryDialog(BookSession& book, GoodsNode* goods, QWidget* parent)
    : QDialog(parent), book_(book) {
    setObjectName(QStringLiteral("purchaseHistoryDialog"));
    setWindowTitle(QStringLiteral("履歴と分析"));
    auto* layout = new QHBoxLayout(this);

    auto* left = new QVBoxLayout;
    auto* categoryCaption = new QLabel(QStringLiteral("費目"), this);
    categoryBox = new QComboBox(this);
    categoryBox->setObjectName(QStringLiteral("categoryBox"));
    categoryBox->setAccessibleName(categoryCaption->text());
    categoryCaption->setBuddy(categoryBox);
    goodsList = new QListWidget(this);
    goodsList->setObjectName(QStringLiteral("goodsList"));
    goodsList->setAccessibleName(QStringLiteral("品名"));
    goodsList->setFixedWidth(200);
    left->addWidget(categoryCaption);
    left->addWidget(categoryBox);
    left->addWidget(goodsList, 1);
    layout->addLayout(left);

    auto* right = new QVBoxLayout;
    auto* terms = new QHBoxLayout;
    auto* termGroup = new QButtonGroup(this);
    const QString termCaptions[] = {QStringLiteral("全期間"), QStringLiteral("過去5年"),
                                    QStringLiteral("過去3年"), QStringLiteral("昨年"),
                                    QStringLiteral("今年")};
    // The loop index is both the button-group id and the kTerms index, which lets idClicked and
    // term() map a button straight to its value.
    for (int i = 0; i < 5; ++i) {
        auto* b = new QRadioButton(termCaptions[i], this);
        b->setObjectName(QString::fromLatin1(kTermNames[i]));
        b->setAccessibleName(termCaptions[i]);
        termGroup->addButton(b, i);
        termButtons.push_back(b);
        terms->addWidget(b);
    }
    terms->addStretch(1);
    unitModeButton = new QRadioButton(QStringLiteral("単価で計算"), this);
    unitModeButton->setObjectName(QStringLiteral("unitModeButton"));
    amountModeButton = new QRadioButton(QStringLiteral("金額で計算"), this);
    amountModeButton->setObjectName(QStringLiteral("amountModeButton"));
    for (QRadioButton* b : {unitModeButton, amountModeButton}) {
        b->setAccessibleName(b->text());
        terms->addWidget(b);
    }
    // The unit and amount buttons are not in termGroup, so they are exclusive only with each
    // other, as sibling radio buttons. Checking one unchecks the other and fires a single toggled
    // on unitModeButton.
    unitModeButton->setChecked(true);
    right->addLayout(terms);

    titleLabel = statLabel(this, "titleLabel");
    QFont bold = titleLabel->font();
    bold.setBold(true);
    titleLabel->setFont(bold);
    right->addWidget(titleLabel);

    // The six columns match the texts array filled in rebuild: number, date, amount, unit price
    // and quantity, place, memo.
    historyGrid = new QTableWidget(0, 6, this);
    historyGrid->setObjectName(QStringLiteral("historyGrid"));
    historyGrid->setAccessibleName(QStringLiteral("購入履歴"));
    historyGrid->setHorizontalHeaderLabels({QStringLiteral("番号"), QStringLiteral("日付"),
                                            QStringLiteral("金額"), QStringLiteral("単価×数量"),
                                            QStringLiteral("購入先"), QStringLiteral("メモ")});
    historyGrid->verticalHeader()->hide();
    historyGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    historyGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    historyGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    historyGrid->setTabKeyNavigation(false);
    historyGrid->horizontalHeader()->setStretchLastSection(true);
    historyGrid->setColumnWidth(0, 50);
    historyGrid->setColumnWidth(1, 100);
    historyGrid->setColumnWidth(2, 90);
    historyGrid->setColumnWidth(3, 110);
    historyGrid->setColumnWidth(4, 120);
    right->addWidget(historyGrid, 1);
    right->addWidget(new QLabel(QStringLiteral("※()書き金額は、概算額(未確定データ)です。"), this));

    auto* stats = new QGridLayout;
    averageLabel = statLabel(this, "averageLabel");
    countLabel = statLabel(this, "countLabel");
    lowestButton = new QPushButton(this);
    lowestButton->setObjectName(QStringLiteral("lowestButton"));
    highestButton = new QPushButton(this);
    highestButton->setObjectName(QStringLiteral("highestButton"));
    lowestButton->setAccessibleName(QStringLiteral("底値価格"));
    highestButton->setAccessibleName(QStringLiteral("高値価格"));
    for (QPushButton* b : {lowestButton, highestButton})
        b->setFlat(true);
    sumLabel = statLabel(this, "sumLabel");
    rateLabel = statLabel(this, "rateLabel");
    savingAverageLabel = statLabel(this, "savingAverageLabel");
    savingLowestLabel = statLabel(this, "savingLowestLabel");
    stats->addWidget(averageLabel, 0, 0);
    stats->addWidget(countLabel, 0, 1);
    stats->addWidget(lowestButton, 1, 0);
    stats->addWidget(sumLabel, 1, 1);
    stats->addWidget(highestButton, 2, 0);
    stats->addWidget(rateLabel, 2, 1);
    stats->addWidget(savingAverageLabel, 3, 0);
    stats->addWidget(savingLowestLabel, 3, 1);
    right->addLayout(stats);

    auto* buttons = new QHBoxLayout;
    editButton = new QPushButton(QStringLiteral("データを編集"), this);
    editButton->setObjectName(QStringLiteral("editButton"));
    closeButton = new QPushButton(QStringLiteral("閉じる"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    for (QPushButton* b : {editButton, closeButton}) {
        b->setAutoDefault(false);
        b->setAccessibleName(b->text());
    }
    buttons->addStretch(1);
    buttons->addWidget(editButton);
    buttons->addWidget(closeButton);
    right->addLayout(buttons);
    layout->addLayout(right, 1);
    resize(900, 560);

    // The stored term, 0 for anything not offered.
    const int stored = book_.settings().byte(BookSettingsBlock::kHistoryTerm);
    // Keeps the last matching index. With stored 36 the loop settles on index 2. A value in no
    // entry leaves index 0, the all-term button. setChecked emits no idClicked, so this does not
    // rebuild.
    int termIndex = 0;
    for (int i = 0; i < 5; ++i)
        if (kTerms[i] == stored) termIndex = i;
    termButtons[size_t(termIndex)]->setChecked(true);

    // Connected before fillCategories. fillCategories blocks the box's signals while it adds
    // items, so only the later setCurrentIndex can trigger showCategory.
    connect(categoryBox, &QComboBox::currentIndexChanged, this, &PurchaseHistoryDialog::showCategory);
    connect(goodsList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && size_t(row) < goodsRows_.size() && goodsRows_[size_t(row)])
            showGoods(goodsRows_[size_t(row)]);
    });
    connect(termGroup, &QButtonGroup::idClicked, this, [this](int id) {
        // Only when setByte reports true is the settings block marked changed. The grid is rebuilt
        // either way.
        if (book_.settings().setByte(BookSettingsBlock::kHistoryTerm, uint8_t(kTerms[id])))
            book_.markSettingsChanged();
        rebuild();
    });
    // toggled fires on both check and uncheck, but only unitModeButton is connected, so one switch
    // of mode gives one recomputation.
    connect(unitModeButton, &QRadioButton::toggled, this, [this] { showStatistics(); });
    // lowestRow and highestRow index the grid rows as filled by rebuild. Negative means there is
    // no such row.
    connect(lowestButton, &QPushButton::clicked, this, [this] {
        if (stats_.lowestRow >= 0) historyGrid->selectRow(stats_.lowestRow);
    });
    connect(highestButton, &QPushButton::clicked, this, [this] {
        if (stats_.highestRow >= 0) historyGrid->selectRow(stats_.highestRow);
    });
    connect(historyGrid, &QTableWidget::cellDoubleClicked, this, [this] { editSelected(); });
    connect(editButton, &QPushButton::clicked, this, &PurchaseHistoryDialog::editSelected);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    fillCategories();
    GoodsNode* category = categoryOf(goods);
    const auto at = std::find(categories_.begin(), categories_.end(), category);
    // If the goods' category is not among the rows, the first category is shown.
    categoryBox->setCurrentIndex(at == categories_.end() ? 0 : int(at - categories_.begin()));
    // Called explicitly because setCurrentIndex emits nothing when the index is already 0. Without
    // this call, the goods list would stay empty for the first category.
    showCategory(categoryBox->currentIndex());
    for (size_t i = 0; goods && i < goodsRows_.size(); ++i)
        if (goodsRows_[i] == goods) goodsList->setCurrentRow(int(i));
    // Goods not listed under the shown category still get their history shown.
    if (goods && goods != goods_) showGoods(goods);
    placeDialog(this);
}

void PurchaseHistoryDialog::open(BookSession& book, GoodsNode* goods, QWidget* parent) {
    PurchaseHistoryDialog dialog(book, goods, parent);
    dialog.exec();
}

// Returns the kTerms value of the checked term button, or 0 when none is checked.
int PurchaseHistoryDialog::term() const {
    for (size_t i = 0; i < termButtons.size(); ++i)
        if (termButtons[i]->isChecked()) return kTerms[i];
    return 0;
}

// categories_ and the combo items are kept parallel by index, so showCategory can map a combo
// index to a category.
void PurchaseHistoryDialog::fillCategories() {
    const QSignalBlocker quiet(categoryBox);
    categories_.clear();
    categoryBox->clear();
    for (const CategoryTotalRow& row : categoryRows(book_.ledger())) {
        categories_.push_back(row.category);
        categoryBox->addItem(toQString(row.name));
    }
}

void PurchaseHistoryDialog::showCategory(int index) {
    // Blocks currentRowChanged while clearing and refilling. Otherwise the row changes would call
    // showGoods and rebuild the history part-way through. goodsRows_ stays parallel to the list
    // rows.
    const QSignalBlocker quiet(goodsList);
    goodsList->clear();
    goodsRows_.clear();
    if (index < 0 || size_t(index) >= categories_.size()) return;
    for (const GoodsColumnRow& row : goodsColumn(book_.ledger(), categories_[size_t(index)])) {
        goodsRows_.push_back(row.goods);
        goodsList->addItem(toQString(row.text));
    }
}

void PurchaseHistoryDialog::showGoods(GoodsNode* goods) {
    goods_ = goods;
    rebuild();
}

// Without goods, the title, grid and statistics are emptied, and showStatistics falls into its
// empty branch because purchases_ was just cleared.
void PurchaseHistoryDialog::rebuild() {
    purchases_.clear();
    if (!goods_) {
        titleLabel->clear();
        historyGrid->setRowCount(0);
        showStatistics();
        return;
    }
    const QString side = goods_->isIncome()    ? QStringLiteral("の入金履歴")
                         : goods_->isSavings() ? QStringLiteral("への振替履歴")
                                               : QStringLiteral("の購入履歴");
    titleLabel->setText(QStringLiteral(" ") + toQString(goods_->name()) + side);
    Ledger& ledger = book_.ledger();
    purchases_ = purchasesOf(ledger, goods_->id(), historyTerm(term(), MDate::today()));
    // An empty history still gets one row, marked 履歴無. Its other five cells are set to empty items
    // so no cell keeps an item from an earlier fill.
    historyGrid->setRowCount(std::max<int>(1, int(purchases_.size())));
    if (purchases_.empty()) {
        historyGrid->setItem(0, 0, new QTableWidgetItem(QStringLiteral("履歴無")));
        for (int c = 1; c < 6; ++c)
            historyGrid->setItem(0, c, new QTableWidgetItem(QString()));
    }
    for (size_t i = 0; i < purchases_.size(); ++i) {
        const Purchase& p = purchases_[i];
        const EntryFields f = readEntry(ledger, p.entry);
        // The quantity is shown unsigned. A purchase with unit price 120 and quantity -3 shows
        // "120 ×3". A quantity of 0 or 1 shows the unit price alone.
        const int32_t q = std::abs(p.quantity);
        QString amount, unit;
        // Rough purchases use the parenthesised pattern and no unit price, matching the footnote
        // under the grid.
        if (p.rough) {
            amount = number(p.amount, u"'('#,###')'");
            unit = QStringLiteral("-- ");
        } else {
            amount = number(p.amount, u"#,###  ");
            unit = q <= 1 ? number(p.unitPrice, u"#,###") : QString::asprintf("%d ×%d", p.unitPrice, q);
        }
        const int32_t memo = f.memo;
        // Savings goods show the entry's account name. Other goods show the shop name when the
        // entry has one, else nothing.
        const QString place = goods_->isSavings() ? toQString(ledger.accountNameOf(f.account))
                              : f.shop            ? toQString(ledger.shopName(f.shop))
                                                  : QString();
        const QString texts[6] = {QString::number(i + 1),
                                  toQString(formatDate(p.date, u"/")),
                                  amount,
                                  unit,
                                  place,
                                  memo ? toQString(ledger.text(memo)) : QString()};
        for (int c = 0; c < 6; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            if (c == 2 || c == 3) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            historyGrid->setItem(int(i), c, item);
        }
    }
    showStatistics();
}

// Rerun both from rebuild and when the mode changes, because stats_ depends on the unit/amount
// mode as well as on purchases_.
void PurchaseHistoryDialog::showStatistics() {
    const bool byUnit = unitModeButton->isChecked();
    stats_ =
        goods_ ? purchaseStatistics(book_.ledger(), goods_->id(), purchases_, byUnit) : PurchaseStatistics{};
    // With no purchases, each label shows only its bare caption and the savings lines show "--".
    if (purchases_.empty()) {
        averageLabel->setText(QStringLiteral("平均価格"));
        countLabel->setText(QStringLiteral("購入数量"));
        lowestButton->setText(QStringLiteral("底値価格"));
        sumLabel->setText(QStringLiteral("購入金額"));
        highestButton->setText(QStringLiteral("高値価格"));
        rateLabel->setText(QStringLiteral("推定購入数"));
        savingAverageLabel->setText(QStringLiteral("--"));
        savingLowestLabel->setText(QStringLiteral("--"));
        return;
    }
    const int64_t count = int64_t(stats_.count);
    if (byUnit) {
        averageLabel->setText(number(stats_.average, u"'平均単価：'#,###0'円'"));
        countLabel->setText(number(count, u"'購入数量：'#,###0"));
        lowestButton->setText(number(stats_.lowest, u"'底値単価：'#,###0'円  (クリックして表示)'"));
        highestButton->setText(number(stats_.highest, u"'高値単価：'#,###0'円  (クリックして表示)'"));
    } else {
        averageLabel->setText(number(stats_.average, u"'平均金額：'#,###0'円'"));
        countLabel->setText(number(count, u"'購入回数：'#,###0"));
        lowestButton->setText(number(stats_.lowest, u"'底値金額：'#,###0'円  (クリックして表示)'"));
        highestButton->setText(number(stats_.highest, u"'高値金額：'#,###0'円  (クリックして表示)'"));
    }
    // Goods that are neither income nor savings count as spending. Only these get the 購入金額 caption
    // and the savings lines.
    const bool spending = goods_ && !goods_->isIncome() && !goods_->isSavings();
    sumLabel->setText(number(stats_.sum, spending ? u"'購入金額：'#,###0'円'" : u"'合計金額：'#,###0'円'"));
    // The savings lines appear only when savingAtAverage is nonzero. Otherwise both lines are
    // blanked.
    const bool savings = spending && stats_.savingAtAverage != 0;
    savingAverageLabel->setText(
        savings ? number(stats_.savingAtAverage, u"'平均以下で購入した場合 '#,###0'円お得'") : QString());
    savingLowestLabel->setText(savings ? number(stats_.savingAtLowest, u"'底値で購入した場合 '#,###0'円お得'")
                                       : QString());
    // The rate is shown only in unit mode and only when perDay is set. A perDay of 0.1 gives 3.0
    // per month (0.1 × 30.4) and 36.5 per year (0.1 × 365), each to one decimal.
    if (byUnit && stats_.perDay)
        rateLabel->setText(QStringLiteral("推定購入数：%1 /月　%2 /年間")
                               .arg(*stats_.perDay * 30.4, 0, 'f', 1)
                               .arg(*stats_.perDay * 365, 0, 'f', 1));
    else
        rateLabel->setText(QStringLiteral("推定購入数：--"));
}

void PurchaseHistoryDialog::editSelected() {
    const int row = historyGrid->currentRow();
    // The 履歴無 placeholder row has no purchase behind it, so the range check rejects it, as does a
    // read-only book.
    if (row < 0 || size_t(row) >= purchases_.size() || book_.isReadOnly()) return;
    // Rebuilds only when the editor reports a change, so the grid and statistics reflect the
    // edited entry.
    if (openEntryEditor(book_, purchases_[size_t(row)].entry, this)) rebuild();
}

} // namespace tavimo
