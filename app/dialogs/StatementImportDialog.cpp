/*
 * Reads a bank or e-money statement, lists its lines, and books the chosen lines into an account
 * of the ledger. Three tabbed pages lead to a file: an institution definition (its web address is
 * opened first), a file of a chosen type with an optional CSV definition, or a history written by
 * an outside card reader program. openFile reads the file into lines_, prepares the lines for the
 * target account, and markBooked records in inBook_ which lines the book already has; fillLines
 * redraws the whole table from lines_ and inBook_. Each line's state decides its check box, and
 * book passes the lines to bookStatementLines and links the account to the definition used.
 * sources_ and csvSources_ are rebuilt together by fillSources after any definition is added,
 * changed, moved or removed.
 */
#include "app/dialogs/StatementImportDialog.h"

#include "app/dialogs/ConversionListDialog.h"
#include "app/dialogs/ConversionRuleDialog.h"
#include "app/dialogs/EncodingChoice.h"
#include "app/dialogs/StatementSourceDialog.h"
#include "app/shell/DialogPlacement.h"
#include "app/shell/Prompts.h"
#include "app/shell/QtText.h"
#include "app/widgets/Controls.h"
#include "foundation/DateFormat.h"
#include "foundation/MsgBox.h"
#include "foundation/NumberPattern.h"
#include "foundation/WordReader.h"
#include "ledger/Ledger.h"
#include "statements/ImportRecords.h"
#include "statements/StatementBooking.h"
#include "statements/StatementErrors.h"
#include "statements/StatementSource.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace tavimo {

namespace {

// Used for amounts and balances in the table.
constexpr char16_t kAmountPattern[] = u"#,### ";
// Shown in the goods column in place of a name for every LineNotBookable line.
constexpr char16_t kNotImported[] = u"(このデータは取込みません)";
// closeButton shows this caption until something is booked or a read reports an error, then
// kCloseCaption.
const QString kCancelCaption = QStringLiteral("キャンセル");
const QString kCloseCaption = QStringLiteral("閉じる");

// Without ItemIsUserCheckable, Qt does not toggle a check box on a click by itself; the select
// column changes only through cellClicked.
QTableWidgetItem* cell(const QString& text, bool right = false) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (right) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QString amountText(int32_t amount) {
    return toQString(formatNumber(amount, kAmountPattern));
}

// The chosen file type of the file page.
constexpr int kTypeOfx = 0;
// The indexes of the two entries in fileTypeBox: OFX first, CSV second.
constexpr int kTypeCsv = 1;

} // namespace

