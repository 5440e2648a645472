// "家計簿ファイルの設定": every option of the open book: closing day and first month, input and
// display options, the calendar's colours and the user's days off, the start page and screen
// design. "Setup" stores them in the book's settings blocks; "Cancel" keeps the book as it was.
#pragma once

// Qt first: moc reads the standard library's C++20 headers only after Qt's own.
#include <QDialog>

#include "ledger/BookOptions.h"

#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QTableWidgetItem;

namespace tavimo {

class Ledger;
struct RecordTag;

class BookSettingsDialog : public QDialog {
    Q_OBJECT
public:
    enum Tab { GeneralTab, CalendarTab, MenuBarTab, ShoppingTab };

    BookSettingsDialog(Ledger& book, const QString& bookPath, Tab first = GeneralTab,
                       QWidget* parent = nullptr);

    // What the controls say now.
    BookOptions options() const;

    QTabWidget* tabs = nullptr;
    QLabel* bookLabel = nullptr;
    // general
    QComboBox* closingDayBox = nullptr;
    QComboBox* firstMonthBox = nullptr;
    QComboBox* inputStyleBox = nullptr;
    QComboBox* startPageBox = nullptr;
    QComboBox* schemeBox = nullptr;
    QComboBox* shoppingModeBox = nullptr;
    QCheckBox* confirmCloseCheck = nullptr;
    QCheckBox* hideHintsCheck = nullptr;
    QCheckBox* calculatorCheck = nullptr;
    QCheckBox* enterBooksCheck = nullptr;
    QCheckBox* stillChartsCheck = nullptr;
    QCheckBox* doubleClickCheck = nullptr;
    QCheckBox* unitPriceCheck = nullptr;
    // calendar
    QComboBox* firstWeekdayBox = nullptr;
    QComboBox* monthNamesBox = nullptr;
    QComboBox* sixMonthFirstBox = nullptr;
    QComboBox* halfYearBox = nullptr;
    QCheckBox* sameAsYearCheck = nullptr;
    QCheckBox* eraCheck = nullptr;
    QCheckBox* monthMemoCheck = nullptr;
    QCheckBox* diaryIconCheck = nullptr;
    std::array<QCheckBox*, 5> holidayChecks{}; // Monday to Friday
    QTableWidget* colourGrid = nullptr;
    QPushButton* backgroundButton = nullptr;
    QPushButton* textColourButton = nullptr;
    QPushButton* calendarResetButton = nullptr;
    // menu bar
    QRadioButton* menuTopButton = nullptr;
    QRadioButton* menuBottomButton = nullptr;
    QCheckBox* indicatorsCheck = nullptr;
    // the two household indicators
    struct IndicatorControls {
        QCheckBox* enabledCheck = nullptr;
        QLineEdit* targetEdit = nullptr;
        QComboBox* dataBox = nullptr;    // 月支出, 貯蓄額, 月収入, 特定の口座
        QComboBox* accountBox = nullptr; // the accounts in use
        QComboBox* asOfBox = nullptr;    // as of the shown day, as of the closing day
    };
    std::array<IndicatorControls, 2> indicatorControls{};

    // shopping list: mail titles (0) and mail addresses (1)
    struct MailListControls {
        QTableWidget* table = nullptr;
        QPushButton* editButton = nullptr;
        QPushButton* newButton = nullptr;
        QPushButton* deleteButton = nullptr;
        QPushButton* upButton = nullptr;
        QPushButton* downButton = nullptr;
    };
    std::array<MailListControls, 2> mailLists{};

    QPushButton* setupButton = nullptr;
    QPushButton* cancelButton = nullptr;

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // One builder per tab; each makes the tab's controls and lays them out.
    QWidget* buildGeneralTab();
    QWidget* buildCalendarTab();
    QWidget* buildMenuBarTab();
    QWidget* buildShoppingTab();
    void load();
    void paintColours();
    void pickColour(bool background);
    void columnChosen(int column);
    void enableIndicators();
    void fillMailList(int list, int selectRow);
    void mailTextEdited(int list, QTableWidgetItem* item);
    void newMailText(int list);
    void deleteMailText(int list);
    void moveMailText(int list, bool up);
    // False when a target amount is not a number (the message was shown; it counts as 0).
    void storeIndicators();

    Ledger& book_;
    BookOptions loaded_;
    std::vector<RecordTag*> indicatorAccounts_;
    std::array<std::vector<RecordTag*>, 2> mailRecords_;
    bool fillingMail_ = false;
    std::array<ColourPair, kCalendarColumnCount> colours_{};
};

} // namespace tavimo
