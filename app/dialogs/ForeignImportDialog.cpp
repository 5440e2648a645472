/*
 * Imports lines from another household book's CSV or QIF file into the ledger. A file is chosen or
 * reopened; for CSV the headings of its first row fill the column choices and a saved or shown
 * import profile maps them. readLines then reads the file with that mapping and the chosen
 * encoding into lines_, prepareForeignLines works them against the book with the chosen default
 * account, and fillLines redraws the table from lines_. Ticks, goods changes and confirmed matches
 * alter lines_ or the book and redraw; book writes the selected lines with a progress window and
 * commits. Any change to the mapping, type, encoding or default account re-reads the file and
 * replaces lines_, and booked_ decides whether closing accepts or rejects.
 */
#include "app/dialogs/ForeignImportDialog.h"

#include "app/dialogs/EncodingChoice.h"
#include "app/dialogs/GoodsPickerDialog.h"
#include "app/dialogs/LineInputDialog.h"
#include "app/shell/DialogPlacement.h"
#include "app/shell/Prompts.h"
#include "app/shell/QtText.h"
#include "foundation/DateFormat.h"
#include "foundation/MsgBox.h"
#include "foundation/NumberPattern.h"
#include "foundation/TextHelpers.h"
#include "ledger/EntryFields.h"
#include "ledger/Ledger.h"
#include "statements/ForeignBooking.h"
#include "statements/ForeignReaders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tavimo {

namespace {

// Passed to formatNumber for the amounts of the out and in columns.
constexpr char16_t kAmountPattern[] = u"#,### ";
// Shown in the goods column of lines that are read but never booked.
constexpr char16_t kNotImported[] = u"(このデータは取込みません)";
// The close button reads this caption until something is booked or a match confirmed, and
// kCloseCaption after.
const QString kCancelCaption = QStringLiteral("キャンセル");
const QString kCloseCaption = QStringLiteral("閉じる");
// First entry of every column choice, at index 0; shownProfile reads index 0 as no column.
const QString kNoColumn = QStringLiteral("(なし)");
// Below this many lines the booking is over before a progress window would be read.
constexpr int kProgressFrom = 200;

// The labels of the column choices, in the order of ProfileColumn. "の列" keeps a choice's name
// apart from the heading it shows, which is often the same word.
constexpr const char16_t* kColumnLabels[kProfileColumnCount] = {
    u"日付の列",   u"金額(符号付き)の列", u"入金の列", u"出金の列", u"内容の列",     u"大項目の列",
    u"中項目の列", u"口座の列",           u"メモの列", u"振替の列", u"計算対象の列", u"IDの列",
};

// autoDefault off keeps Enter from pressing whichever button last had focus.
QPushButton* makeButton(const QString& caption, const char* name, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAccessibleName(caption);
    button->setAutoDefault(false);
    return button;
}

// The label is tied to the box as its buddy and gives it its accessible name; it comes back
// through labelWidget so the caller can lay it out.
QComboBox* makeChoice(const QString& label, const char* name, QWidget* parent, QLabel*& labelWidget) {
    labelWidget = new QLabel(label, parent);
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setAccessibleName(label);
    labelWidget->setBuddy(box);
    return box;
}

// Read-only and not user-checkable, so the select column's tick changes only through toggleLine.
QTableWidgetItem* cell(const QString& text, bool right = false) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (right) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// The magnitude is passed in; the column a value sits in tells its sign.
QString amountText(int32_t amount) {
    return toQString(formatNumber(amount, kAmountPattern));
}

} // namespace