// `mode` is used directly as the tab index, so the Mode values must follow the order in which the
// three pages are added below.
StatementImportDialog::StatementImportDialog(Ledger& book, Mode mode, QWidget* parent)
    : QDialog(parent), book_(book) {
    setObjectName(QStringLiteral("StatementImportDialog"));
    setWindowTitle(QStringLiteral("電子明細表の取込"));

    auto* accountLabel = new QLabel(QStringLiteral("取り込む口座"), this);
    accountBox = new QComboBox(this);
    accountBox->setObjectName(QStringLiteral("accountBox"));
    accountBox->setAccessibleName(accountLabel->text());
    accountLabel->setBuddy(accountBox);

    // Page 1: the institutions' definitions.
    auto* institutionPage = new QWidget(this);
    sourceList = new QListWidget(institutionPage);
    sourceList->setObjectName(QStringLiteral("sourceList"));
    sourceList->setAccessibleName(QStringLiteral("金融機関"));
    connectButton = makeButton(QStringLiteral("選択した金融機関に接続"), "connectButton", institutionPage);
    newSourceButton = makeButton(QStringLiteral("新規作成"), "newSourceButton", institutionPage);
    changeSourceButton = makeButton(QStringLiteral("変更"), "changeSourceButton", institutionPage);
    deleteSourceButton = makeButton(QStringLiteral("削除"), "deleteSourceButton", institutionPage);
    sourceUpButton = makeButton(QStringLiteral("上へ移動"), "sourceUpButton", institutionPage);
    sourceDownButton = makeButton(QStringLiteral("下へ移動"), "sourceDownButton", institutionPage);
    recreateSourcesButton = makeButton(QStringLiteral("再作成"), "recreateSourcesButton", institutionPage);
    QLabel* institutionEncodingLabel = nullptr;
    institutionEncodingBox =
        makeEncodingChoice("institutionEncodingBox", institutionPage, institutionEncodingLabel);
    auto* sourceButtons = new QVBoxLayout;
    for (QPushButton* b : {connectButton, newSourceButton, changeSourceButton, deleteSourceButton,
                           sourceUpButton, sourceDownButton, recreateSourcesButton})
        sourceButtons->addWidget(b);
    auto* institutionEncoding = new QHBoxLayout;
    institutionEncoding->addWidget(institutionEncodingLabel);
    institutionEncoding->addWidget(institutionEncodingBox, 1);
    // Index 1 places the encoding chooser right under the connect button, above the definition
    // buttons.
    sourceButtons->insertLayout(1, institutionEncoding);
    sourceButtons->addStretch();
    auto* institutionLayout = new QHBoxLayout(institutionPage);
    institutionLayout->addWidget(sourceList, 1);
    institutionLayout->addLayout(sourceButtons);

    // Page 2: a statement file of a chosen type.
    auto* filePage = new QWidget(this);
    auto* typeLabel = new QLabel(QStringLiteral("ファイル形式"), filePage);
    fileTypeBox = new QComboBox(filePage);
    fileTypeBox->setObjectName(QStringLiteral("fileTypeBox"));
    fileTypeBox->setAccessibleName(typeLabel->text());
    fileTypeBox->addItems({QStringLiteral("OFX"), QStringLiteral("CSV")});
    typeLabel->setBuddy(fileTypeBox);
    auto* fileSourceLabel = new QLabel(QStringLiteral("金融機関"), filePage);
    fileSourceBox = new QComboBox(filePage);
    fileSourceBox->setObjectName(QStringLiteral("fileSourceBox"));
    fileSourceBox->setAccessibleName(fileSourceLabel->text());
    fileSourceBox->setMinimumContentsLength(12);
    fileSourceLabel->setBuddy(fileSourceBox);
    QLabel* encodingLabel = nullptr;
    encodingBox = makeEncodingChoice("encodingBox", filePage, encodingLabel);
    openButton = makeButton(QStringLiteral("ファイルを開く"), "openButton", filePage);
    auto* fileLayout = new QHBoxLayout(filePage);
    fileLayout->addWidget(typeLabel);
    fileLayout->addWidget(fileTypeBox);
    fileLayout->addWidget(fileSourceLabel);
    fileLayout->addWidget(fileSourceBox);
    fileLayout->addWidget(encodingLabel);
    fileLayout->addWidget(encodingBox);
    fileLayout->addWidget(openButton);
    fileLayout->addStretch();

    // Page 3: e-money histories written by an outside card reader.
    auto* emoneyPage = new QWidget(this);
    transitCardButton = makeButton(QStringLiteral("交通系カード(Suica、PASMO、TOICA、ICOCAなど)の取込"),
                                   "transitCardButton", emoneyPage);
    prepaidCardButton =
        makeButton(QStringLiteral("Edy、nanaco、WAONの取込"), "prepaidCardButton", emoneyPage);
    openHistoryButton = makeButton(QStringLiteral("履歴ファイルを開く"), "openHistoryButton", emoneyPage);
    QLabel* historyEncodingLabel = nullptr;
    historyEncodingBox = makeEncodingChoice("historyEncodingBox", emoneyPage, historyEncodingLabel);
    auto* emoneyLayout = new QHBoxLayout(emoneyPage);
    emoneyLayout->addWidget(transitCardButton);
    emoneyLayout->addWidget(prepaidCardButton);
    emoneyLayout->addWidget(historyEncodingLabel);
    emoneyLayout->addWidget(historyEncodingBox);
    emoneyLayout->addWidget(openHistoryButton);
    emoneyLayout->addStretch();

    modePages = new QTabWidget(this);
    modePages->setObjectName(QStringLiteral("modePages"));
    modePages->setAccessibleName(QStringLiteral("取込方法"));
    modePages->addTab(institutionPage, QStringLiteral("金融機関から取込"));
    modePages->addTab(filePage, QStringLiteral("電子明細ファイル"));
    modePages->addTab(emoneyPage, QStringLiteral("電子マネーの履歴"));
    // Must come after all three addTab calls, or the index would not exist yet.
    modePages->setCurrentIndex(mode);
    // The lines take the height; the pages only as much as their controls need.
    modePages->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    modePages->tabBar()->setAccessibleName(modePages->accessibleName());
    // The page tabs come right after the account, before the controls of the page they show.
    QWidget::setTabOrder(accountBox, modePages->tabBar());

    fileLabel = new QLabel(this);
    fileLabel->setObjectName(QStringLiteral("fileLabel"));
    // Plain text keeps a file path or an OFX source text that contains markup characters from
    // being read as rich text.
    fileLabel->setTextFormat(Qt::PlainText);

    // The nine captions follow the column constants from NumberColumn to StateColumn, and
    // ColumnCount must equal their number.
    lineTable = new QTableWidget(0, ColumnCount, this);
    lineTable->setObjectName(QStringLiteral("lineTable"));
    lineTable->setAccessibleName(QStringLiteral("明細"));
    lineTable->setHorizontalHeaderLabels(
        {QStringLiteral("番号"), QStringLiteral("選択"), QStringLiteral("日付"),
         QStringLiteral("記帳する品名"), QStringLiteral("内容・摘要"), QStringLiteral("出金額"),
         QStringLiteral("入金額"), QStringLiteral("残高"), QStringLiteral("適用")});
    lineTable->verticalHeader()->hide();
    lineTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    lineTable->setSelectionMode(QAbstractItemView::SingleSelection);
    lineTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lineTable->setTabKeyNavigation(false);
    // Only the description column stretches; the widths set below are fixed starting sizes.
    lineTable->horizontalHeader()->setSectionResizeMode(DescriptionColumn, QHeaderView::Stretch);
    lineTable->setColumnWidth(NumberColumn, 44);
    lineTable->setColumnWidth(SelectColumn, 44);
    lineTable->setColumnWidth(DateColumn, 96);
    lineTable->setColumnWidth(GoodsColumn, 190);
    lineTable->setMinimumSize(880, 300);

    bookButton = makeButton(QStringLiteral("家計簿に記帳"), "bookButton", this);
    changeGoodsButton = makeButton(QStringLiteral("記帳する品名(費目)を変更"), "changeGoodsButton", this);
    selectAllButton = makeButton(QStringLiteral("全て選択"), "selectAllButton", this);
    clearAllButton = makeButton(QStringLiteral("全て解除"), "clearAllButton", this);
    rulesButton = makeButton(QStringLiteral("品名変換リストの編集"), "rulesButton", this);
    autoSelectButton = makeButton(QStringLiteral("自動選択"), "autoSelectButton", this);
    closeButton = makeButton(kCancelCaption, "closeButton", this);

    auto* top = new QHBoxLayout;
    top->addWidget(accountLabel);
    top->addWidget(accountBox);
    top->addStretch();
    auto* actions = new QHBoxLayout;
    for (QPushButton* b : {changeGoodsButton, selectAllButton, clearAllButton, autoSelectButton, rulesButton})
        actions->addWidget(b);
    actions->addStretch();
    actions->addWidget(bookButton);
    actions->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(modePages);
    layout->addWidget(fileLabel);
    layout->addWidget(lineTable, 1);
    layout->addLayout(actions);

    connect(openButton, &QPushButton::clicked, this, &StatementImportDialog::chooseFile);
    connect(openHistoryButton, &QPushButton::clicked, this, &StatementImportDialog::chooseFile);
    connect(bookButton, &QPushButton::clicked, this, &StatementImportDialog::book);
    connect(changeGoodsButton, &QPushButton::clicked, this, &StatementImportDialog::changeGoods);
    connect(selectAllButton, &QPushButton::clicked, this, [this] { selectAll(true); });
    connect(clearAllButton, &QPushButton::clicked, this, [this] { selectAll(false); });
    connect(autoSelectButton, &QPushButton::clicked, this, &StatementImportDialog::autoSelect);
    connect(rulesButton, &QPushButton::clicked, this, &StatementImportDialog::editRules);
    // Once anything has been booked the dialog closes as Accepted, otherwise as Rejected.
    connect(closeButton, &QPushButton::clicked, this, [this] { booked_ ? accept() : reject(); });
    connect(lineTable, &QTableWidget::cellClicked, this, &StatementImportDialog::cellClicked);
    connect(connectButton, &QPushButton::clicked, this, &StatementImportDialog::connectToInstitution);
    connect(newSourceButton, &QPushButton::clicked, this, &StatementImportDialog::newSource);
    connect(changeSourceButton, &QPushButton::clicked, this, &StatementImportDialog::changeSource);
    connect(deleteSourceButton, &QPushButton::clicked, this, &StatementImportDialog::deleteSource);
    connect(sourceUpButton, &QPushButton::clicked, this, [this] { moveSource(-1); });
    connect(sourceDownButton, &QPushButton::clicked, this, [this] { moveSource(1); });
    connect(recreateSourcesButton, &QPushButton::clicked, this, &StatementImportDialog::recreateSources);
    connect(transitCardButton, &QPushButton::clicked, this, [this] { runCardReader(kTransitCards); });
    // The family constant decides which program setting runCardReader reads and which program the
    // message names.
    connect(prepaidCardButton, &QPushButton::clicked, this, [this] { runCardReader(kPrepaidCards); });
    // A new account: its own definition, and the lines already booked are those of that account.
    connect(accountBox, &QComboBox::currentIndexChanged, this, [this] {
        showLinkedSource();
        // Before any file is read there are no lines to check against the new account.
        if (read_) autoSelect();
    });
    // The three encoding choosers are kept in step, and openFile reads only encodingBox, so a
    // choice made on any page reaches the read.
    for (QComboBox* box : {institutionEncodingBox, encodingBox, historyEncodingBox})
        connect(box, &QComboBox::currentIndexChanged, this, &StatementImportDialog::encodingChosen);
    // A cleared list reports row -1, which becomes nullptr, and sourceChosen finds nothing for it
    // and changes nothing.
    connect(sourceList, &QListWidget::currentRowChanged, this, [this](int row) {
        sourceChosen(row >= 0 && size_t(row) < sources_.size() ? sources_[size_t(row)] : nullptr);
    });
    // `activated` fires only on a user's pick, so the index that sourceChosen sets from code does
    // not call back here.
    connect(fileSourceBox, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && size_t(index) < csvSources_.size()) sourceChosen(csvSources_[size_t(index)]);
    });
    connect(fileTypeBox, &QComboBox::currentIndexChanged, this,
            [this](int type) { fileSourceBox->setEnabled(type == kTypeCsv && !csvSources_.empty()); });

    // The order matters: showLinkedSource needs the accounts for targetAccount and the filled
    // source lists to select the linked definition.
    ensureStatementSources(book_);
    fillSources(nullptr);
    fillAccounts();
    showLinkedSource();
    // Booking stays off until a file has been read without errors; fillLines with no lines also
    // disables the line buttons.
    enableBooking(false);
    fillLines();
}

void StatementImportDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    placeDialog(this);
}

// ---- accounts and definitions ----

void StatementImportDialog::fillAccounts() {
    // accounts_ runs parallel to the rows of accountBox, so row i of the box is accounts_[i].
    accounts_ = book_.accountsInUse();
    accountBox->clear();
    for (RecordTag* account : accounts_)
        accountBox->addItem(toQString(book_.accountNameOf(account->slot)));
}

RecordTag* StatementImportDialog::targetAccount() const {
    // nullptr when the box is empty or nothing is chosen.
    const int index = accountBox->currentIndex();
    return index >= 0 && size_t(index) < accounts_.size() ? accounts_[size_t(index)] : nullptr;
}

void StatementImportDialog::fillSources(RecordTag* select) {
    // sources_ runs parallel to the rows of sourceList, csvSources_ to the entries of
    // fileSourceBox; both are rebuilt here and nowhere else.
    sources_ = statementSources(book_);
    csvSources_.clear();
    // Blocked so that clearing and refilling do not call sourceChosen for each passing row.
    const QSignalBlocker quiet(sourceList);
    sourceList->clear();
    fileSourceBox->clear();
    // The first row is selected by default, or none when the list is empty; a match for `select`
    // replaces it, while nullptr keeps row 0.
    int selected = sources_.empty() ? -1 : 0;
    for (size_t i = 0; i < sources_.size(); ++i) {
        const StatementSource s = readStatementSource(book_, sources_[i]);
        const bool csv = s.fileType == kSourceFileCsv;
        sourceList->addItem(toQString(s.name) + (csv ? QStringLiteral("(CSV)") : QStringLiteral("(OFX)")));
        if (csv) {
            csvSources_.push_back(sources_[i]);
            fileSourceBox->addItem(toQString(s.name));
        }
        if (sources_[i] == select) selected = int(i);
    }
    sourceList->setCurrentRow(selected);
    // The list's signals were blocked, so fileSourceBox is brought in line with the selected row
    // here.
    sourceChosen(selectedSource());
    // A definition that no longer exists is forgotten, so book does not link it to an account.
    if (std::find(sources_.begin(), sources_.end(), usedSource_) == sources_.end()) usedSource_ = nullptr;
    fileSourceBox->setEnabled(fileTypeBox->currentIndex() == kTypeCsv && !csvSources_.empty());
    // These buttons act on the selected definition and are disabled when there is none; new and
    // recreate stay enabled.
    for (QPushButton* b :
         {connectButton, changeSourceButton, deleteSourceButton, sourceUpButton, sourceDownButton})
        b->setEnabled(!sources_.empty());
}

