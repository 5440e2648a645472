// "電子明細表の取込": a statement file taken into one account of the book. The user picks the
// account, the source and the file; the lines are shown with the goods each is booked under and
// whether the book has them already; the chosen lines are booked as imported entries.
#pragma once

// Qt first: moc reads the standard library's C++20 headers only after Qt's own.
#include <QDialog>

#include "statements/BankData.h"

#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace tavimo {

class Ledger;
struct RecordTag;
struct StatementSource;

class StatementImportDialog : public QDialog {
    Q_OBJECT
public:
    // The three ways in, as the pages of the dialog.
    enum Mode { FromInstitution = 0, StatementFile = 1, EmoneyHistory = 2 };
    // Grid columns.
    enum Column {
        NumberColumn,
        SelectColumn,
        DateColumn,
        GoodsColumn,
        DescriptionColumn,
        OutColumn,
        InColumn,
        BalanceColumn,
        StateColumn,
        ColumnCount
    };

    StatementImportDialog(Ledger& book, Mode mode = StatementFile, QWidget* parent = nullptr);

    // Reads the file as the open button does after the file was chosen; `handedOver` when
    // another copy of the program passed it on, which the file label says.
    void openFile(const QString& path, bool handedOver = false);
    // Something was booked while the dialog was open.
    bool booked() const { return booked_; }
    const std::vector<BankData>& lines() const { return lines_; }
    RecordTag* targetAccount() const;

    QComboBox* accountBox = nullptr;
    QTabWidget* modePages = nullptr;
    QListWidget* sourceList = nullptr;
    QPushButton* connectButton = nullptr;
    QPushButton* newSourceButton = nullptr;
    QPushButton* changeSourceButton = nullptr;
    QPushButton* deleteSourceButton = nullptr;
    QPushButton* sourceUpButton = nullptr;
    QPushButton* sourceDownButton = nullptr;
    QPushButton* recreateSourcesButton = nullptr;
    QComboBox* institutionEncodingBox = nullptr;
    QComboBox* fileTypeBox = nullptr;
    QComboBox* fileSourceBox = nullptr; // the CSV definition of the file page
    QComboBox* encodingBox = nullptr;
    QComboBox* historyEncodingBox = nullptr;
    QPushButton* openButton = nullptr;
    QPushButton* transitCardButton = nullptr;
    QPushButton* prepaidCardButton = nullptr;
    QPushButton* openHistoryButton = nullptr;
    QLabel* fileLabel = nullptr;
    QTableWidget* lineTable = nullptr;
    QPushButton* bookButton = nullptr;
    QPushButton* changeGoodsButton = nullptr;
    QPushButton* selectAllButton = nullptr;
    QPushButton* clearAllButton = nullptr;
    QPushButton* rulesButton = nullptr;
    QPushButton* autoSelectButton = nullptr;
    QPushButton* closeButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void chooseFile();
    void book();
    void changeGoods();
    void selectAll(bool on);
    void autoSelect();
    void editRules();
    void cellClicked(int row, int column);
    void connectToInstitution();
    void newSource();
    void changeSource();
    void deleteSource();
    void moveSource(int step);
    void recreateSources();
    void runCardReader(int family);

private:
    void fillAccounts();
    void fillSources(RecordTag* select);
    RecordTag* selectedSource() const;
    // The CSV definition a CSV file is read by on the page shown, none when there is none.
    RecordTag* csvSource() const;
    // Every page's code-page choice shows the one chosen last.
    void encodingChosen(int index);
    // The source list and the file page's choice show the same definition.
    void sourceChosen(RecordTag* source);
    // The definition the target account imports from is chosen.
    void showLinkedSource();
    void fillLines();
    void markBooked();
    void enableBooking(bool on);
    QString sourceLabel() const;

    Ledger& book_;
    std::vector<RecordTag*> accounts_;
    std::vector<RecordTag*> sources_;
    std::vector<RecordTag*> csvSources_; // the file page's choice
    RecordTag* usedSource_ = nullptr;    // the definition the lines were read by
    std::vector<BankData> lines_;
    std::vector<bool> inBook_; // marked as already booked, or booked here
    StatementFormat format_ = StatementFormat::Ofx;
    QString path_;
    QString sourceDefinitionName_;
    bool hasDefinition_ = false;
    bool booked_ = false;
    bool read_ = false;
};

} // namespace tavimo
