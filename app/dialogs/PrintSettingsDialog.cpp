/*
 * Lets the user edit the four print margins in millimetres against the limits of the current
 * printer. The dialog keeps its own copy of the settings, refreshed from the printer report.
 * showRecord fills the labels and spin boxes from that copy, and settings() builds the result by
 * laying the spin-box values over it. The optional printer-setup callback can bring in a new
 * report; the ranges are then recomputed and shown again.
 */
#include "app/dialogs/PrintSettingsDialog.h"

#include "app/shell/DialogPlacement.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tavimo {

PrintSettingsDialog::PrintSettingsDialog(const print::PrintSettings& settings,
                                         const print::PrinterReport& printer, PrinterSetup printerSetup,
                                         QWidget* parent)
    : QDialog(parent), settings_(settings), printerSetup_(std::move(printerSetup)) {
    setObjectName(QStringLiteral("PrintSettingsDialog"));
    setWindowTitle(QStringLiteral(" 印刷設定"));
    QFont f = QApplication::font();
    f.setPointSize(10);
    setFont(f);
    // The copy is refreshed from the printer before any field is filled, so the ranges shown match
    // that printer.
    settings_.refresh(printer);

    printerLabel = new QLabel(this);
    printerLabel->setObjectName(QStringLiteral("printerLabel"));
    resolutionLabel = new QLabel(this);
    resolutionLabel->setObjectName(QStringLiteral("resolutionLabel"));
    areaLabel = new QLabel(this);
    areaLabel->setObjectName(QStringLiteral("areaLabel"));

    auto* grid = new QGridLayout;
    const QString captions[4] = {QStringLiteral("上端"), QStringLiteral("下端"), QStringLiteral("左端"),
                                 QStringLiteral("右端")};
    const char* names[4] = {"topEdit", "bottomEdit", "leftEdit", "rightEdit"};
    QSpinBox** fields[4] = {&topEdit, &bottomEdit, &leftEdit, &rightEdit};
    for (int i = 0; i < 4; ++i) {
        // Each caption gets a digit mnemonic: the first row reads 上端(&1), so Alt+1 focuses the top
        // margin through the buddy.
        auto* label = new QLabel(captions[i] + QStringLiteral("(&%1)").arg(i + 1), this);
        QSpinBox* field = new QSpinBox(this);
        field->setObjectName(QString::fromLatin1(names[i]));
        field->setAccessibleName(captions[i]);
        field->setSuffix(QStringLiteral(" mm"));
        // A typed number outside the range is moved into it when the field is left.
        field->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
        // With tracking off, the spin box does not emit a value change on each keystroke, only
        // when editing finishes.
        field->setKeyboardTracking(false);
        label->setBuddy(field);
        rangeLabels_[i] = new QLabel(this);
        // Each range label's name is derived from its field's name: "topEdit" becomes "topRange".
        rangeLabels_[i]->setObjectName(
            QString::fromLatin1(names[i]).replace(QStringLiteral("Edit"), QStringLiteral("Range")));
        grid->addWidget(label, i, 0);
        grid->addWidget(field, i, 1);
        grid->addWidget(rangeLabels_[i], i, 2);
        *fields[i] = field;
    }

    setupButton = new QPushButton(QStringLiteral("用紙・プリンタ設定(&S)"), this);
    setupButton->setObjectName(QStringLiteral("setupButton"));
    setupButton->setAccessibleName(QStringLiteral("用紙・プリンタ設定"));
    // The button is hidden when no printer-setup callback was given, so the click handler is not
    // reachable from the button in that case.
    setupButton->setVisible(bool(printerSetup_));
    okButton = new QPushButton(QStringLiteral("Ok"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setAccessibleName(QStringLiteral("Ok"));
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setAccessibleName(QStringLiteral("Cancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(setupButton);
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(printerLabel);
    layout->addWidget(resolutionLabel);
    layout->addWidget(areaLabel);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(setupButton, &QPushButton::clicked, this, [this] {
        // When the callback returns no report, the settings and the fields stay as they were.
        if (const auto report = printerSetup_(this)) {
            // The margins already typed are taken in first, so showRecord does not reset them to
            // the values from before the setup.
            settings_ = this->settings();
            settings_.refresh(*report);
            showRecord();
        }
    });
    setTabOrder(topEdit, bottomEdit);
    setTabOrder(bottomEdit, leftEdit);
    setTabOrder(leftEdit, rightEdit);
    setTabOrder(rightEdit, okButton);
    setTabOrder(okButton, cancelButton);
    // Tab runs from the four margins to Ok and Cancel, and ends on the setup button.
    setTabOrder(cancelButton, setupButton);
    showRecord();
}

void PrintSettingsDialog::showRecord() {
    printerLabel->setText(QString::fromStdU16String(settings_.printerName));
    resolutionLabel->setText(QStringLiteral("解像度 : %1 (dpi)").arg(settings_.dpi));
    areaLabel->setText(QStringLiteral("印刷可能範囲：%1(縦)×%2(横) mm")
                           .arg(settings_.printableHeightMm)
                           .arg(settings_.printableWidthMm));
    const int values[4] = {settings_.top, settings_.bottom, settings_.left, settings_.right};
    const int minimum[4] = {settings_.minTop, settings_.minBottom, settings_.minLeft, settings_.minRight};
    const int maximum[4] = {settings_.maxTop(), settings_.maxBottom(), settings_.maxLeft(),
                            settings_.maxRight()};
    QSpinBox* fields[4] = {topEdit, bottomEdit, leftEdit, rightEdit};
    for (int i = 0; i < 4; ++i) {
        // Each bound is padded to two characters: minimum 5 and maximum 30 show as "(  5 ～ 30 )".
        rangeLabels_[i]->setText(QStringLiteral("( %1 ～ %2 )").arg(minimum[i], 2).arg(maximum[i], 2));
        // If the maximum falls below the minimum, the range collapses to the minimum: for example,
        // min 5 and max 3 give 5..5.
        fields[i]->setRange(minimum[i], std::max(minimum[i], maximum[i]));
        // The range is set before the value, so a stored margin outside the new limits is clamped
        // into them.
        fields[i]->setValue(values[i]);
    }
}

print::PrintSettings PrintSettingsDialog::settings() const {
    // Everything except the four margins comes from the dialog's copy, including anything
    // refreshed by printer setup.
    print::PrintSettings s = settings_;
    s.top = topEdit->value();
    s.bottom = bottomEdit->value();
    s.left = leftEdit->value();
    s.right = rightEdit->value();
    return s;
}

void PrintSettingsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // As in the other dialogs, only shows the program starts are placed; window-system shows keep
    // the current position.
    if (!event->spontaneous()) placeDialog(this);
}

} // namespace tavimo
