#include "app/dialogs/PasswordPromptDialog.h"

#include "app/shell/BookSession.h"
#include "app/shell/DialogPlacement.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavimo {

void setPasswordMasked(QLineEdit* field, bool masked) {
    field->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    field->setStyleSheet(masked ? QStringLiteral("lineedit-password-character: 42;") : QString());
}

PasswordPromptDialog::PasswordPromptDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PasswordPromptDialog"));
    setWindowTitle(QStringLiteral("パスワードを入力"));
    auto* caption =
        new QLabel(QStringLiteral("開こうとしているファイルにはパスワードが設定されています。"), this);
    caption->setObjectName(QStringLiteral("LblCaption"));
    EditPassWord = new QLineEdit(this);
    EditPassWord->setObjectName(QStringLiteral("EditPassWord"));
    EditPassWord->setMaxLength(32);
    setPasswordMasked(EditPassWord, true);
    ChkShowPassWord = new QCheckBox(QStringLiteral("パスワードをマスクしないで入力"), this);
    ChkShowPassWord->setObjectName(QStringLiteral("ChkShowPassWord"));
    BtnOk = new QPushButton(QStringLiteral("OK"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(EditPassWord);
    layout->addWidget(ChkShowPassWord);
    layout->addLayout(buttons);

    connect(ChkShowPassWord, &QCheckBox::clicked, this, &PasswordPromptDialog::ChkShowPassWordClick);
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    EditPassWord->setFocus();
}

PasswordPromptDialog::~PasswordPromptDialog() {
    EditPassWord->clear();
}

std::optional<QString> PasswordPromptDialog::ask() {
    EditPassWord->clear();
    EditPassWord->setFocus();
    const bool ok = exec() == QDialog::Accepted;
    QString typed = EditPassWord->text();
    EditPassWord->clear();
    if (!ok) {
        wipeText(typed);
        return std::nullopt;
    }
    return typed;
}

void PasswordPromptDialog::ChkShowPassWordClick() {
    setPasswordMasked(EditPassWord, !ChkShowPassWord->isChecked());
    EditPassWord->setFocus();
}

void PasswordPromptDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) placeDialog(this);
}

} // namespace tavimo