RecordTag* StatementImportDialog::selectedSource() const {
    const int row = sourceList->currentRow();
    return row >= 0 && size_t(row) < sources_.size() ? sources_[size_t(row)] : nullptr;
}

RecordTag* StatementImportDialog::csvSource() const {
    RecordTag* source = nullptr;
    // Only the institution page and the file page with CSV chosen can give a definition; the
    // e-money page gives none.
    if (modePages->currentIndex() == FromInstitution) {
        source = selectedSource();
    } else if (modePages->currentIndex() == StatementFile && fileTypeBox->currentIndex() == kTypeCsv) {
        const int index = fileSourceBox->currentIndex();
        if (index >= 0 && size_t(index) < csvSources_.size()) source = csvSources_[size_t(index)];
    }
    // A definition is returned only when it is of the CSV type, e.g. an OFX definition selected on
    // the institution page yields nullptr and the file is read without one.
    return source && readStatementSource(book_, source).fileType == kSourceFileCsv ? source : nullptr;
}

void StatementImportDialog::encodingChosen(int index) {
    for (QComboBox* box : {institutionEncodingBox, encodingBox, historyEncodingBox}) {
        // Each blocker stops the change from calling encodingChosen again for that box.
        const QSignalBlocker quiet(box);
        box->setCurrentIndex(index);
    }
}

