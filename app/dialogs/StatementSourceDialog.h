// "電子明細表の取込設定": how one bank's statement file is read. For a CSV file the columns are
// set from a sample of the bank's file, recognised by the words of their headings first.
#pragma once

// Qt first: moc reads the standard library's C++20 headers only after Qt's own.
#include <QDialog>

#include "statements/SourceColumns.h"
#include "statements/StatementSource.h"

#include <array>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;

namespace tavimo {

class Ledger;
struct RecordTag;

class StatementSourceDialog : public QDialog {
    Q_OBJECT
public:
    // With `source` that definition is changed, else a new one is made.
    StatementSourceDialog(Ledger& book, RecordTag* source = nullptr, QWidget* parent = nullptr);

    // Reads a sample file as "設定するCSVファイルを開く" does after the file was chosen.
    void openSample(const QString& path);
    // The definition the fields describe.
    StatementSource definition() const;
    RecordTag* storedSource() const { return stored_; }

    // The column choosers, in the order date, description, detail, money in, money out, balance.
    enum Field { DateField, DescriptionField, DetailField, InField, OutField, BalanceField, FieldCount };

    QLineEdit* nameEdit = nullptr;
    QLineEdit* addressEdit = nullptr;
    QRadioButton* csvButton = nullptr;
    QRadioButton* ofxButton = nullptr;
    QPushButton* sampleButton = nullptr;
    QComboBox* encodingBox = nullptr; // the sample file's code page
    QSpinBox* headerLineBox = nullptr;
    std::array<QComboBox*, FieldCount> columnBoxes{};
    QTableWidget* sampleTable = nullptr;
    QPushButton* testButton = nullptr;
    QPushButton* setButton = nullptr;
    QPushButton* cancelButton = nullptr;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void chooseSample();
    void test();
    void headerLineChanged();
    void typeChanged();

private:
    void showColumns(const StatementSource& s);
    void fillColumnChoices();

    Ledger& book_;
    RecordTag* source_ = nullptr;
    RecordTag* stored_ = nullptr;
    StatementSource original_;
    CsvSample sample_;
    QString samplePath_;
};

} // namespace tavimo
