// "印刷設定": the four page margins within what the printer can print, the printer's name,
// resolution and printable area, and the way to the system's page setup.
#pragma once

#include "app/print/PrintSettings.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QSpinBox;

namespace tavimo {

class PrintSettingsDialog : public QDialog {
    Q_OBJECT
public:
    // `printerSetup` runs the system's page setup and gives the printer's new report (none when
    // cancelled); without it the button is hidden.
    using PrinterSetup = std::function<std::optional<print::PrinterReport>(QWidget* parent)>;
    PrintSettingsDialog(const print::PrintSettings& settings, const print::PrinterReport& printer,
                        PrinterSetup printerSetup, QWidget* parent = nullptr);

    // The record with the margins as the fields show them.
    print::PrintSettings settings() const;

    QSpinBox* topEdit = nullptr;
    QSpinBox* bottomEdit = nullptr;
    QSpinBox* leftEdit = nullptr;
    QSpinBox* rightEdit = nullptr;
    QLabel* printerLabel = nullptr;
    QLabel* resolutionLabel = nullptr;
    QLabel* areaLabel = nullptr;
    QPushButton* setupButton = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The labels and the fields' ranges from the record; values moved into their ranges.
    void showRecord();

    print::PrintSettings settings_;
    PrinterSetup printerSetup_;
    QLabel* rangeLabels_[4] = {};
};

} // namespace tavimo
