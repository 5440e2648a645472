/*
 * Edits one statement source definition. The constructor loads the stored definition, or keeps the
 * defaults for a new one, builds the widgets, then fills the column choosers, shows the stored
 * columns and enables controls by file type; showColumns needs the choices to exist first. A CSV
 * sample read by openSample fills sampleTable and sample_, whose heading line labels the choosers
 * and picks columns by heading. definition() lays the widgets over original_, test() reads the
 * sample with that unsaved definition, and accept() writes it to the book and records the stored
 * tag.
 */
#include "app/dialogs/StatementSourceDialog.h"

#include "app/dialogs/EncodingChoice.h"
#include "app/shell/DialogPlacement.h"
#include "app/shell/Prompts.h"
#include "app/shell/QtText.h"
#include "app/widgets/Controls.h"
#include "foundation/MsgBox.h"
#include "foundation/TextHelpers.h"
#include "ledger/Ledger.h"
#include "statements/BankCsvReader.h"
#include "statements/StatementBooking.h"
#include "statements/StatementErrors.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tavimo {

namespace {

// Three parallel tables indexed by Field: each chooser's object name, its caption and the
// StatementSource member it reads and writes. Their order must match the Field enum.
const char* const kFieldNames[] = {"dateColumnBox", "descriptionColumnBox", "detailColumnBox",
                                   "inColumnBox",   "outColumnBox",         "balanceColumnBox"};
const char16_t* const kFieldCaptions[] = {u"日付",   u"内容・摘要", u"摘要の詳細",
                                          u"入金額", u"出金額",     u"残高"};

// Member pointers let showColumns and definition walk the six column fields in one loop.
int StatementSource::*const kFieldColumns[] = {
    &StatementSource::dateColumn, &StatementSource::descriptionColumn, &StatementSource::detailColumn,
    &StatementSource::inColumn,   &StatementSource::outColumn,         &StatementSource::balanceColumn};

} // namespace

StatementSourceDialog::StatementSourceDialog(Ledger& book, RecordTag* source, QWidget* parent)
    : QDialog(parent), book_(book), source_(source) {
    setObjectName(QStringLiteral("StatementSourceDialog"));
    setWindowTitle(QStringLiteral("電子明細表の取込設定"));
    // Without a source, original_ keeps its default values, and these seed every field below.
    if (source_) original_ = readStatementSource(book_, source_);

    auto* nameLabel = new QLabel(QStringLiteral("データを取り込む金融機関名"), this);
    nameEdit = new QLineEdit(toQString(original_.name), this);
    nameEdit->setObjectName(QStringLiteral("nameEdit"));
    nameEdit->setAccessibleName(nameLabel->text());
    nameEdit->setMaxLength(int(source::kNameUnits));
    nameLabel->setBuddy(nameEdit);
    auto* addressLabel = new QLabel(QStringLiteral("金融機関のホームページまたはログインページのURL"), this);
    addressEdit = new QLineEdit(toQString(original_.homeAddress), this);
    addressEdit->setObjectName(QStringLiteral("addressEdit"));
    addressEdit->setAccessibleName(addressLabel->text());
    addressLabel->setBuddy(addressEdit);

    csvButton = new QRadioButton(QStringLiteral("CSV"), this);
    csvButton->setObjectName(QStringLiteral("csvButton"));
    csvButton->setAccessibleName(csvButton->text());
    ofxButton = new QRadioButton(QStringLiteral("OFX"), this);
    ofxButton->setObjectName(QStringLiteral("ofxButton"));
    ofxButton->setAccessibleName(ofxButton->text());
    auto* types = new QButtonGroup(this);
    types->addButton(csvButton);
    types->addButton(ofxButton);
    (original_.fileType == kSourceFileOfx && source_ ? ofxButton : csvButton)->setChecked(true);

    sampleButton = makeButton(QStringLiteral("設定するCSVファイルを開く"), "sampleButton", this);
    QLabel* encodingLabel = nullptr;
    encodingBox = makeEncodingChoice("encodingBox", this, encodingLabel);
    auto* headerLabel = new QLabel(QStringLiteral("見出し行"), this);
    headerLineBox = new QSpinBox(this);
    headerLineBox->setObjectName(QStringLiteral("headerLineBox"));
    headerLineBox->setAccessibleName(headerLabel->text());
    // The box holds headerLine + 1, so 0, shown as なし, stands for headerLine -1 (no heading line),
    // and line index 2 shows as 3.
    headerLineBox->setRange(0, int(kSampleLineLimit));
    headerLineBox->setSpecialValueText(QStringLiteral("なし"));
    headerLineBox->setValue(original_.headerLine + 1);
    headerLabel->setBuddy(headerLineBox);

    auto* columns = new QGridLayout;
    columns->addWidget(headerLabel, 0, 0);
    columns->addWidget(headerLineBox, 0, 1);
    for (int f = 0; f < FieldCount; ++f) {
        auto* label = new QLabel(QString::fromUtf16(kFieldCaptions[f]), this);
        auto* box = new QComboBox(this);
        box->setObjectName(QString::fromLatin1(kFieldNames[f]));
        box->setAccessibleName(label->text());
        label->setBuddy(box);
        columnBoxes[size_t(f)] = box;
        // The fields fill two rows of three label and chooser pairs below the heading line box: f
        // = 4 puts its label in grid row 2, column 2, and its chooser in column 3.
        columns->addWidget(label, 1 + f / 3, (f % 3) * 2);
        columns->addWidget(box, 1 + f / 3, (f % 3) * 2 + 1);
    }

    sampleTable = new QTableWidget(0, 0, this);
    sampleTable->setObjectName(QStringLiteral("sampleTable"));
    sampleTable->setAccessibleName(QStringLiteral("CSVファイルの内容"));
    sampleTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sampleTable->setTabKeyNavigation(false);
    sampleTable->setMinimumSize(640, 220);
    // The table's corner button has no text, so it gets an accessible name.
    if (auto* corner = sampleTable->findChild<QAbstractButton*>())
        corner->setAccessibleName(QStringLiteral("全て選択"));

    testButton = makeButton(QStringLiteral("テスト"), "testButton", this);
    setButton = makeButton(QStringLiteral("設定"), "setButton", this);
    setButton->setDefault(true);
    cancelButton = makeButton(QStringLiteral("キャンセル"), "cancelButton", this);

    auto* form = new QFormLayout;
    form->addRow(nameLabel, nameEdit);
    form->addRow(addressLabel, addressEdit);
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(csvButton);
    typeRow->addWidget(ofxButton);
    typeRow->addStretch();
    typeRow->addWidget(encodingLabel);
    typeRow->addWidget(encodingBox);
    typeRow->addWidget(sampleButton);
    form->addRow(QStringLiteral("ファイル形式"), typeRow);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(testButton);
    bottom->addStretch();
    bottom->addWidget(setButton);
    bottom->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(columns);
    layout->addWidget(sampleTable, 1);
    layout->addLayout(bottom);

    connect(sampleButton, &QPushButton::clicked, this, &StatementSourceDialog::chooseSample);
    connect(testButton, &QPushButton::clicked, this, &StatementSourceDialog::test);
    connect(setButton, &QPushButton::clicked, this, &StatementSourceDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(headerLineBox, &QSpinBox::valueChanged, this, &StatementSourceDialog::headerLineChanged);
    connect(csvButton, &QRadioButton::toggled, this, &StatementSourceDialog::typeChanged);

    fillColumnChoices();
    showColumns(original_);
    typeChanged();
}

void StatementSourceDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    placeDialog(this);
}