void StatementImportDialog::sourceChosen(RecordTag* source) {
    const auto row = std::find(sources_.begin(), sources_.end(), source);
    // Selecting the row from code is blocked so the row-change handler does not call sourceChosen
    // back.
    if (row != sources_.end() && sourceList->currentRow() != int(row - sources_.begin())) {
        const QSignalBlocker quiet(sourceList);
        sourceList->setCurrentRow(int(row - sources_.begin()));
    }
    const auto csv = std::find(csvSources_.begin(), csvSources_.end(), source);
    // A definition that is not CSV leaves fileSourceBox on its current entry.
    if (csv != csvSources_.end()) fileSourceBox->setCurrentIndex(int(csv - csvSources_.begin()));
}

void StatementImportDialog::showLinkedSource() {
    RecordTag* account = targetAccount();
    RecordTag* linked = account ? statementSourceOf(book_, account) : nullptr;
    // An account without a linked definition leaves the current selection as it is.
    if (!linked) return;
    sourceChosen(linked);
    // A bank read from CSV files: the file page is ready for its file.
    if (readStatementSource(book_, linked).fileType == kSourceFileCsv) fileTypeBox->setCurrentIndex(kTypeCsv);
}

void StatementImportDialog::connectToInstitution() {
    RecordTag* source = selectedSource();
    if (!source) return;
    const StatementSource s = readStatementSource(book_, source);
    // The connect address is preferred; the home address is used when the connect address is
    // empty.
    const QUrl address(toQString(s.connectAddress.empty() ? s.homeAddress : s.connectAddress));
    // Only web addresses are handed to the browser: a definition is data from a book file.
    if (address.isValid() &&
        (address.scheme() == QLatin1String("https") || address.scheme() == QLatin1String("http")))
        QDesktopServices::openUrl(address);
    // The file chooser opens whether or not an address was opened.
    chooseFile();
}

void StatementImportDialog::newSource() {
    // A null record asks the form for a new definition; the stored one is selected after the
    // refresh.
    StatementSourceDialog form(book_, nullptr, this);
    if (form.exec() == QDialog::Accepted) fillSources(form.storedSource());
}

void StatementImportDialog::changeSource() {
    RecordTag* source = selectedSource();
    if (!source) return;
    StatementSourceDialog form(book_, source, this);
    if (form.exec() == QDialog::Accepted) fillSources(form.storedSource());
}

void StatementImportDialog::deleteSource() {
    // After a removal the list is refilled with its first row selected.
    if (RecordTag* source = selectedSource(); source && removeStatementSourceAsked(book_, source))
        fillSources(nullptr);
}

void StatementImportDialog::moveSource(int step) {
    RecordTag* source = selectedSource();
    // step -1 moves up, 1 moves down; the moved definition stays selected at its new row.
    if (source && moveStatementSource(book_, source, step)) fillSources(source);
}

