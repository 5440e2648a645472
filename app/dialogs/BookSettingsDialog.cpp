/*
 * Edits a book's settings on four tabs: general options, the calendar, the menu bar with two
 * indicators, and the two shopping mail lists. load reads a BookOptions from the book into loaded_
 * and sets every control from it. options() later starts from loaded_ and overwrites it with what
 * the controls show, so fields without a control keep their loaded values. Calendar colours are
 * edited in colours_ and shown in colourGrid; indicators and mail lists are handled apart from
 * BookOptions. Mail text edits, adds and deletes, and the calendar reset, reach the book at once.
 * The mail order, the indicators and the options are written only in accept.
 */
#include "app/dialogs/BookSettingsDialog.h"

#include "app/shell/BookColours.h"
#include "app/shell/DialogPlacement.h"
#include "app/shell/QtText.h"
#include "app/widgets/Controls.h"
#include "foundation/LineInput.h"
#include "foundation/MsgBox.h"
#include "foundation/TextHelpers.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"
#include "ledger/MailLists.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace tavimo {

namespace {

// Header and cell texts of the colour grid, indexed by calendar column; the array size ties it to
// kCalendarColumnCount.
const QString kColumnNames[kCalendarColumnCount] = {
    QStringLiteral("平日"), QStringLiteral("土曜"),   QStringLiteral("日曜"), QStringLiteral("祝日"),
    QStringLiteral("行事"), QStringLiteral("私休日"), QStringLiteral("今日"), QStringLiteral("今月外")};
constexpr int kEventColumn = int(CalendarColumn::Event);
// Start-page values in the order of startPageBox's entries. options maps a box index to a value,
// and load searches for the value to find the index.
constexpr int kStartPages[] = {kStartDayInput, kStartReceiptInput, kStartMonthCalendar,
                               kStartSixMonthCalendar};

// Entries from 1月 to 12月, so a box index plus one is the month number.
QStringList monthItems() {
    QStringList items;
    for (int m = 1; m <= 12; ++m)
        items << QStringLiteral("%1月").arg(m);
    return items;
}

// The label comes from makeLabel for the field and is parented to the field's parent widget.
void addLabelled(QFormLayout* form, const QString& caption, QWidget* field) {
    form->addRow(makeLabel(caption, field, field->parentWidget()), field);
}

} // namespace

