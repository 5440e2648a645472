// "動作環境の設定": the user's own settings (start file, recent-files history, screen font) and
// copies of the goods-name file. OK writes the choices into the settings it was given.
#pragma once

// Qt first: moc reads the standard library's C++20 headers only after Qt's own.
#include <QDialog>
#include <QFont>

#include "app/shell/FileNames.h"

#include <array>
#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSettings;
class QTabWidget;

namespace tavimo {

struct AppSettings;

// What the dialog needs from the window: where the data and shared folders are, the settings
// store (for clearing the history at once) and the goods-file copy routine.
struct EnvironmentLinks {
    QString dataFolder;
    QString sharedFolder;
    std::function<std::unique_ptr<QSettings>()> openStore;
    // mode as the goods-file routine takes it; an empty folder means the mode's own.
    std::function<bool(GoodsFileCopy copy, const QString& folder)> copyGoodsFile;
};

class EnvironmentSettingsDialog : public QDialog {
    Q_OBJECT
public:
    EnvironmentSettingsDialog(AppSettings& settings, EnvironmentLinks links, QWidget* parent = nullptr);

    QTabWidget* tabs = nullptr;
    // font
    QLabel* fontLabel = nullptr;
    QLabel* sampleLabel = nullptr;
    QPushButton* fontButton = nullptr;
    QPushButton* fontResetButton = nullptr;
    // book file
    QButtonGroup* startGroup = nullptr;
    std::array<QRadioButton*, 4> startButtons{};
    QLineEdit* fileEdit = nullptr;
    QPushButton* browseButton = nullptr;
    QCheckBox* historyCheck = nullptr;
    QPushButton* clearHistoryButton = nullptr;
    // goods file
    QPushButton* recreateGoodsButton = nullptr;
    QPushButton* sharedCopyButton = nullptr;
    QPushButton* folderCopyButton = nullptr;
    QPushButton* besideBookCopyButton = nullptr;
    QCheckBox* freshCopyCheck = nullptr;
    QLabel* statusLabel = nullptr;
    // internet: empty addresses keep the program from calling out
    QLineEdit* noticeAddressEdit = nullptr;
    QLineEdit* helpAddressEdit = nullptr;
    QLineEdit* homeAddressEdit = nullptr;

    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void startChoiceChanged();
    void browse();
    void chooseFont();
    void copied(const QString& folder);
    void showFont();

    AppSettings& settings_;
    EnvironmentLinks links_;
    QFont font_;
    bool fontChanged_ = false;
    bool fontReset_ = false;
};

} // namespace tavimo
