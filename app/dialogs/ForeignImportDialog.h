// "他の家計簿からの取込": another household book's export (a CSV file read through a column
// mapping, or a QIF file) shown line by line as it will be booked: the goods each category maps
// onto, the account, lines the book has already and hand-typed entries a line may stand for.
// The reading, the mapping and the booking are the core's; this dialog shows and drives them.
#pragma once

// Qt first: moc reads the standard library's C++20 headers only after Qt's own.
#include <QDialog>

#include "foundation/MString.h"
#include "statements/ForeignLines.h"
#include "statements/ImportProfile.h"

#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace tavimo {

class Ledger;
struct RecordTag;

class ForeignImportDialog : public QDialog {
    Q_OBJECT
public:
    enum Column {
        NumberColumn,
        SelectColumn,
        DateColumn,
        GoodsColumn,
        DescriptionColumn,
        OutColumn,
        InColumn,
        AccountColumn,
        StateColumn,
        ColumnCount
    };
    enum FileType { CsvFile = 0, QifFile = 1 };

    // `profilesPath`: the user's file of saved column mappings.
    ForeignImportDialog(Ledger& book, const MString& profilesPath, QWidget* parent = nullptr);

    // Reads the file as the open button does once it was chosen.
    void openFile(const QString& path);
    bool booked() const { return booked_; }
    const std::vector<ForeignLine>& lines() const { return lines_; }
    // The mapping the controls show.
    ImportProfile shownProfile() const;

    QComboBox* accountBox = nullptr;
    QComboBox* fileTypeBox = nullptr;
    QComboBox* encodingBox = nullptr;
    QPushButton* openButton = nullptr;
    QComboBox* profileBox = nullptr;
    QPushButton* saveProfileButton = nullptr;
    std::array<QComboBox*, kProfileColumnCount> columnBoxes{};
    QCheckBox* positiveSpendingCheck = nullptr;
    QLabel* fileLabel = nullptr;
    QTableWidget* lineTable = nullptr;
    QPushButton* changeGoodsButton = nullptr;
    QPushButton* confirmMatchButton = nullptr;
    QPushButton* selectAllButton = nullptr;
    QPushButton* clearAllButton = nullptr;
    QPushButton* bookButton = nullptr;
    QPushButton* closeButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chooseFile();
    void fillProfiles(const MString& select);
    void showProfile(const ImportProfile& profile);
    void profileChosen(int index);
    void saveShownProfile();
    // The headings of the file as the items of every column choice.
    void fillColumnChoices(const std::vector<MString>& headings);
    // Reads the file again with the shown mapping, type, encoding and account.
    void readLines();
    void fillLines();
    void toggleLine(int row);
    void selectAll(bool on);
    void changeGoods();
    void confirmMatch();
    void book();
    RecordTag* defaultAccount() const;
    bool qifShown() const;

    Ledger& book_;
    MString profilesPath_;
    std::vector<ImportProfile> profiles_;
    std::vector<RecordTag*> accounts_;
    std::vector<ForeignLine> lines_;
    QString path_;
    bool booked_ = false;
};

} // namespace tavimo
