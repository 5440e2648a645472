// "日記・メモの編集": the diary note of a day, its text and weather. Another day can be chosen
// from the date button; what was typed for the day before is stored first.
#pragma once

#include "foundation/DateValue.h"
#include "foundation/MString.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tavimo {

class Ledger;
struct RecordTag;

class DiaryDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kFieldUnits = 8000;

    explicit DiaryDialog(Ledger& book, QWidget* parent = nullptr);

    // Runs the dialog on `date`, editing `record` (none: the day's note is looked up). True when
    // something was stored or deleted.
    bool edit(MDate date, RecordTag* record = nullptr);
    // Before exec: loads the note of `date` (`record` none: looked up).
    void load(MDate date, RecordTag* record = nullptr);
    MDate date() const { return date_; }
    // Text or weather differ from what was loaded.
    bool modified() const;
    bool somethingStored() const { return stored_; }

    QPushButton* dateButton = nullptr;
    QLabel* weatherLabel = nullptr;
    QComboBox* weatherBox = nullptr;
    QLabel* textLabel = nullptr;
    QPlainTextEdit* textEdit = nullptr;
    QPushButton* lengthButton = nullptr; // 文字数を確認
    QPushButton* deleteButton = nullptr; // この日記を削除
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

public slots:
    void accept() override;
    // Asks before unsaved changes are dropped; "いいえ" keeps the dialog open.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The text as the book keeps it (line breaks as CR LF).
    MString storedText() const;
    int chosenWeather() const;
    void store();
    void deleteNote();
    void chooseDate();
    void showLength();
    void keepFieldLimit();

    Ledger& book_;
    MDate date_;
    RecordTag* record_ = nullptr;
    MString loadedText_;
    int loadedWeather_ = 0;
    int loadedWeatherIndex_ = 0;
    bool stored_ = false;
};

} // namespace tavimo
