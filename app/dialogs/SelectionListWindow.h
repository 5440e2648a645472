// The selection list: picks an account, a shop or a tag for an entry; for shops and tags it also
// makes, renames, moves and deletes them (edit mode).
#pragma once

// Qt first: moc reads the standard library's C++20 headers only after Qt's own.
#include <QDialog>

#include "ledger/SelectionList.h"

#include <cstdint>
#include <optional>
#include <vector>

class QComboBox;
class QListWidget;
class QPushButton;
class QWidget;

namespace tavimo {

class Ledger;
struct RecordTag;

class SelectionListWindow : public QDialog {
    Q_OBJECT
public:
    // `kind`: 38 accounts, 70 shops, 73 tags.
    SelectionListWindow(Ledger& book, int32_t kind, QWidget* parent = nullptr);

    // The chosen record's id, 0 for "-- 選択しない --", or `current` when the window was closed
    // without a choice. With an anchor the window opens below it.
    static int32_t select(Ledger& book, int32_t current, int32_t kind, QWidget* parent = nullptr,
                          bool editMode = false, QWidget* anchor = nullptr);

    // Shows the list as it opens on `current` (its group chosen and its row selected).
    void openOn(int32_t current);
    void setEditMode(bool on);
    bool editMode() const { return editMode_; }
    void setAnchor(QWidget* anchor) { anchor_ = anchor; }
    int32_t chosenId() const { return chosen_; }
    bool changed() const { return changed_; }

    QComboBox* groupBox = nullptr;
    QListWidget* itemList = nullptr;
    QPushButton* editButton = nullptr;
    QPushButton* newButton = nullptr;
    QWidget* editBar = nullptr;
    QPushButton* upButton = nullptr;
    QPushButton* downButton = nullptr;
    QPushButton* deleteButton = nullptr;
    QPushButton* groupButton = nullptr;
    QPushButton* renameButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void chooseGroup(int index);
    void toggleEditMode();
    void makeNew();
    void makeGroup();
    void renameSelected();
    void moveUp();
    void moveDown();
    void deleteSelected();

private:
    // Fills the list for the chosen group and selects the row of `id` (else the row `fallback`).
    void refill(int32_t id, int fallback = 0);
    void chooseGroupNumber(int choice, int32_t selectId);
    int currentRow() const;
    int32_t idAt(int row) const;
    int currentGroupNumber() const;
    void moveSelected(bool up);
    void chooseRow(int row);
    void updateButtons();
    // The line input for a shop's name with its group chooser preset to `group`; `group` returns
    // the group chosen (0 none). None on cancel or an empty name.
    std::optional<QString> askShop(const QString& title, const QString& name, int& group);
    // "修正" on a shop: its name and group.
    bool renameShop(RecordTag* shop);

    Ledger& book_;
    int32_t kind_;
    int groupChoice_ = kAllShopsChoice;
    std::vector<SelectionRow> rows_;
    std::vector<GroupChoice> choices_;
    bool editMode_ = false;
    bool changed_ = false;
    int32_t chosen_ = 0;
    QWidget* anchor_ = nullptr;
};

} // namespace tavimo