BookSettingsDialog::BookSettingsDialog(Ledger& book, const QString& bookPath, Tab first, QWidget* parent)
    : QDialog(parent), book_(book) {
    setObjectName(QStringLiteral("BookSettingsDialog"));
    setWindowTitle(QStringLiteral("家計簿ファイルの設定"));
    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabs"));
    tabs->setAccessibleName(windowTitle());
    tabs->tabBar()->setAccessibleName(windowTitle());

    auto* fileCaption = new QLabel(QStringLiteral("現在オープンしている家計簿ファイル"), this);
    bookLabel = new QLabel(this);
    bookLabel->setObjectName(QStringLiteral("bookLabel"));
    bookLabel->setText(fontMetrics().elidedText(bookPath, Qt::ElideMiddle, 520));
    bookLabel->setToolTip(bookPath);

    // The build functions create every control, so they must run before the connects and before
    // load, which use those controls.
    tabs->addTab(buildGeneralTab(), QStringLiteral("全般の設定"));
    tabs->addTab(buildCalendarTab(), QStringLiteral("カレンダー画面"));
    tabs->addTab(buildMenuBarTab(), QStringLiteral("メニューバー"));
    tabs->addTab(buildShoppingTab(), QStringLiteral("買い物リスト"));

    setupButton = makeButton(QStringLiteral("Setup"), QStringLiteral("setupButton"), this);
    setupButton->setDefault(true);
    setupButton->setAutoDefault(true);
    cancelButton = makeButton(QStringLiteral("Cancel"), QStringLiteral("cancelButton"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(setupButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fileCaption);
    layout->addWidget(bookLabel);
    layout->addWidget(tabs, 1);
    layout->addLayout(buttons);

    // While the check is on, sixMonthFirstBox is disabled and copies firstMonthBox. It copies once
    // when the check turns on, and again on each later change of the first month.
    connect(sameAsYearCheck, &QCheckBox::toggled, this, [this](bool on) {
        sixMonthFirstBox->setEnabled(!on);
        if (on) sixMonthFirstBox->setCurrentIndex(firstMonthBox->currentIndex());
    });
    connect(firstMonthBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (sameAsYearCheck->isChecked()) sixMonthFirstBox->setCurrentIndex(index);
    });
    // The current column decides whether the background button is enabled; see columnChosen.
    connect(colourGrid, &QTableWidget::currentCellChanged, this,
            [this](int, int column) { columnChosen(column); });
    connect(backgroundButton, &QPushButton::clicked, this, [this] { pickColour(true); });
    connect(textColourButton, &QPushButton::clicked, this, [this] { pickColour(false); });
    connect(calendarResetButton, &QPushButton::clicked, this, [this] {
        // At once, not on "Setup".
        if (MsgBox(u"祝日、年中行事を初期状態に戻します。\n\nよろしいですか？", MString(), MsgQuestion) ==
            MsgAnswerYes)
            resetBuiltinCalendar(book_);
    });
    connect(setupButton, &QPushButton::clicked, this, &BookSettingsDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // load runs after every connect, so its setChecked and setCurrentIndex calls also run the
    // handlers above. When sameAsYearCheck loads as on, its toggled handler copies the first month
    // into sixMonthFirstBox.
    load();
    // int(first) is used directly as a tab index, so it counts in the addTab order above.
    tabs->setCurrentIndex(int(first));
}

// Closing day, first month, input style, start page, design and the general switches.
QWidget* BookSettingsDialog::buildGeneralTab() {
    auto* general = new QWidget(tabs);
    // Index 0 is month-end closing and index d is closing on day d, up to 27. load and options use
    // the index itself as the stored closing day.
    QStringList closingItems{QStringLiteral("月末締め")};
    for (int d = 1; d <= 27; ++d)
        closingItems << QStringLiteral("%1日締め").arg(d);
    closingDayBox =
        makeListBox(QStringLiteral("１ヶ月の締め日"), QStringLiteral("closingDayBox"), general, closingItems);
    firstMonthBox = makeListBox(QStringLiteral("年(年度)の開始月"), QStringLiteral("firstMonthBox"), general,
                                monthItems());
    inputStyleBox = makeListBox(QStringLiteral("金額の入力方法"), QStringLiteral("inputStyleBox"), general,
                                {QStringLiteral("実際に購入した金額、数量を入力(初期設定)"),
                                 QStringLiteral("単価、数量を入力し、金額を単価×数量で算出する"),
                                 QStringLiteral("金額、単価を入力し、数量を金額÷単価で算出する")});
    startPageBox =
        makeListBox(QStringLiteral("起動時に表示する画面"), QStringLiteral("startPageBox"), general,
                    {QStringLiteral("日別入力画面"), QStringLiteral("レシート入力画面"),
                     QStringLiteral("１ヶ月カレンダー画面"), QStringLiteral("６ヶ月カレンダー画面")});
    schemeBox = makeListBox(QStringLiteral("画面のデザイン"), QStringLiteral("schemeBox"), general,
                            {QStringLiteral("アクティブピンク"), QStringLiteral("アルパインスカイブルー"),
                             QStringLiteral("ジャパニーズオータム"), QStringLiteral("ブリザードグレイ"),
                             QStringLiteral("シニアブラウン"), QStringLiteral("ノーマルクリアカラー")});
    shoppingModeBox = makeListBox(
        QStringLiteral("買物リストの抽出方法"), QStringLiteral("shoppingModeBox"), general,
        {QStringLiteral("過去の購入履歴から自動的に検索"), QStringLiteral("今月まだ購入していない品名を検索"),
         QStringLiteral("過去に購入した品を全て検索"), QStringLiteral("品名リストから自分で選択する")});
    confirmCloseCheck = makeCheck(QStringLiteral("ファイルを閉じる時に確認メッセージを表示"),
                                  QStringLiteral("confirmCloseCheck"), general);
    hideHintsCheck = makeCheck(QStringLiteral("ポップアップヘルプを表示しない"),
                               QStringLiteral("hideHintsCheck"), general);
    calculatorCheck = makeCheck(QStringLiteral("電卓を使用する"), QStringLiteral("calculatorCheck"), general);
    enterBooksCheck =
        makeCheck(QStringLiteral("数量は、ほとんど入力しない"), QStringLiteral("enterBooksCheck"), general);
    stillChartsCheck = makeCheck(QStringLiteral("グラフをアニメーション表示しない"),
                                 QStringLiteral("stillChartsCheck"), general);
    doubleClickCheck = makeCheck(QStringLiteral("ダブルクリック、[+]クリックで子ノードを開閉"),
                                 QStringLiteral("doubleClickCheck"), general);
    unitPriceCheck = makeCheck(QStringLiteral("品名選択時に前回入力単価を表示する"),
                               QStringLiteral("unitPriceCheck"), general);
    auto* generalForm = new QFormLayout;
    addLabelled(generalForm, QStringLiteral("１ヶ月の締め日"), closingDayBox);
    addLabelled(generalForm, QStringLiteral("年(年度)の開始月"), firstMonthBox);
    addLabelled(generalForm, QStringLiteral("金額の入力方法"), inputStyleBox);
    addLabelled(generalForm, QStringLiteral("起動時に表示する画面"), startPageBox);
    addLabelled(generalForm, QStringLiteral("画面のデザイン"), schemeBox);
    addLabelled(generalForm, QStringLiteral("買物リストの抽出方法"), shoppingModeBox);
    auto* generalLayout = new QVBoxLayout(general);
    generalLayout->addLayout(generalForm);
    // The checks follow the form in this order.
    for (QCheckBox* c : {confirmCloseCheck, hideHintsCheck, calculatorCheck, enterBooksCheck,
                         stillChartsCheck, doubleClickCheck, unitPriceCheck})
        generalLayout->addWidget(c);
    generalLayout->addStretch();
    return general;
}

// The calendar's week, month names, half years, days off and colours.
QWidget* BookSettingsDialog::buildCalendarTab() {
    auto* calendar = new QWidget(tabs);
    firstWeekdayBox = makeListBox(QStringLiteral("週の開始曜日"), QStringLiteral("firstWeekdayBox"), calendar,
                                  {QStringLiteral("日曜日"), QStringLiteral("月曜日")});
    monthNamesBox = makeListBox(QStringLiteral("月の名称"), QStringLiteral("monthNamesBox"), calendar,
                                {QStringLiteral("表示しない"), QStringLiteral("旧暦名称"),
                                 QStringLiteral("旧暦名称(かな)"), QStringLiteral("英名"),
                                 QStringLiteral("英名(省略形)")});
    sixMonthFirstBox = makeListBox(QStringLiteral("一年の開始月"), QStringLiteral("sixMonthFirstBox"),
                                   calendar, monthItems());
    halfYearBox = makeListBox(
        QStringLiteral("半期の表記法"), QStringLiteral("halfYearBox"), calendar,
        {QStringLiteral("上期、下期"), QStringLiteral("前期、後期"), QStringLiteral("前半、後半")});
    sameAsYearCheck = makeCheck(QStringLiteral("集計期間の開始月と同じにする"),
                                QStringLiteral("sameAsYearCheck"), calendar);
    eraCheck = makeCheck(QStringLiteral("元号を表示"), QStringLiteral("eraCheck"), calendar);
    monthMemoCheck = makeCheck(QStringLiteral("月メモを印刷"), QStringLiteral("monthMemoCheck"), calendar);
    diaryIconCheck =
        makeCheck(QStringLiteral("日記アイコンを表示しない"), QStringLiteral("diaryIconCheck"), calendar);
    // Only Monday to Friday are offered. holidayChecks[i] matches bit i of weeklyHolidays, with
    // Monday as bit 0.
    const QString weekdays[5] = {QStringLiteral("月"), QStringLiteral("火"), QStringLiteral("水"),
                                 QStringLiteral("木"), QStringLiteral("金")};
    auto* holidayRow = new QHBoxLayout;
    holidayRow->addWidget(new QLabel(QStringLiteral("私の休日(土日以外の場合)"), calendar));
    for (int i = 0; i < 5; ++i) {
        holidayChecks[size_t(i)] = makeCheck(weekdays[i], QStringLiteral("holidayCheck%1").arg(i), calendar);
        holidayChecks[size_t(i)]->setAccessibleName(QStringLiteral("私の休日 ") + weekdays[i]);
        holidayRow->addWidget(holidayChecks[size_t(i)]);
    }
    holidayRow->addStretch();
    colourGrid = new QTableWidget(1, kCalendarColumnCount, calendar);
    colourGrid->setObjectName(QStringLiteral("colourGrid"));
    colourGrid->setAccessibleName(QStringLiteral("カレンダーの色"));
    colourGrid->setHorizontalHeaderLabels(QStringList(std::begin(kColumnNames), std::end(kColumnNames)));
    colourGrid->verticalHeader()->hide();
    // Whole columns are selected, because each column is one kind of calendar day with its own
    // pair of colours.
    colourGrid->setSelectionBehavior(QAbstractItemView::SelectColumns);
    colourGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    colourGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    colourGrid->setTabKeyNavigation(false);
    colourGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    colourGrid->setFixedHeight(colourGrid->horizontalHeader()->sizeHint().height() + 34);
    backgroundButton = makeButton(QStringLiteral("背景色"), QStringLiteral("backgroundButton"), calendar);
    textColourButton = makeButton(QStringLiteral("文字色"), QStringLiteral("textColourButton"), calendar);
    calendarResetButton = makeButton(QStringLiteral("祝日、年中行事を初期状態に戻す"),
                                     QStringLiteral("calendarResetButton"), calendar);
    auto* calendarForm = new QFormLayout;
    addLabelled(calendarForm, QStringLiteral("週の開始曜日"), firstWeekdayBox);
    addLabelled(calendarForm, QStringLiteral("月の名称"), monthNamesBox);
    addLabelled(calendarForm, QStringLiteral("半期の表記法"), halfYearBox);
    auto* sixRow = new QHBoxLayout;
    sixRow->addWidget(sixMonthFirstBox);
    sixRow->addWidget(sameAsYearCheck);
    auto* sixLabel = new QLabel(QStringLiteral("一年の開始月"), calendar);
    sixLabel->setBuddy(sixMonthFirstBox);
    calendarForm->addRow(sixLabel, sixRow);
    auto* colourButtons = new QHBoxLayout;
    colourButtons->addStretch();
    colourButtons->addWidget(backgroundButton);
    colourButtons->addWidget(textColourButton);
    auto* calendarLayout = new QVBoxLayout(calendar);
    calendarLayout->addLayout(calendarForm);
    for (QCheckBox* c : {eraCheck, monthMemoCheck, diaryIconCheck})
        calendarLayout->addWidget(c);
    calendarLayout->addLayout(holidayRow);
    calendarLayout->addWidget(colourGrid);
    calendarLayout->addLayout(colourButtons);
    calendarLayout->addWidget(calendarResetButton, 0, Qt::AlignLeft);
    calendarLayout->addStretch();
    return calendar;
}

// Where the menu bar stands and the two household indicators.
QWidget* BookSettingsDialog::buildMenuBarTab() {
    auto* menu = new QWidget(tabs);
    menuTopButton = new QRadioButton(QStringLiteral("メニューバーを上に表示"), menu);
    menuTopButton->setObjectName(QStringLiteral("menuTopButton"));
    menuTopButton->setAccessibleName(menuTopButton->text());
    menuBottomButton = new QRadioButton(QStringLiteral("メニューバーを下に表示"), menu);
    menuBottomButton->setObjectName(QStringLiteral("menuBottomButton"));
    menuBottomButton->setAccessibleName(menuBottomButton->text());
    indicatorsCheck =
        makeCheck(QStringLiteral("家計インジケーターを表示"), QStringLiteral("indicatorsCheck"), menu);
    auto* menuLayout = new QVBoxLayout(menu);
    menuLayout->addWidget(menuTopButton);
    menuLayout->addWidget(menuBottomButton);
    menuLayout->addSpacing(12);
    menuLayout->addWidget(indicatorsCheck);
    // indicatorAccounts_ is filled here, before load. Index k of each indicator's account box is
    // indicatorAccounts_[k], which load and storeIndicators both rely on.
    indicatorAccounts_ = book_.accountsInUse();
    QStringList accountNames;
    for (RecordTag* account : indicatorAccounts_)
        accountNames << toQString(book_.accountNameOf(account->slot));
    auto* indicatorGrid = new QGridLayout;
    for (int i = 0; i < 2; ++i) {
        IndicatorControls& c = indicatorControls[size_t(i)];
        const QString n = QString::number(i + 1);
        c.enabledCheck =
            makeCheck(QStringLiteral("インジケーター") + n, QStringLiteral("indicatorCheck") + n, menu);
        c.dataBox = makeListBox(QStringLiteral("インジケーター") + n + QStringLiteral(" 集計データ"),
                                QStringLiteral("indicatorDataBox") + n, menu,
                                {QStringLiteral("月支出"), QStringLiteral("貯蓄額"), QStringLiteral("月収入"),
                                 QStringLiteral("特定の口座")});
        c.accountBox = makeListBox(QStringLiteral("インジケーター") + n + QStringLiteral(" 口座"),
                                   QStringLiteral("indicatorAccountBox") + n, menu, accountNames);
        c.asOfBox = makeListBox(QStringLiteral("インジケーター") + n + QStringLiteral(" 集計日"),
                                QStringLiteral("indicatorAsOfBox") + n, menu,
                                {QStringLiteral("表示日現在における集計額を表示"),
                                 QStringLiteral("月末(締め日)における集計額を表示")});
        c.targetEdit = new QLineEdit(menu);
        c.targetEdit->setObjectName(QStringLiteral("indicatorTargetEdit") + n);
        c.targetEdit->setAccessibleName(QStringLiteral("インジケーター") + n + QStringLiteral(" 目標金額"));
        c.targetEdit->setAlignment(Qt::AlignRight);
        auto* targetLabel = new QLabel(QStringLiteral("目標金額"), menu);
        targetLabel->setBuddy(c.targetEdit);
        // Each indicator takes two grid rows: rows 0 and 1 for the first indicator, rows 2 and 3
        // for the second.
        const int row = i * 2;
        indicatorGrid->addWidget(c.enabledCheck, row, 0);
        indicatorGrid->addWidget(c.dataBox, row, 1);
        indicatorGrid->addWidget(c.accountBox, row, 2);
        indicatorGrid->addWidget(targetLabel, row + 1, 0, Qt::AlignRight);
        indicatorGrid->addWidget(c.targetEdit, row + 1, 1);
        indicatorGrid->addWidget(c.asOfBox, row + 1, 2);
        // Toggling an indicator or changing its data kind runs enableIndicators again, since the
        // account box depends on both.
        connect(c.enabledCheck, &QCheckBox::toggled, this, &BookSettingsDialog::enableIndicators);
        connect(c.dataBox, &QComboBox::currentIndexChanged, this, &BookSettingsDialog::enableIndicators);
    }
    connect(indicatorsCheck, &QCheckBox::toggled, this, &BookSettingsDialog::enableIndicators);
    menuLayout->addLayout(indicatorGrid);
    menuLayout->addStretch();
    return menu;
}

// The title and address lists of the shopping mail.
QWidget* BookSettingsDialog::buildShoppingTab() {
    auto* shopping = new QWidget(tabs);
    auto* mailTabs = new QTabWidget(shopping);
    mailTabs->setObjectName(QStringLiteral("mailTabs"));
    mailTabs->setAccessibleName(QStringLiteral("買い物リスト"));
    mailTabs->tabBar()->setAccessibleName(mailTabs->accessibleName());
    // The prefixes form object names such as titleTable or addressNewButton. Throughout, list 0
    // holds titles and list 1 holds addresses.
    const QString mailNames[2] = {QStringLiteral("title"), QStringLiteral("address")};
    const QString mailCaptions[2] = {QStringLiteral("タイトルリストの編集"),
                                     QStringLiteral("宛先メールアドレスの編集")};
    for (int list = 0; list < 2; ++list) {
        MailListControls& c = mailLists[size_t(list)];
        auto* page = new QWidget(mailTabs);
        c.table = new QTableWidget(0, 2, page);
        c.table->setObjectName(mailNames[list] + QStringLiteral("Table"));
        c.table->setAccessibleName(mailCaptions[list]);
        c.table->setHorizontalHeaderLabels({QStringLiteral(" 番号 "), QStringLiteral(" 内容 ")});
        c.table->verticalHeader()->hide();
        c.table->setSelectionBehavior(QAbstractItemView::SelectRows);
        c.table->setSelectionMode(QAbstractItemView::SingleSelection);
        // Only the content column can be edited, because fillMailList gives the number items flags
        // without the editable one.
        c.table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
        c.table->setTabKeyNavigation(false);
        c.table->setColumnWidth(0, 50);
        c.table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
        c.editButton =
            makeButton(QStringLiteral("内容の編集"), mailNames[list] + QStringLiteral("EditButton"), page);
        c.newButton =
            makeButton(QStringLiteral("新規作成"), mailNames[list] + QStringLiteral("NewButton"), page);
        c.deleteButton =
            makeButton(QStringLiteral("削除"), mailNames[list] + QStringLiteral("DeleteButton"), page);
        c.upButton = makeButton(QStringLiteral("選択した項目を一つ上へ"),
                                mailNames[list] + QStringLiteral("UpButton"), page);
        c.downButton = makeButton(QStringLiteral("選択した項目を一つ下へ"),
                                  mailNames[list] + QStringLiteral("DownButton"), page);
        auto* side = new QVBoxLayout;
        for (QPushButton* b : {c.editButton, c.newButton, c.deleteButton, c.upButton, c.downButton})
            side->addWidget(b);
        side->addStretch();
        auto* row = new QHBoxLayout(page);
        row->addWidget(c.table, 1);
        row->addLayout(side);
        mailTabs->addTab(page, mailCaptions[list]);
        // Each list's handlers capture its index, so one set of methods serves both lists.
        connect(c.table, &QTableWidget::itemChanged, this,
                [this, list](QTableWidgetItem* item) { mailTextEdited(list, item); });
        connect(c.editButton, &QPushButton::clicked, this, [this, list] {
            QTableWidget* table = mailLists[size_t(list)].table;
            // Starts an in-place edit of the current row's content; when it is committed,
            // itemChanged reaches mailTextEdited.
            if (QTableWidgetItem* item = table->item(table->currentRow(), 1)) table->editItem(item);
        });
        connect(c.newButton, &QPushButton::clicked, this, [this, list] { newMailText(list); });
        connect(c.deleteButton, &QPushButton::clicked, this, [this, list] { deleteMailText(list); });
        connect(c.upButton, &QPushButton::clicked, this, [this, list] { moveMailText(list, true); });
        connect(c.downButton, &QPushButton::clicked, this, [this, list] { moveMailText(list, false); });
    }
    auto* shoppingLayout = new QVBoxLayout(shopping);
    shoppingLayout->addWidget(mailTabs);
    return shopping;
}

// Reads both settings blocks of the book into loaded_ and copies each field into its control.
// Combo boxes hold 0-based indices, so month numbers are set minus one.
void BookSettingsDialog::load() {
    loaded_ = readBookOptions(book_.settings(), book_.displaySettings());
    const BookOptions& o = loaded_;
    closingDayBox->setCurrentIndex(o.closingDay);
    firstMonthBox->setCurrentIndex(o.firstMonth - 1);
    inputStyleBox->setCurrentIndex(o.inputStyle);
    // The start page is found by searching kStartPages; a value not in it leaves the box where it
    // was.
    for (int i = 0; i < 4; ++i)
        if (kStartPages[i] == o.startPage) startPageBox->setCurrentIndex(i);
    schemeBox->setCurrentIndex(o.colourScheme);
    shoppingModeBox->setCurrentIndex(o.shoppingMode);
    confirmCloseCheck->setChecked(o.confirmClose);
    // Two checks are worded as the opposite of their option, so they are loaded negated here and
    // negated back in options().
    hideHintsCheck->setChecked(!o.showHints);
    calculatorCheck->setChecked(o.calculatorOn);
    enterBooksCheck->setChecked(o.enterBooks);
    stillChartsCheck->setChecked(!o.chartsAnimated);
    doubleClickCheck->setChecked(o.doubleClickOpens);
    unitPriceCheck->setChecked(o.lastUnitPrice);
    firstWeekdayBox->setCurrentIndex(o.weekStartsMonday ? 1 : 0);
    monthNamesBox->setCurrentIndex(o.monthNames);
    sixMonthFirstBox->setCurrentIndex(o.sixMonthFirstMonth - 1);
    halfYearBox->setCurrentIndex(o.halfYearNames);
    sameAsYearCheck->setChecked(o.sixMonthFromYear);
    sixMonthFirstBox->setEnabled(!o.sixMonthFromYear);
    eraCheck->setChecked(o.showEra);
    monthMemoCheck->setChecked(o.printMonthMemo);
    diaryIconCheck->setChecked(o.diaryIconHidden);
    for (int i = 0; i < 5; ++i)
        holidayChecks[size_t(i)]->setChecked((o.weeklyHolidays >> i) & 1);
    colours_ = o.colours;
    paintColours();
    // Custom colours go into QColorDialog's application-wide custom slots, where pickColour's
    // chooser shows them and options() reads them back.
    for (int k = 0; k < DisplaySettingsBlock::kCustomCount; ++k)
        QColorDialog::setCustomColor(k, fromBookColour(o.customColours[size_t(k)]));
    (o.menuBarAtBottom ? menuBottomButton : menuTopButton)->setChecked(true);
    indicatorsCheck->setChecked(o.indicatorsShown);
    for (int i = 0; i < 2; ++i) {
        IndicatorControls& c = indicatorControls[size_t(i)];
        IndicatorSetting setting;
        setting.number = i;
        // Without a book record for this indicator, the IndicatorSetting defaults are used with
        // only its number set.
        if (RecordTag* record = book_.indicator(i); record && book_.record(record))
            setting = readIndicator(book_.record(record));
        c.enabledCheck->setChecked(setting.enabled);
        const IndicatorData data = indicatorData(setting);
        c.dataBox->setCurrentIndex(int(data));
        // The account box starts empty. It is set only when the data kind is Account and an
        // account's value equals the stored goods, so an account no longer in use leaves it empty.
        c.accountBox->setCurrentIndex(-1);
        for (size_t k = 0; k < indicatorAccounts_.size(); ++k)
            if (data == IndicatorData::Account && indicatorAccounts_[k]->value == setting.goods)
                c.accountBox->setCurrentIndex(int(k));
        c.asOfBox->setCurrentIndex(setting.asOfShownDay ? 0 : 1);
        // The target is shown with no decimals, rounded: 1234.6 shows as 1235.
        c.targetEdit->setText(QString::number(setting.target, 'f', 0));
    }
    // Called directly, because toggled and currentIndexChanged fire only on actual changes, and
    // loading may make none.
    enableIndicators();
    // Making column 0 current emits currentCellChanged, so columnChosen sets the background button
    // for that column.
    colourGrid->setCurrentCell(0, 0);
    for (int list = 0; list < 2; ++list) {
        // mailRecords_ holds each list's records in display order; that order is what accept
        // writes back.
        mailRecords_[size_t(list)] = mailList(book_, list == 0 ? kKindMailTitle : kKindMailAddress);
        fillMailList(list, 0);
    }
}

namespace {
// A mail title or address longer than its record holds is refused rather than cut.
constexpr char16_t kMailTextTooLong[] = u"25文字以内で入力してください。";
} // namespace

// Rebuilds a list's table from mailRecords_. fillingMail_ is set meanwhile, so the items it adds
// are not taken as user edits.
void BookSettingsDialog::fillMailList(int list, int selectRow) {
    QTableWidget* table = mailLists[size_t(list)].table;
    const std::vector<RecordTag*>& records = mailRecords_[size_t(list)];
    fillingMail_ = true;
    table->setRowCount(int(records.size()));
    for (int row = 0; row < int(records.size()); ++row) {
        auto* number = new QTableWidgetItem(QString::number(row + 1));
        number->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        number->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table->setItem(row, 0, number);
        table->setItem(row, 1, new QTableWidgetItem(toQString(mailText(book_, records[size_t(row)]))));
    }
    fillingMail_ = false;
    // Clamped selection: after the last of three rows is deleted, a request for row 2 selects row
    // 1.
    if (!records.empty()) table->selectRow(std::clamp(selectRow, 0, int(records.size()) - 1));
}

void BookSettingsDialog::mailTextEdited(int list, QTableWidgetItem* item) {
    // Only user edits of the content column pass.
    if (fillingMail_ || item->column() != 1) return;
    const std::vector<RecordTag*>& records = mailRecords_[size_t(list)];
    const int row = item->row();
    if (row < 0 || size_t(row) >= records.size()) return;
    // Stored at once; an empty text is not stored and the old one comes back, and so does the old
    // one when the new one is longer than a record holds.
    const MString text = toMString(item->text().trimmed());
    // Length is counted in MString units after trimming, and compared with kMailTextUnits.
    if (text.length() > kMailTextUnits)
        MsgBox(kMailTextTooLong);
    else
        changeMailText(book_, records[size_t(row)], text.view());
    // Refilling rereads every text from the book, so the cell shows what the book now holds.
    fillMailList(list, row);
}

void BookSettingsDialog::newMailText(int list) {
    // An empty optional means the input was cancelled; an empty text is ignored in the same way.
    const std::optional<MString> text =
        LineInput(MString(u"新規作成"), lineInputNote(int(kMailTextUnits), {}),
                  MString(list == 0 ? u"新しいタイトル" : u"新しいアドレス"), int(kMailTextUnits));
    if (!text || text->empty()) return;
    if (text->length() > kMailTextUnits) {
        MsgBox(kMailTextTooLong);
        return;
    }
    // The record is appended and selected as the last row only when addMailText returns one.
    if (RecordTag* made = addMailText(book_, list == 0 ? kKindMailTitle : kKindMailAddress, text->view())) {
        mailRecords_[size_t(list)].push_back(made);
        fillMailList(list, int(mailRecords_[size_t(list)].size()) - 1);
    }
}

void BookSettingsDialog::deleteMailText(int list) {
    std::vector<RecordTag*>& records = mailRecords_[size_t(list)];
    const int row = mailLists[size_t(list)].table->currentRow();
    if (row < 0 || size_t(row) >= records.size()) return;
    // Deleted from the book at once, then from mailRecords_, so that its positions keep matching
    // the table rows. Refilling at the same row selects the new last row when the last one was
    // deleted.
    tavimo::deleteMailText(book_, records[size_t(row)]);
    records.erase(records.begin() + row);
    fillMailList(list, row);
}

void BookSettingsDialog::moveMailText(int list, bool up) {
    std::vector<RecordTag*>& records = mailRecords_[size_t(list)];
    const int row = mailLists[size_t(list)].table->currentRow();
    const int other = up ? row - 1 : row + 1;
    if (row < 0 || other < 0 || size_t(row) >= records.size() || size_t(other) >= records.size()) return;
    // Only the in-memory order changes here; storeMailOrder writes it in accept, so Cancel leaves
    // the book's order as it was.
    std::swap(records[size_t(row)], records[size_t(other)]);
    fillMailList(list, other);
}

// Nothing of an indicator is enabled while indicatorsCheck is off. Its fields are enabled only
// while its own check is on, and its account box only when its data kind is also Account.
void BookSettingsDialog::enableIndicators() {
    const bool shown = indicatorsCheck->isChecked();
    for (IndicatorControls& c : indicatorControls) {
        c.enabledCheck->setEnabled(shown);
        const bool on = shown && c.enabledCheck->isChecked();
        for (QWidget* w : std::initializer_list<QWidget*>{c.targetEdit, c.dataBox, c.asOfBox})
            w->setEnabled(on);
        c.accountBox->setEnabled(on && c.dataBox->currentIndex() == int(IndicatorData::Account));
    }
}

void BookSettingsDialog::storeIndicators() {
    for (int i = 0; i < 2; ++i) {
        IndicatorControls& c = indicatorControls[size_t(i)];
        IndicatorSetting setting;
        setting.number = i;
        setting.enabled = c.enabledCheck->isChecked();
        setting.asOfShownDay = c.asOfBox->currentIndex() == 0;
        const int account = c.accountBox->currentIndex();
        // No choice (-1) counts as data kind 0.
        const auto data = IndicatorData(std::max(0, c.dataBox->currentIndex()));
        // The goods value is 0 when no valid account is chosen.
        setIndicatorData(setting, data,
                         account >= 0 && size_t(account) < indicatorAccounts_.size()
                             ? indicatorAccounts_[size_t(account)]->value
                             : 0);
        bool number = false;
        setting.target = QString::fromStdU16String(asciiNumberText(toMString(c.targetEdit->text()).view()))
                             .trimmed()
                             .toDouble(&number);
        if (!number) {
            MsgBox(u"家計インジケーター、目標設定額\n金額または数量に数値変換できない文字が含まれているか、空"
                   u"欄になっています。"
                   u"\n\n全角の数字や全角スペース文字が含まれていませんか？\nまた、\"，\"(コンマ)や\"\\\"("
                   u"円記号)なども数値に変換"
                   u"できません。");
            setting.target = 0;
        }
        // Each indicator is stored in turn, inside the loop.
        book_.storeIndicator(setting);
    }
}

// Replaces every grid cell with a new item coloured from colours_, so it runs after each change to
// them.
void BookSettingsDialog::paintColours() {
    for (int c = 0; c < kCalendarColumnCount; ++c) {
        auto* item = new QTableWidgetItem(kColumnNames[c]);
        item->setTextAlignment(Qt::AlignCenter);
        item->setBackground(fromBookColour(colours_[size_t(c)].background));
        item->setForeground(fromBookColour(colours_[size_t(c)].text));
        colourGrid->setItem(0, c, item);
    }
}

// The event column offers no background colour, and pickColour refuses it as well.
void BookSettingsDialog::columnChosen(int column) {
    backgroundButton->setEnabled(column != kEventColumn);
}

void BookSettingsDialog::pickColour(bool background) {
    const int column = colourGrid->currentColumn();
    if (column < 0 || column >= kCalendarColumnCount || (background && column == kEventColumn)) return;
    ColourPair& pair = colours_[size_t(column)];
    // word refers into colours_, so the chosen colour is written there and then shown by
    // paintColours; the book gets it only through options() in accept.
    uint32_t& word = background ? pair.background : pair.text;
    PlacedDialog<QColorDialog> chooser(fromBookColour(word), this);
    if (chooser.exec() != QDialog::Accepted) return;
    word = toBookColour(chooser.selectedColor());
    paintColours();
    // The chosen column is made current again after the cells are replaced.
    colourGrid->setCurrentCell(0, column);
}

BookOptions BookSettingsDialog::options() const {
    BookOptions o = loaded_;
    // The closing day and first month only when a list entry is chosen.
    if (closingDayBox->currentIndex() >= 0) o.closingDay = closingDayBox->currentIndex();
    if (firstMonthBox->currentIndex() >= 0) o.firstMonth = firstMonthBox->currentIndex() + 1;
    o.inputStyle = inputStyleBox->currentIndex();
    // No choice maps to the first start page.
    o.startPage = kStartPages[std::max(0, startPageBox->currentIndex())];
    o.colourScheme = schemeBox->currentIndex();
    o.shoppingMode = shoppingModeBox->currentIndex();
    o.confirmClose = confirmCloseCheck->isChecked();
    o.showHints = !hideHintsCheck->isChecked();
    o.calculatorOn = calculatorCheck->isChecked();
    o.enterBooks = enterBooksCheck->isChecked();
    o.chartsAnimated = !stillChartsCheck->isChecked();
    o.doubleClickOpens = doubleClickCheck->isChecked();
    o.lastUnitPrice = unitPriceCheck->isChecked();
    o.weekStartsMonday = firstWeekdayBox->currentIndex() == 1;
    o.monthNames = monthNamesBox->currentIndex();
    // While sameAsYearCheck is on, this box holds the first month's index, so the two months
    // stored stay equal.
    o.sixMonthFirstMonth = sixMonthFirstBox->currentIndex() + 1;
    o.halfYearNames = halfYearBox->currentIndex();
    o.sixMonthFromYear = sameAsYearCheck->isChecked();
    o.showEra = eraCheck->isChecked();
    o.printMonthMemo = monthMemoCheck->isChecked();
    o.diaryIconHidden = diaryIconCheck->isChecked();
    // Rebuilt from zero: with Monday and Wednesday checked, bits 0 and 2 give 5.
    o.weeklyHolidays = 0;
    for (int i = 0; i < 5; ++i)
        if (holidayChecks[size_t(i)]->isChecked()) o.weeklyHolidays |= uint8_t(1 << i);
    o.colours = colours_;
    // Read back from QColorDialog's slots, including any custom colours added in pickColour's
    // chooser.
    for (int k = 0; k < DisplaySettingsBlock::kCustomCount; ++k)
        o.customColours[size_t(k)] = toBookColour(QColorDialog::customColor(k));
    o.menuBarAtBottom = menuBottomButton->isChecked();
    o.indicatorsShown = indicatorsCheck->isChecked();
    return o;
}

// Writes the mail order, then the indicators, then the options; none of these is written on
// Cancel.
void BookSettingsDialog::accept() {
    for (const std::vector<RecordTag*>& records : mailRecords_)
        storeMailOrder(book_, records);
    storeIndicators();
    storeBookOptions(book_, options());
    QDialog::accept();
}

void BookSettingsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Placement is done only for shows the program asks for, not for spontaneous ones.
    if (!event->spontaneous()) placeDialog(this);
}

} // namespace tavimo