void StatementSourceDialog::typeChanged() {
    const bool csv = csvButton->isChecked();
    // Only csvButton's toggled signal is connected, but the two buttons are exclusive, so it fires
    // on every switch. The name and address stay enabled for both types.
    for (QWidget* w : {static_cast<QWidget*>(sampleButton), static_cast<QWidget*>(encodingBox),
                       static_cast<QWidget*>(headerLineBox), static_cast<QWidget*>(sampleTable),
                       static_cast<QWidget*>(testButton)})
        w->setEnabled(csv);
    for (QComboBox* box : columnBoxes)
        box->setEnabled(csv);
}

// Each chooser offers "なし" and the columns 1-15 by their headings when a sample is read.
void StatementSourceDialog::fillColumnChoices() {
    // The heading line labels the choices only when it lies inside the sample read; otherwise the
    // choices carry just column numbers.
    const int header = headerLineBox->value() - 1;
    const std::vector<MString>* headings =
        header >= 0 && size_t(header) < sample_.lines.size() ? &sample_.lines[size_t(header)] : nullptr;
    for (QComboBox* box : columnBoxes) {
        // The current choice is kept across the refill by its column number; an empty box, as on
        // the first fill, counts as none.
        const int current = box->currentData().isValid() ? box->currentData().toInt() : kNoColumn;
        // Blocking signals keeps the clear and refill from reporting changes.
        const QSignalBlocker quiet(box);
        box->clear();
        box->addItem(QStringLiteral("なし"), kNoColumn);
        for (int c = 0; c < kNoColumn; ++c) {
            QString text = QStringLiteral("%1列目").arg(c + 1);
            if (headings && size_t(c) < headings->size())
                text += QStringLiteral(" ") + toQString((*headings)[size_t(c)]);
            box->addItem(text, c);
        }
        // findData gives -1 when the old column is gone, and max turns that into "なし".
        box->setCurrentIndex(std::max(0, box->findData(current)));
    }
}