void StatementImportDialog::recreateSources() {
    if (recreateStatementSourcesAsked(book_)) fillSources(nullptr);
}

void StatementImportDialog::runCardReader(int family) {
    const MString program = emoneyReaderProgram(book_, family);
    // Holding Shift counts as missing, so the program can be chosen again even when the stored one
    // exists.
    const bool missing = program.empty() || !QFileInfo(toQString(program)).isFile() ||
                         (QApplication::keyboardModifiers() & Qt::ShiftModifier);
    QString path = toQString(program);
    if (missing) {
        MString text(
            u"この機能を利用するには、外部アプリケーションが必要です。\n\n外部アプリをインストールして、"
            u"実行ファイルを設定してください。\n※アプリケーションは無償で入手できます。\n\n");
        text.append(family == kTransitCards ? u"必要な外部アプリケーション: SFCardViewer2"
                                            : u"必要な外部アプリケーション: Felica2Money");
        MsgBox(text);
        path = prompts().openFile(this, QStringLiteral("外部アプリケーションを設定する"), QString(),
                                  QStringLiteral("EXEファイル(*.exe)|*.exe|全てのファイル(*.*)|*.*"));
        // Cancelling the file chooser stores nothing and starts nothing.
        if (path.isEmpty()) return;
        // Stored before starting, so the next click for this family starts it directly.
        setEmoneyReaderProgram(book_, family, toMString(path));
    }
    // Started directly, never through a shell.
    QProcess::startDetached(path, {});
}

// ---- reading a file ----

void StatementImportDialog::chooseFile() {
    QString title = QStringLiteral("インポートするファイルを開く");
    QString filter =
        QStringLiteral("CSVファイル(*.csv)|*.csv|OFXファイル(*.ofx)|*.ofx|全てのファイル(*.*)|*.*");
    // On the institution page the selected definition decides CSV; on the file page the type
    // chooser decides; on the e-money page the general title and filter stay.
    const bool csv = modePages->currentIndex() == FromInstitution ? csvSource() != nullptr
                                                                  : fileTypeBox->currentIndex() == kTypeCsv;
    if (modePages->currentIndex() != EmoneyHistory) {
        title += csv ? QStringLiteral("(CSV形式)") : QStringLiteral("(OFX形式)");
        filter = csv ? QStringLiteral("CSVファイル(*.csv)|*.csv|全てのファイル(*.*)|*.*")
                     : QStringLiteral("OFXファイル(*.ofx)|*.ofx|全てのファイル(*.*)|*.*");
    }
    const QString path = prompts().openFile(this, title, QString(), filter);
    // An empty path means the chooser was cancelled.
    if (!path.isEmpty()) openFile(path);
}

void StatementImportDialog::openFile(const QString& path, bool handedOver) {
    // A file that arrives from another start of the program was not chosen here: say which it
    // is, even when it cannot be read.
    const QString handedNote =
        handedOver ? QStringLiteral("\n  （別に起動したタビモ家計簿から渡されたファイルです）") : QString();
    // Written before reading so that the label names a handed-over file even when the read fails
    // below.
    if (handedOver)
        fileLabel->setText(QStringLiteral("  取込ファイル: ") + QDir::toNativeSeparators(path) + handedNote);
    RecordTag* source = csvSource();
    StatementSource definition;
    if (source) definition = readStatementSource(book_, source);
    // The definition's name is saved now, so sourceLabel at booking time names the definition this
    // file was read by even if the selection changes later.
    hasDefinition_ = source != nullptr;
    sourceDefinitionName_ = hasDefinition_ ? toQString(definition.name) : QString();
    const int encoding = encodingBox->currentData().toInt();
    StatementOpen opened =
        openStatementFile(toMString(path), hasDefinition_ ? &definition : nullptr, encoding);
    // On a failed read lines_, path_, format_ and read_ keep the previous file's values.
    if (opened.outcome != StatementOpenOutcome::Read) {
        MsgBox(opened.message);
        return;
    }
    // The account keeps the definition it was read by; an OFX definition chosen counts too.
    usedSource_ = source ? source
                  : modePages->currentIndex() == FromInstitution && opened.read.format == StatementFormat::Ofx
                      ? selectedSource()
                      : nullptr;
    if (opened.decodeFault) MsgBox(kStatementDecodeWarning);
    // The page follows the format read: an e-money history switches to the third page, and an OFX
    // file read on the file page sets the type chooser to OFX.
    if (opened.read.format == StatementFormat::Emoney)
        modePages->setCurrentIndex(EmoneyHistory);
    else if (opened.read.format == StatementFormat::Ofx && modePages->currentIndex() == StatementFile)
        fileTypeBox->setCurrentIndex(kTypeOfx);
    keepStatementCopy(book_.path(), toMString(path));

    path_ = path;
    format_ = opened.read.format;
    lines_ = std::move(opened.read.lines);
    read_ = true;
    // Prepared first, because markBooked starts from the states that preparing sets.
    prepareStatementLines(book_, lines_, targetAccount());
    markBooked();
    autoSelectButton->setEnabled(false);

    // The middle of a long path is cut to fit 700 pixels, keeping its start and its file name
    // visible.
    const QFontMetrics metrics(fileLabel->font());
    QString label = QStringLiteral("  取込ファイル: ") +
                    metrics.elidedText(QDir::toNativeSeparators(path), Qt::ElideMiddle, 700);
    if (format_ == StatementFormat::Ofx && !opened.read.sourceText.empty())
        label += u'\n' + toQString(opened.read.sourceText);
    label += handedNote;
    fileLabel->setText(label);
    fillLines();

    const MString error = statementErrorMessage(opened.read);
    // With an error the lines stay on view but cannot be booked, and the close caption is shown.
    if (!error.empty()) {
        MsgBox(error);
        enableBooking(false);
        closeButton->setText(kCloseCaption);
    } else {
        enableBooking(true);
        // A booking made from an earlier file keeps the close caption.
        closeButton->setText(booked_ ? kCloseCaption : kCancelCaption);
    }
    closeButton->setAccessibleName(closeButton->text());
    lineTable->setFocus();
}