ForeignImportDialog::ForeignImportDialog(Ledger& book, const MString& profilesPath, QWidget* parent)
    : QDialog(parent), book_(book), profilesPath_(profilesPath) {
    setObjectName(QStringLiteral("ForeignImportDialog"));
    setWindowTitle(QStringLiteral("他の家計簿からの取込"));

    QLabel* accountLabel = nullptr;
    accountBox = makeChoice(QStringLiteral("口座の指定がないデータの口座"), "accountBox", this, accountLabel);
    QLabel* typeLabel = nullptr;
    fileTypeBox = makeChoice(QStringLiteral("ファイル形式"), "fileTypeBox", this, typeLabel);
    fileTypeBox->addItems({QStringLiteral("CSV"), QStringLiteral("QIF")});
    QLabel* encodingLabel = nullptr;
    encodingBox = makeEncodingChoice("encodingBox", this, encodingLabel);
    openButton = makeButton(QStringLiteral("ファイルを開く"), "openButton", this);

    QLabel* profileLabel = nullptr;
    profileBox = makeChoice(QStringLiteral("取込設定"), "profileBox", this, profileLabel);
    profileBox->setMinimumContentsLength(14);
    saveProfileButton = makeButton(QStringLiteral("取込設定を保存"), "saveProfileButton", this);

    auto* mapping = new QGroupBox(QStringLiteral("列の対応"), this);
    mapping->setObjectName(QStringLiteral("mappingGroup"));
    auto* grid = new QGridLayout(mapping);
    static constexpr const char* kBoxNames[kProfileColumnCount] = {
        "dateColumnBox",        "amountColumnBox",   "inColumnBox",          "outColumnBox",
        "descriptionColumnBox", "categoryColumnBox", "subCategoryColumnBox", "accountColumnBox",
        "memoColumnBox",        "transferColumnBox", "countedColumnBox",     "idColumnBox"};
    // Four choices per grid row, each a label and a box: choice 5 (大項目の列) goes to row 1, label in
    // column 2 and box in column 3. The twelve choices fill rows 0 to 2, so the check below takes
    // row 3 across all eight columns.
    for (int c = 0; c < kProfileColumnCount; ++c) {
        QLabel* label = nullptr;
        columnBoxes[size_t(c)] =
            makeChoice(QString::fromUtf16(kColumnLabels[c]), kBoxNames[c], mapping, label);
        columnBoxes[size_t(c)]->setMinimumContentsLength(8);
        grid->addWidget(label, c / 4, (c % 4) * 2);
        grid->addWidget(columnBoxes[size_t(c)], c / 4, (c % 4) * 2 + 1);
    }
    positiveSpendingCheck = new QCheckBox(QStringLiteral("支出を正の金額で表すファイル"), mapping);
    positiveSpendingCheck->setObjectName(QStringLiteral("positiveSpendingCheck"));
    positiveSpendingCheck->setAccessibleName(positiveSpendingCheck->text());
    grid->addWidget(positiveSpendingCheck, 3, 0, 1, 8);

    fileLabel = new QLabel(this);
    fileLabel->setObjectName(QStringLiteral("fileLabel"));
    fileLabel->setTextFormat(Qt::PlainText);

    lineTable = new QTableWidget(0, ColumnCount, this);
    lineTable->setObjectName(QStringLiteral("lineTable"));
    lineTable->setAccessibleName(QStringLiteral("取り込むデータ"));
    lineTable->setHorizontalHeaderLabels(
        {QStringLiteral("番号"), QStringLiteral("選択"), QStringLiteral("日付"),
         QStringLiteral("記帳する品名"), QStringLiteral("内容・摘要"), QStringLiteral("出金額"),
         QStringLiteral("入金額"), QStringLiteral("口座"), QStringLiteral("適用")});
    lineTable->verticalHeader()->hide();
    lineTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    lineTable->setSelectionMode(QAbstractItemView::SingleSelection);
    lineTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lineTable->setTabKeyNavigation(false);
    // Only the description column stretches; the others keep the widths set below.
    lineTable->horizontalHeader()->setSectionResizeMode(DescriptionColumn, QHeaderView::Stretch);
    lineTable->setColumnWidth(NumberColumn, 44);
    lineTable->setColumnWidth(SelectColumn, 44);
    // Narrow number columns leave the description, which stretches, room to be read.
    lineTable->setColumnWidth(DateColumn, 90);
    lineTable->setColumnWidth(GoodsColumn, 140);
    lineTable->setColumnWidth(OutColumn, 80);
    lineTable->setColumnWidth(InColumn, 80);
    lineTable->setColumnWidth(AccountColumn, 120);
    lineTable->setColumnWidth(StateColumn, 170);
    lineTable->setMinimumSize(1000, 280);
    // The space bar ticks the line, as a click on its selection cell does.
    lineTable->installEventFilter(this);

    changeGoodsButton = makeButton(QStringLiteral("記帳する品名(費目)を変更"), "changeGoodsButton", this);
    confirmMatchButton = makeButton(QStringLiteral("入力済みとして確定"), "confirmMatchButton", this);
    selectAllButton = makeButton(QStringLiteral("全て選択"), "selectAllButton", this);
    clearAllButton = makeButton(QStringLiteral("全て解除"), "clearAllButton", this);
    bookButton = makeButton(QStringLiteral("家計簿に記帳"), "bookButton", this);
    closeButton = makeButton(kCancelCaption, "closeButton", this);

    auto* top = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(typeLabel), static_cast<QWidget*>(fileTypeBox),
                       static_cast<QWidget*>(encodingLabel), static_cast<QWidget*>(encodingBox),
                       static_cast<QWidget*>(openButton)})
        top->addWidget(w);
    top->addSpacing(16);
    top->addWidget(accountLabel);
    top->addWidget(accountBox);
    top->addStretch();
    auto* profileRow = new QHBoxLayout;
    profileRow->addWidget(profileLabel);
    profileRow->addWidget(profileBox);
    profileRow->addWidget(saveProfileButton);
    profileRow->addStretch();
    auto* actions = new QHBoxLayout;
    for (QPushButton* b : {changeGoodsButton, confirmMatchButton, selectAllButton, clearAllButton})
        actions->addWidget(b);
    actions->addStretch();
    actions->addWidget(bookButton);
    actions->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(profileRow);
    layout->addWidget(mapping);
    layout->addWidget(fileLabel);
    layout->addWidget(lineTable, 1);
    layout->addLayout(actions);

    connect(openButton, &QPushButton::clicked, this, &ForeignImportDialog::chooseFile);
    connect(profileBox, &QComboBox::activated, this, &ForeignImportDialog::profileChosen);
    connect(saveProfileButton, &QPushButton::clicked, this, &ForeignImportDialog::saveShownProfile);
    // activated fires only on a user's choice, not on the programmatic changes made by showProfile
    // or fillColumnChoices, so only the user's choices re-read the file.
    for (QComboBox* box : columnBoxes)
        connect(box, &QComboBox::activated, this, &ForeignImportDialog::readLines);
    // toggled fires on setChecked too, which is why showProfile blocks the check's signals while
    // it shows a profile.
    connect(positiveSpendingCheck, &QCheckBox::toggled, this, &ForeignImportDialog::readLines);
    connect(fileTypeBox, &QComboBox::activated, this, &ForeignImportDialog::readLines);
    // A new encoding reopens the file rather than only re-reading it, since the headings offered
    // for mapping come from the file's first row as well.
    connect(encodingBox, &QComboBox::activated, this, [this] {
        if (!path_.isEmpty()) openFile(path_);
    });
    connect(accountBox, &QComboBox::activated, this, &ForeignImportDialog::readLines);
    connect(lineTable, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == SelectColumn) toggleLine(row);
    });
    connect(changeGoodsButton, &QPushButton::clicked, this, &ForeignImportDialog::changeGoods);
    connect(confirmMatchButton, &QPushButton::clicked, this, &ForeignImportDialog::confirmMatch);
    connect(selectAllButton, &QPushButton::clicked, this, [this] { selectAll(true); });
    connect(clearAllButton, &QPushButton::clicked, this, [this] { selectAll(false); });
    connect(bookButton, &QPushButton::clicked, this, &ForeignImportDialog::book);
    // Closing accepts once anything was booked or a match confirmed, so the caller can tell a
    // changed book from a cancelled dialog.
    connect(closeButton, &QPushButton::clicked, this, [this] { booked_ ? accept() : reject(); });

    // accounts_ and the items of accountBox are kept in the same order; defaultAccount relies on
    // one index being valid in both.
    accounts_ = book_.accountsInUse();
    for (RecordTag* account : accounts_)
        accountBox->addItem(toQString(book_.accountNameOf(account->slot)));
    // Until a file is open every column choice offers only "(なし)", and the first saved profile, if
    // any, is shown with its headings added to the boxes.
    fillColumnChoices({});
    fillProfiles(MString());
    fillLines();
}

void ForeignImportDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    placeDialog(this);
}

bool ForeignImportDialog::eventFilter(QObject* watched, QEvent* event) {
    // Only a space with no modifier ticks the line; with a modifier the key goes on to the table.
    if (watched == lineTable && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        toggleLine(lineTable->currentRow());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

RecordTag* ForeignImportDialog::defaultAccount() const {
    const int index = accountBox->currentIndex();
    // An empty box (-1) or an index past accounts_ gives no default account.
    return index >= 0 && size_t(index) < accounts_.size() ? accounts_[size_t(index)] : nullptr;
}

bool ForeignImportDialog::qifShown() const {
    return fileTypeBox->currentIndex() == QifFile;
}

// ---- profiles and the column mapping ----

void ForeignImportDialog::fillProfiles(const MString& select) {
    // Profiles are reloaded from their file each time, so a just-saved one appears; the box's
    // signals are blocked while it is refilled.
    profiles_ = loadProfiles(profilesPath_);
    const QSignalBlocker quiet(profileBox);
    profileBox->clear();
    int chosen = 0;
    for (size_t i = 0; i < profiles_.size(); ++i) {
        profileBox->addItem(toQString(profiles_[i].name));
        // The profile named select is chosen, else the first; with no profiles the box is left
        // empty and the mapping untouched.
        if (!select.empty() && profiles_[i].name == select) chosen = int(i);
    }
    profileBox->setCurrentIndex(profiles_.empty() ? -1 : chosen);
    if (!profiles_.empty()) showProfile(profiles_[size_t(chosen)]);
}

void ForeignImportDialog::fillColumnChoices(const std::vector<MString>& headings) {
    for (QComboBox* box : columnBoxes) {
        const QSignalBlocker quiet(box);
        box->clear();
        box->addItem(kNoColumn);
        // Empty headings are left out, so a box's index says nothing about the column's position
        // in the file; columns are matched by heading text.
        for (const MString& heading : headings)
            if (!heading.empty()) box->addItem(toQString(heading));
    }
}

void ForeignImportDialog::showProfile(const ImportProfile& profile) {
    for (int c = 0; c < kProfileColumnCount; ++c) {
        QComboBox* box = columnBoxes[size_t(c)];
        const QSignalBlocker quiet(box);
        const QString heading = toQString(profile.headings[size_t(c)]);
        // An empty heading in the profile selects "(なし)".
        if (heading.isEmpty()) {
            box->setCurrentIndex(0);
            continue;
        }
        // A heading the file lacks still shows, so the reading can say which column is missing.
        int index = box->findText(heading, Qt::MatchExactly);
        if (index < 0) {
            box->addItem(heading);
            index = box->count() - 1;
        }
        box->setCurrentIndex(index);
    }
    const QSignalBlocker quiet(positiveSpendingCheck);
    positiveSpendingCheck->setChecked(!profile.negativeIsSpending);
}

// Builds a profile from the controls: the profile box's text as the name and a heading only for
// boxes past index 0, the rest left as ImportProfile's defaults.
ImportProfile ForeignImportDialog::shownProfile() const {
    ImportProfile profile;
    profile.name = toMString(profileBox->currentText());
    for (int c = 0; c < kProfileColumnCount; ++c) {
        const QComboBox* box = columnBoxes[size_t(c)];
        if (box->currentIndex() > 0) profile.headings[size_t(c)] = toMString(box->currentText());
    }
    // The check asks whether spending is positive; the profile stores the opposite.
    profile.negativeIsSpending = !positiveSpendingCheck->isChecked();
    return profile;
}

void ForeignImportDialog::profileChosen(int index) {
    // The index is checked against profiles_ because the box and the vector are refilled together.
    if (index < 0 || size_t(index) >= profiles_.size()) return;
    showProfile(profiles_[size_t(index)]);
    readLines();
}

void ForeignImportDialog::saveShownProfile() {
    const std::optional<QString> name = LineInputDialog::getText(
        this, QStringLiteral("取込設定の名前を入力してください。"), profileBox->currentText(), 40);
    // A cancelled dialog or a blank name saves nothing; the name is stored trimmed.
    if (!name || name->trimmed().isEmpty()) return;
    ImportProfile profile = shownProfile();
    profile.name = toMString(name->trimmed());
    if (!saveProfile(profilesPath_, profile)) {
        MsgBox(u"取込設定を保存できませんでした。");
        return;
    }
    // The list is reloaded so it holds the saved profile, and that profile is selected by name.
    fillProfiles(profile.name);
}

// ---- reading ----

void ForeignImportDialog::chooseFile() {
    const bool qif = qifShown();
    const QString title = qif ? QStringLiteral("インポートするファイルを開く(QIF形式)")
                              : QStringLiteral("インポートするファイルを開く(CSV形式)");
    const QString filter = qif ? QStringLiteral("QIFファイル(*.qif)|*.qif|全てのファイル(*.*)|*.*")
                               : QStringLiteral("CSVファイル(*.csv)|*.csv|全てのファイル(*.*)|*.*");
    // An empty path means the file dialog was cancelled.
    const QString path = prompts().openFile(this, title, QString(), filter);
    if (!path.isEmpty()) openFile(path);
}

void ForeignImportDialog::openFile(const QString& path) {
    path_ = path;
    const MString file = toMString(path);
    // The extension tells QIF from CSV; other names keep the type chosen.
    const MString extension = pathExtensionUpper(file.view());
    if (extension == u"QIF")
        fileTypeBox->setCurrentIndex(QifFile);
    else if (extension == u"CSV")
        fileTypeBox->setCurrentIndex(CsvFile);
    if (!qifShown()) {
        const std::vector<std::vector<MString>> rows =
            csvPreview(file, 0, nullptr, encodingBox->currentData().toInt());
        const std::vector<MString> headings = rows.empty() ? std::vector<MString>() : rows.front();
        // The shown mapping is taken before fillColumnChoices clears every box; read afterwards it
        // would hold no headings.
        const ImportProfile shown = shownProfile();
        fillColumnChoices(headings);
        // The shown mapping when it fits the file, else the first profile that does.
        int fitting = -1;
        for (size_t i = 0; i < profiles_.size() && fitting < 0; ++i)
            if (profileFits(profiles_[i], headings)) fitting = int(i);
        // The shown mapping stays when it fits the new headings; otherwise the first fitting
        // profile is selected and shown; when none fits, the shown mapping is put back with any
        // heading the file lacks added to its box. Setting the profile box's index emits no
        // activated, so the file is read once, below.
        if (profileFits(shown, headings) || fitting < 0) {
            showProfile(shown);
        } else {
            profileBox->setCurrentIndex(fitting);
            showProfile(profiles_[size_t(fitting)]);
        }
    }
    const QFontMetrics metrics(fileLabel->font());
    fileLabel->setText(QStringLiteral("  取込ファイル: ") +
                       metrics.elidedText(QDir::toNativeSeparators(path), Qt::ElideMiddle, 700));
    readLines();
    lineTable->setFocus();
}

void ForeignImportDialog::readLines() {
    // Nothing is read before a file is open; choices changed before that only change the controls.
    if (path_.isEmpty()) return;
    const MString file = toMString(path_);
    const int encoding = encodingBox->currentData().toInt();
    // QIF ignores the column mapping; CSV is read with the mapping shown at this moment.
    ForeignRead read = qifShown() ? readQif(file, encoding) : readMappedCsv(file, shownProfile(), encoding);
    lines_ = std::move(read.lines);
    if (!read.error.empty()) {
        // On an error the table is emptied before the message, so no lines from an earlier reading
        // remain to be booked.
        lines_.clear();
        fillLines();
        MsgBox(read.error);
        return;
    }
    // The fresh lines are worked against the book, with the account chosen in accountBox as the
    // default.
    prepareForeignLines(book_, lines_, defaultAccount());
    fillLines();
}

void ForeignImportDialog::fillLines() {
    // The current row is kept across the rebuild so that a tick or a goods change leaves the
    // cursor on its line.
    const int current = lineTable->currentRow();
    lineTable->setRowCount(int(lines_.size()));
    const QColor dim = palette().color(QPalette::Disabled, QPalette::Text);
    for (size_t i = 0; i < lines_.size(); ++i) {
        const ForeignLine& line = lines_[i];
        const int row = int(i);
        lineTable->setItem(row, NumberColumn, cell(QString::number(line.lineNumber), true));
        QTableWidgetItem* select = cell(QString());
        select->setCheckState(line.selected ? Qt::Checked : Qt::Unchecked);
        lineTable->setItem(row, SelectColumn, select);
        lineTable->setItem(
            row, DateColumn,
            cell(line.date.day() ? toQString(formatDate(line.date, u"/L")) : toQString(line.dateText)));
        // Lines read but never booked: the other book's uncounted lines, the second half of a
        // transfer and lines without a date or an amount.
        const bool never = line.skip == ForeignSkip::NotCounted || line.skip == ForeignSkip::TransferPair ||
                           line.skip == ForeignSkip::Unreadable;
        QString goods = QString::fromUtf16(kNotImported);
        // Lines already in the book (InBook) are not in this set and still show their goods.
        if (!never) {
            const GoodsNode* node = line.goods ? book_.goods().find(line.goods) : nullptr;
            goods = node ? toQString(node->name()) : QString();
        }
        lineTable->setItem(row, GoodsColumn, cell(goods));
        QString text = toQString(line.description);
        if (!line.categoryKey().empty()) text += QStringLiteral("  [") + toQString(line.categoryKey()) + u']';
        lineTable->setItem(row, DescriptionColumn, cell(text));
        // A negative amount goes to the out column and a positive one to the in column; 0 shows in
        // neither.
        lineTable->setItem(row, OutColumn,
                           cell(line.amount < 0 ? amountText(line.magnitude()) : QString(), true));
        lineTable->setItem(row, InColumn,
                           cell(line.amount > 0 ? amountText(line.magnitude()) : QString(), true));
        QString account = line.account ? toQString(book_.accountNameOf(line.account->slot)) : QString();
        if (line.transferAccount)
            account += QStringLiteral(" → ") + toQString(book_.accountNameOf(line.transferAccount->slot));
        lineTable->setItem(row, AccountColumn, cell(account));
        QString state;
        switch (line.skip) {
        case ForeignSkip::InBook:
            state = QStringLiteral("記帳済");
            break;
        case ForeignSkip::NotCounted:
            state = QStringLiteral("計算対象外");
            break;
        case ForeignSkip::TransferPair:
            state = QStringLiteral("振替の相手側");
            break;
        case ForeignSkip::Unreadable:
            state = QStringLiteral("日付か金額が読めません");
            break;
        case ForeignSkip::None:
            if (!line.account) {
                state = QStringLiteral("口座がありません");
            } else if (line.typedMatch) {
                // The entry it may be, so that the user can tell without leaving the dialog.
                const EntryFields typed = readEntry(book_, line.typedMatch);
                const GoodsNode* node = book_.goods().find(typed.goods);
                state = QStringLiteral("入力済みの可能性（") + toQString(formatDate(typed.date, u"/L")) +
                        u' ' + (node ? toQString(node->name()) : QString()) + u' ' +
                        QString::number(typed.amount) + QStringLiteral("）");
            }
            break;
        }
        lineTable->setItem(row, StateColumn, cell(state));
        // Lines that cannot be booked are drawn in the disabled text colour in every column.
        if (!line.bookable())
            for (int c = 0; c < ColumnCount; ++c)
                lineTable->item(row, c)->setForeground(dim);
    }
    if (!lines_.empty())
        lineTable->setCurrentCell(current >= 0 && current < int(lines_.size()) ? current : 0, GoodsColumn);
    // With no lines every action button is disabled; the close button is not among them.
    const bool any = !lines_.empty();
    for (QPushButton* b :
         {changeGoodsButton, confirmMatchButton, selectAllButton, clearAllButton, bookButton})
        b->setEnabled(any);
}

// ---- selection, goods and matches ----

void ForeignImportDialog::toggleLine(int row) {
    // Only bookable lines can be ticked, and the whole table is redrawn to show it.
    if (row < 0 || size_t(row) >= lines_.size() || !lines_[size_t(row)].bookable()) return;
    lines_[size_t(row)].selected = !lines_[size_t(row)].selected;
    fillLines();
}

void ForeignImportDialog::selectAll(bool on) {
    // Selecting all ticks only the bookable lines; clearing unticks every line.
    for (ForeignLine& line : lines_)
        line.selected = on && line.bookable();
    fillLines();
}

void ForeignImportDialog::changeGoods() {
    const int row = lineTable->currentRow();
    if (row < 0 || size_t(row) >= lines_.size()) return;
    ForeignLine& line = lines_[size_t(row)];
    // Transfer lines and lines that cannot be booked keep their goods.
    if (!line.bookable() || line.transferAccount) return;
    GoodsNode* current = line.goods ? book_.goods().find(line.goods) : nullptr;
    GoodsNode* chosen =
        GoodsPickerDialog::pick(book_, QStringLiteral("記帳する品名(費目)の選択"), current, nullptr, this);
    if (!chosen) return;
    // Remembered for the category, so that every line of it (and the next import) maps alone.
    const MString key = line.categoryKey();
    // When the category is remembered in the book, every bookable non-transfer line of the same
    // category, this one included, gets its goods again from goodsForCategories; with no category,
    // or when remembering fails, only this line takes the chosen goods.
    if (!key.empty() && rememberCategory(book_, line, chosen->id())) {
        for (ForeignLine& other : lines_)
            if (other.bookable() && !other.transferAccount && other.categoryKey() == key)
                other.goods = goodsForCategories(book_, other);
    } else {
        line.goods = chosen->id();
    }
    fillLines();
    lineTable->setCurrentCell(row, GoodsColumn);
}

void ForeignImportDialog::confirmMatch() {
    const int row = lineTable->currentRow();
    if (row < 0 || size_t(row) >= lines_.size()) return;
    ForeignLine& line = lines_[size_t(row)];
    if (!line.typedMatch || !line.bookable()) return;
    // booked_ is set when the confirmation succeeds, and the close button's caption follows it.
    if (confirmTypedMatch(book_, line)) booked_ = true;
    closeButton->setText(booked_ ? kCloseCaption : kCancelCaption);
    closeButton->setAccessibleName(closeButton->text());
    fillLines();
}

// ---- booking ----

void ForeignImportDialog::book() {
    int chosen = 0;
    // Only lines that are ticked, bookable, and have both an account and goods are counted; this
    // is the number the question shows.
    for (const ForeignLine& line : lines_)
        if (line.selected && line.bookable() && line.account && line.goods) ++chosen;
    if (chosen == 0) {
        MsgBox(u"記帳するデータが選択されていません。");
        return;
    }
    const QString label = qifShown() ? QStringLiteral("QIF形式")
                                     : u'「' + profileBox->currentText() + QStringLiteral("」(CSV)");
    if (MsgBox(toMString(
                   label +
                   QStringLiteral("のデータを\n%1件、家計簿に取り込みます。\nよろしいですか？").arg(chosen)),
               MString(), MsgQuestion) != 1)
        return;
    QProgressDialog progress(QStringLiteral("記帳しています..."), QStringLiteral("中止"), 0,
                             int(lines_.size()), this);
    progress.setObjectName(QStringLiteral("bookingProgress"));
    progress.setWindowTitle(QStringLiteral("タビモ家計簿"));
    progress.setWindowModality(Qt::WindowModal);
    // Files of 200 lines or more show the progress window at once; shorter ones only once two
    // seconds have passed.
    progress.setMinimumDuration(lines_.size() >= size_t(kProgressFrom) ? 0 : 2000);
    // The callback moves the bar and returns false once 中止 is pressed, which stops the booking.
    const ForeignBookingResult result = bookForeignLines(book_, lines_, [&progress](size_t done) {
        progress.setValue(int(done));
        return !progress.wasCanceled();
    });
    progress.reset();
    // The book is committed and the close button turns to 閉じる only when at least one line was
    // booked.
    if (result.booked > 0) {
        booked_ = true;
        book_.commit(false);
        closeButton->setText(kCloseCaption);
        closeButton->setAccessibleName(kCloseCaption);
    }
    // The table is redrawn before the count is shown; the count can be 0 after an early stop.
    fillLines();
    MsgBox(toMString(QStringLiteral("%1件のデータを取り込みました。").arg(result.booked)));
}

} // namespace tavimo