void StatementSourceDialog::showColumns(const StatementSource& s) {
    for (int f = 0; f < FieldCount; ++f) {
        QComboBox* box = columnBoxes[size_t(f)];
        // A stored column with no matching item falls back to "なし".
        box->setCurrentIndex(std::max(0, box->findData(s.*kFieldColumns[f])));
    }
}

StatementSource StatementSourceDialog::definition() const {
    // Starting from original_ keeps every field the dialog does not show.
    StatementSource s = original_;
    // The name is cut to the stored limit in UTF-16 units, even text set from code.
    s.name = toMString(nameEdit->text().left(int(source::kNameUnits)));
    s.homeAddress = toMString(addressEdit->text().trimmed());
    s.fileType = csvButton->isChecked() ? kSourceFileCsv : kSourceFileOfx;
    s.headerLine = headerLineBox->value() - 1;
    for (int f = 0; f < FieldCount; ++f)
        s.*kFieldColumns[f] = columnBoxes[size_t(f)]->currentData().toInt();
    // Only a new definition is marked as made by the user; an edited one keeps its kind.
    if (!source_) s.accountKind = kSourceMadeByUser;
    return s;
}

void StatementSourceDialog::chooseSample() {
    const QString path =
        prompts().openFile(this, QStringLiteral("設定するCSVファイルを開く"), QString(),
                           QStringLiteral("CSVファイル(*.csv)|*.csv|全てのファイル(*.*)|*.*"));
    if (!path.isEmpty()) openSample(path);
}

void StatementSourceDialog::openSample(const QString& path) {
    sample_ = readCsvSample(toMString(path),
                            statementTextEncoding(toMString(path), encodingBox->currentData().toInt()));
    // An unreadable or empty file leaves samplePath_ and the table as they were.
    if (!sample_.readable || sample_.lines.empty()) {
        MsgBox(u"ファイルの読込ができませんでした。");
        return;
    }
    samplePath_ = path;
    // The table is as wide as the longest line. With lines of 3 and 5 cells it has 5 columns, and
    // the shorter rows leave their last cells empty.
    size_t width = 0;
    for (const auto& line : sample_.lines)
        width = std::max(width, line.size());
    sampleTable->setRowCount(int(sample_.lines.size()));
    sampleTable->setColumnCount(int(width));
    for (size_t r = 0; r < sample_.lines.size(); ++r)
        for (size_t c = 0; c < sample_.lines[r].size(); ++c)
            sampleTable->setItem(int(r), int(c), new QTableWidgetItem(toQString(sample_.lines[r][c])));
    // The reader's heading line is set with signals blocked, and then headerLineChanged is called
    // directly. That refreshes the choosers exactly once, even when the value did not change and
    // valueChanged would not fire.
    const QSignalBlocker quiet(headerLineBox);
    headerLineBox->setValue(sample_.headerLine + 1);
    headerLineChanged();
}

// A new heading line: the columns are recognised again from its headings.
void StatementSourceDialog::headerLineChanged() {
    fillColumnChoices();
    const int header = headerLineBox->value() - 1;
    // With no heading line, or one past the sample, the choosers keep the columns they had.
    if (header < 0 || size_t(header) >= sample_.lines.size()) return;
    // A fresh definition takes only the columns whose headings were recognised; the others keep
    // StatementSource's defaults.
    StatementSource s;
    assignColumnsByHeading(sample_.lines[size_t(header)], s);
    showColumns(s);
}

void StatementSourceDialog::test() {
    // Without a sample file the test does nothing.
    if (samplePath_.isEmpty()) return;
    const StatementSource s = definition();
    const MString path = toMString(samplePath_);
    const StatementRead read =
        readBankCsv(path, s, statementTextEncoding(path, encodingBox->currentData().toInt()));
    // An empty message means the read succeeded, and then the number of statement lines read is
    // shown.
    const MString error = statementErrorMessage(read);
    if (!error.empty()) {
        MsgBox(error);
        return;
    }
    MString text(u"正しく読み込めました。\n\n読み込んだ明細: ");
    text.append(MString::fromUtf8(std::to_string(read.lines.size())));
    text.append(u"件");
    MsgBox(text);
}

void StatementSourceDialog::accept() {
    // A blank or all-space name keeps the dialog open with focus on the name.
    if (nameEdit->text().trimmed().isEmpty()) {
        MsgBox(u"金融機関名を入力してください。");
        nameEdit->setFocus();
        return;
    }
    const StatementSource s = definition();
    // An existing source is changed in place; otherwise a new one is added. Either way
    // storedSource() returns it once the dialog is accepted.
    if (source_) {
        updateStatementSource(book_, source_, s);
        stored_ = source_;
    } else {
        stored_ = addStatementSource(book_, s, true);
    }
    QDialog::accept();
}

} // namespace tavimo