void StatementImportDialog::markBooked() {
    // Lines ready before and done after the check are those the book has.
    std::vector<int> before;
    // The states before the check tell apart lines that were not bookable from the start.
    for (const BankData& line : lines_)
        before.push_back(line.state);
    for (BankData& line : lines_)
        if (line.state == LineDone) line.state = LineReady;
    markAlreadyBooked(book_, lines_, targetAccount());
    inBook_.assign(lines_.size(), false);
    // E.g. a line that was LineReady and is LineDone after the check counts as in the book; a
    // LineNotBookable line never does.
    for (size_t i = 0; i < lines_.size(); ++i)
        inBook_[i] = before[i] != LineNotBookable && lines_[i].state == LineDone;
}

void StatementImportDialog::fillLines() {
    // The row count is set to the number of lines, and each setItem below replaces the old item of
    // its cell, so the whole table is rebuilt on every call.
    lineTable->setRowCount(int(lines_.size()));
    for (size_t i = 0; i < lines_.size(); ++i) {
        const BankData& line = lines_[i];
        const int row = int(i);
        const bool bookable = line.state != LineNotBookable;
        lineTable->setItem(row, NumberColumn, cell(QString::number(i + 1), true));
        QTableWidgetItem* select = cell(QString());
        // LineReady is shown checked and LineDone unchecked.
        select->setCheckState(line.state == LineReady ? Qt::Checked : Qt::Unchecked);
        // Without ItemIsEnabled, the box of a line that cannot be booked is drawn disabled and
        // cannot be changed.
        if (!bookable) select->setFlags(Qt::ItemIsSelectable);
        lineTable->setItem(row, SelectColumn, select);
        lineTable->setItem(
            row, DateColumn,
            cell(line.date.day() ? toQString(formatDate(line.date, u"/L")) : toQString(line.dateText)));
        QString goods = QString::fromUtf16(kNotImported);
        if (bookable) {
            // A goods id of 0, or one the goods tree does not find, shows an empty name.
            const GoodsNode* node = line.goods ? book_.goods().find(line.goods) : nullptr;
            goods = node ? toQString(node->name()) : QString();
        }
        lineTable->setItem(row, GoodsColumn, cell(goods));
        lineTable->setItem(row, DescriptionColumn, cell(toQString(line.description)));
        lineTable->setItem(row, OutColumn,
                           cell(line.direction == DirectionOut ? amountText(line.amount) : QString(), true));
        lineTable->setItem(row, InColumn,
                           cell(line.direction == DirectionIn ? amountText(line.amount) : QString(), true));
        lineTable->setItem(row, BalanceColumn,
                           cell(line.hasBalance ? amountText(line.balance) : QStringLiteral("--  "), true));
        // The bound check covers inBook_ being shorter than lines_, e.g. empty before markBooked
        // has run.
        const bool done = i < inBook_.size() && inBook_[i];
        lineTable->setItem(row, StateColumn, cell(done ? QStringLiteral("記帳済") : QString()));
        if (done)
            for (int c = 0; c < ColumnCount; ++c)
                lineTable->item(row, c)->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
    }
    // The first line's goods cell becomes current only when no row is current, so a refill keeps
    // the user's row.
    if (!lines_.empty() && lineTable->currentRow() < 0) lineTable->setCurrentCell(0, GoodsColumn);
    const bool any = !lines_.empty();
    // The book button is not switched here; enableBooking alone controls it.
    for (QPushButton* b : {changeGoodsButton, selectAllButton, clearAllButton})
        b->setEnabled(any);
}

