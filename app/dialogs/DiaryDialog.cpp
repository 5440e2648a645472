/*
 * Edits one day's diary note in a modal dialog. Load reads the note, from a given record or looked
 * up by date, into the date button, weather list and text box, and remembers what was loaded;
 * modified compares the fields against that. Store writes through storeDiaryNote, passing the
 * loaded text with the new one, and keeps the returned record. stored_ is set by any store or
 * deletion during the run, which is what edit reports. Choosing another date through the shared
 * picker stores the current day before the new day is loaded.
 */
#include "app/dialogs/DiaryDialog.h"

#include "app/dialogs/DatePickerPopup.h"
#include "app/shell/QtText.h"
#include "foundation/DateFormat.h"
#include "foundation/MsgBox.h"
#include "ledger/DiaryNotes.h"
#include "ledger/EventOps.h"
#include "ledger/Ledger.h"
#include "ledger/TextExport.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace tavimo {

namespace {
// This is the resting tooltip: showLength replaces it with the count, and eventFilter restores it
// when the pointer or focus leaves.
const QString kLengthHint = QStringLiteral("このボタンをクリックすると文字数を確認できます");

// A code missing from kDiaryWeatherChoices maps to index 0, the first choice.
int weatherIndex(int code) {
    const auto at = std::find(kDiaryWeatherChoices.begin(), kDiaryWeatherChoices.end(), code);
    return at == kDiaryWeatherChoices.end() ? 0 : int(at - kDiaryWeatherChoices.begin());
}
} // namespace

