/*
 * Builds the version dialog: the application's window icon, a selectable version line and an Ok
 * button that accepts.
 */
#include "app/dialogs/AboutDialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace tavimo {

QString AboutDialog::versionText() {
    // TAVIMO_VERSION has to expand to a string literal from the build, since QStringLiteral takes
    // literals only.
    return QStringLiteral("タビモ家計簿 version ") + QStringLiteral(TAVIMO_VERSION);
}

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutDialog"));
    setWindowTitle(QStringLiteral("バージョン情報"));
    setModal(true);
    QFont small = font();
    small.setPointSize(9);
    // Set on the dialog, the 9-point font passes to every child label and button.
    setFont(small);

    iconLabel = new QLabel(this);
    iconLabel->setObjectName(QStringLiteral("iconLabel"));
    QIcon icon = QApplication::windowIcon();
    // When the application has no window icon, the style's desktop icon stands in; either is drawn
    // at 48 by 48.
    if (icon.isNull()) icon = style()->standardIcon(QStyle::SP_DesktopIcon);
    iconLabel->setPixmap(icon.pixmap(48, 48));
    iconLabel->setAccessibleName(QStringLiteral("タビモ家計簿"));
    versionLabel = new QLabel(versionText(), this);
    versionLabel->setObjectName(QStringLiteral("versionLabel"));
    // Selectable text lets the version be copied from the dialog.
    versionLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    versionLabel->setAccessibleName(versionText());
    okButton = new QPushButton(QStringLiteral("Ok"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setAccessibleName(QStringLiteral("Ok"));
    okButton->setDefault(true);

    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    row->addWidget(iconLabel);
    row->addWidget(versionLabel, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 12);
    layout->addLayout(row);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    okButton->setFocus();
}

} // namespace tavimo