void StatementImportDialog::enableBooking(bool on) {
    bookButton->setEnabled(on);
    // Switching booking on leaves autoSelectButton as it is.
    if (!on) autoSelectButton->setEnabled(false);
}

// ---- selection and goods ----

void StatementImportDialog::cellClicked(int row, int column) {
    if (column != SelectColumn || row < 0 || size_t(row) >= lines_.size()) return;
    BankData& line = lines_[size_t(row)];
    if (line.state == LineNotBookable) return;
    // A click flips a line between LineReady (checked) and LineDone (unchecked).
    line.state = line.state == LineReady ? LineDone : LineReady;
    fillLines();
}

void StatementImportDialog::selectAll(bool on) {
    for (BankData& line : lines_)
        if (line.state != LineNotBookable) line.state = on ? LineReady : LineDone;
    fillLines();
}

void StatementImportDialog::autoSelect() {
    // Every line is checked again and the book check rerun for the current account.
    markBooked();
    fillLines();
}

void StatementImportDialog::changeGoods() {
    const int row = lineTable->currentRow();
    if (row < 0 || size_t(row) >= lines_.size() || lines_[size_t(row)].state == LineNotBookable) return;
    // A rule made here may fit other lines too: their goods are chosen again.
    if (ConversionRuleDialog::edit(book_, nullptr, &lines_[size_t(row)], this)) {
        const int32_t chosen = lines_[size_t(row)].goods;
        // Every bookable line's goods is cleared and chosen again, so the new rule can reach them,
        // while the edited line keeps the goods chosen in the form.
        for (BankData& line : lines_)
            if (line.state != LineNotBookable) line.goods = 0;
        lines_[size_t(row)].goods = chosen;
        chooseGoods(book_, lines_);
    }
    // The table is redrawn even when the form is cancelled, and the cursor returns to the edited
    // row.
    fillLines();
    lineTable->setCurrentCell(row, GoodsColumn);
}

void StatementImportDialog::editRules() {
    ConversionListDialog form(book_, this);
    form.exec();
}

// ---- booking ----

QString StatementImportDialog::sourceLabel() const {
    // A CSV definition read wins; next an OFX file read from a selected OFX definition on the
    // institution page; otherwise the plain label for the format.
    if (hasDefinition_) return sourceDefinitionName_ + QStringLiteral("(CSV)");
    if (format_ == StatementFormat::Ofx && modePages->currentIndex() == FromInstitution) {
        if (RecordTag* source = selectedSource()) {
            const StatementSource s = readStatementSource(book_, source);
            if (s.fileType == kSourceFileOfx) return toQString(s.name) + QStringLiteral("(OFX)");
        }
    }
    return toQString(statementSourceLabel(nullptr, format_));
}

void StatementImportDialog::book() {
    RecordTag* account = targetAccount();
    // Nothing is booked without a target account or without lines.
    if (!account || lines_.empty()) return;
    const MString label = toMString(sourceLabel());
    const BookingResult result =
        bookStatementLines(book_, lines_, account, format_ == StatementFormat::Emoney, &label);
    // A refused booking changes neither inBook_ nor the close caption.
    if (result.refused) return;
    for (const BookedLine& b : result.booked)
        if (b.line < inBook_.size()) inBook_[b.line] = true;
    if (!result.booked.empty()) {
        // The next import into this account starts from the same definition.
        if (usedSource_ && statementSourceOf(book_, account) != usedSource_)
            linkStatementSource(book_, account, usedSource_);
        booked_ = true;
        closeButton->setText(kCloseCaption);
        closeButton->setAccessibleName(kCloseCaption);
    }
    // Redrawn so the newly booked lines show their state text and grey text.
    fillLines();
}

} // namespace tavimo