DiaryDialog::DiaryDialog(Ledger& book, QWidget* parent) : QDialog(parent), book_(book) {
    setObjectName(QStringLiteral("DiaryDialog"));
    setWindowTitle(QStringLiteral("日記・メモの編集"));

    dateButton = new QPushButton(this);
    dateButton->setObjectName(QStringLiteral("dateButton"));
    dateButton->setAutoDefault(false);
    dateButton->setToolTip(QStringLiteral("日付を選択します。"));
    weatherLabel = new QLabel(QStringLiteral("天気(&W)"), this);
    weatherBox = new QComboBox(this);
    weatherBox->setObjectName(QStringLiteral("weatherBox"));
    weatherBox->setAccessibleName(QStringLiteral("天気"));
    for (int code : kDiaryWeatherChoices)
        weatherBox->addItem(toQString(weatherName(code)), code);
    weatherLabel->setBuddy(weatherBox);
    lengthButton = new QPushButton(QStringLiteral("文字数を確認"), this);
    lengthButton->setObjectName(QStringLiteral("lengthButton"));
    lengthButton->setAccessibleName(QStringLiteral("文字数を確認"));
    lengthButton->setAutoDefault(false);
    lengthButton->setToolTip(kLengthHint);
    // The filter lets eventFilter restore the hint on this button.
    lengthButton->installEventFilter(this);
    textLabel = new QLabel(QStringLiteral("日記・メモ(&M)"), this);
    textEdit = new QPlainTextEdit(this);
    textEdit->setObjectName(QStringLiteral("textEdit"));
    textEdit->setAccessibleName(QStringLiteral("日記・メモ"));
    // Tab moves focus instead of typing a tab character.
    textEdit->setTabChangesFocus(true);
    textEdit->setMinimumSize(420, 220);
    textLabel->setBuddy(textEdit);
    deleteButton = new QPushButton(QStringLiteral("この日記を削除"), this);
    deleteButton->setObjectName(QStringLiteral("deleteButton"));
    deleteButton->setAccessibleName(QStringLiteral("この日記を削除"));
    deleteButton->setAutoDefault(false);
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setAccessibleName(QStringLiteral("OK"));
    // With no auto-default button, Enter in the text box only makes a new line.
    okButton->setAutoDefault(false);
    okButton->setToolTip(QStringLiteral("保存して閉じます (Ctrl+Enter)"));
    cancelButton = new QPushButton(QStringLiteral("キャンセル"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setAccessibleName(QStringLiteral("キャンセル"));
    cancelButton->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(dateButton);
    top->addSpacing(12);
    top->addWidget(weatherLabel);
    top->addWidget(weatherBox);
    top->addStretch(1);
    top->addWidget(lengthButton);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(deleteButton);
    bottom->addStretch(1);
    bottom->addWidget(okButton);
    bottom->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(textLabel);
    layout->addWidget(textEdit, 1);
    layout->addLayout(bottom);

    // Tab order starts from the text box, which load gives the focus.
    setTabOrder(textEdit, dateButton);
    setTabOrder(dateButton, weatherBox);
    setTabOrder(weatherBox, lengthButton);
    setTabOrder(lengthButton, deleteButton);
    setTabOrder(deleteButton, okButton);
    setTabOrder(okButton, cancelButton);

    // Enter makes a new line in the note; Ctrl+Enter stores it.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &DiaryDialog::accept);
    connect(okButton, &QPushButton::clicked, this, &DiaryDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &DiaryDialog::reject);
    connect(deleteButton, &QPushButton::clicked, this, &DiaryDialog::deleteNote);
    connect(dateButton, &QPushButton::clicked, this, &DiaryDialog::chooseDate);
    connect(lengthButton, &QPushButton::clicked, this, &DiaryDialog::showLength);
    // Runs after every change to the text, including pastes.
    connect(textEdit, &QPlainTextEdit::textChanged, this, &DiaryDialog::keepFieldLimit);
}

bool DiaryDialog::edit(MDate date, RecordTag* record) {
    load(date, record);
    // The exec result is ignored. stored_ also reports a store made when switching days, even if
    // the dialog is then cancelled.
    exec();
    return stored_;
}

void DiaryDialog::load(MDate date, RecordTag* record) {
    date_ = date.dateOnly();
    // A given record is read directly; otherwise the note is looked up by date.
    const DiaryNote note = record ? diaryNoteFrom(book_, record) : diaryNoteOf(book_, date_);
    record_ = note.record;
    loadedText_ = note.text;
    loadedWeather_ = note.weather;
    // The loaded index is kept for modified and chosenWeather to compare against.
    loadedWeatherIndex_ = weatherIndex(note.weather);
    const QString caption = toQString(formatDate(date_, u"/L"));
    dateButton->setText(caption);
    dateButton->setAccessibleName(caption);
    weatherBox->setCurrentIndex(loadedWeatherIndex_);
    MString shown = note.text;
    // The book's line breaks become "\n" for the editor; storedText turns them back.
    shown.lineBreaksToMarker(true, u"\n");
    textEdit->setPlainText(toQString(shown));
    textEdit->moveCursor(QTextCursor::End);
    textEdit->setFocus();
}

MString DiaryDialog::storedText() const {
    MString text = toMString(textEdit->toPlainText());
    text.lineBreaksToMarker(false, u"\n");
    return text;
}

int DiaryDialog::chosenWeather() const {
    const int index = weatherBox->currentIndex();
    // A weather the list does not offer (from an import) stays until another is chosen.
    if (index == loadedWeatherIndex_ && loadedWeather_ != kDiaryWeatherChoices[size_t(index)]) return -1;
    return kDiaryWeatherChoices[size_t(std::max(index, 0))];
}

bool DiaryDialog::modified() const {
    return storedText() != loadedText_ || weatherBox->currentIndex() != loadedWeatherIndex_;
}

void DiaryDialog::store() {
    const MString text = storedText();
    // The loaded text is passed along with the new one, so storeDiaryNote can compare them.
    const DiaryChange change =
        storeDiaryNote(book_, date_, record_, loadedText_.view(), text.view(), chosenWeather());
    // The flag is set once and stays set, so a later store that writes nothing does not clear it.
    stored_ = stored_ || change.stored;
    // Keeping the returned record lets a later delete work on the note just written.
    record_ = change.record;
}

void DiaryDialog::accept() {
    store();
    QDialog::accept();
}

void DiaryDialog::reject() {
    if (modified() && MsgBox(u"日記・メモが変更されました。\n\n更新しないで終了してよろしいですか？",
                             MString(), MsgQuestion) != MsgAnswerYes)
        return;
    QDialog::reject();
}

void DiaryDialog::deleteNote() {
    // With no record, nothing is in the book to delete, so only the text box is cleared and the
    // dialog stays open.
    if (!record_) {
        textEdit->clear();
        return;
    }
    // If the deletion is declined or fails, the dialog stays open unchanged.
    const EventDeletion deletion = deleteEvent(book_, record_, EventDeleteMode::Ask);
    if (!deletion.done) return;
    record_ = nullptr;
    stored_ = true;
    // QDialog::accept is called directly, bypassing this class's accept, so the deleted note is
    // not stored again.
    QDialog::accept();
}

void DiaryDialog::chooseDate() {
    DatePickerPopup* picker = DatePickerPopup::shared(this);
    // The picker opens left-aligned, so one click on a day confirms. Choosing the same day does
    // nothing. Another day stores the current text and weather first, then loads the new day's
    // note by lookup.
    picker->open(dateButton, date_, &book_, DatePickerPopup::kDayMode, true, [this](MDate chosen) {
        if (chosen.sameDay(date_)) return;
        store();
        load(chosen);
    });
}

void DiaryDialog::showLength() {
    // Counting the stored form counts line breaks as the book keeps them.
    const QString usage = toQString(diaryUsageText(storedText().length()));
    lengthButton->setToolTip(usage);
    lengthButton->setAccessibleDescription(usage);
    QToolTip::showText(lengthButton->mapToGlobal(QPoint(0, lengthButton->height())), usage, lengthButton);
}

void DiaryDialog::keepFieldLimit() {
    const QString text = textEdit->toPlainText();
    // QString size counts UTF-16 units; only text over kFieldUnits is cut, at the point
    // surrogateSafeCut returns.
    if (text.size() <= kFieldUnits) return;
    const MString kept = toMString(text);
    const size_t cut = surrogateSafeCut(kept.view(), size_t(kFieldUnits));
    // The blocker stops setPlainText from emitting textChanged and re-entering this slot.
    const QSignalBlocker quiet(textEdit);
    textEdit->setPlainText(text.left(qsizetype(cut)));
    textEdit->moveCursor(QTextCursor::End);
}

bool DiaryDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lengthButton && (event->type() == QEvent::Leave || event->type() == QEvent::FocusOut)) {
        lengthButton->setToolTip(kLengthHint);
        lengthButton->setAccessibleDescription(QString());
    }
    // The event is always passed on; this filter never consumes it.
    return QDialog::eventFilter(watched, event);
}

} // namespace tavimo
