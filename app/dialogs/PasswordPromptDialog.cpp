/*
 * Asks for a locked book's password in a masked field, with a check box that unmasks it. ask()
 * empties the field before and after each modal run, returns the text only on OK and wipes its
 * copy on cancel; the destructor clears the field once more. setPasswordMasked() is shared with
 * the password settings dialog.
 */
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
    // Masking sets the style sheet's masking character; unmasking clears the style sheet along
    // with the echo mode.
    field->setStyleSheet(masked ? QStringLiteral("lineedit-password-character: 42;") : QString());
}

PasswordPromptDialog::PasswordPromptDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PasswordPromptDialog"));
    setWindowTitle(QStringLiteral("パスワードを入力"));
    auto* caption =
        new QLabel(QStringLiteral("開こうとしているファイルにはパスワードが設定されています。"), this);
    caption->setObjectName(QStringLiteral("captionLabel"));
    passwordEdit = new QLineEdit(this);
    passwordEdit->setObjectName(QStringLiteral("passwordEdit"));
    passwordEdit->setAccessibleName(QStringLiteral("パスワード"));
    // At most 32 units can be typed; whether the text is a valid password is not checked here.
    passwordEdit->setMaxLength(32);
    setPasswordMasked(passwordEdit, true);
    showPasswordCheck = new QCheckBox(QStringLiteral("パスワードをマスクしないで入力"), this);
    showPasswordCheck->setObjectName(QStringLiteral("showPasswordCheck"));
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("キャンセル"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));

    for (QAbstractButton* b :
         std::initializer_list<QAbstractButton*>{showPasswordCheck, okButton, cancelButton})
        b->setAccessibleName(b->text());

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(passwordEdit);
    layout->addWidget(showPasswordCheck);
    layout->addLayout(buttons);

    connect(showPasswordCheck, &QCheckBox::clicked, this, &PasswordPromptDialog::updateMasking);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    passwordEdit->setFocus();
}

PasswordPromptDialog::~PasswordPromptDialog() {
    passwordEdit->clear();
}

std::optional<QString> PasswordPromptDialog::ask() {
    // The field is cleared before each run, so text from an earlier ask() never shows up again.
    passwordEdit->clear();
    passwordEdit->setFocus();
    const bool ok = exec() == QDialog::Accepted;
    QString typed = passwordEdit->text();
    // The field is emptied whether the dialog was accepted or not; on OK the local copy is the
    // only one handed out.
    passwordEdit->clear();
    if (!ok) {
        // On cancel the local copy is wiped before it goes out of scope.
        wipeText(typed);
        return std::nullopt;
    }
    return typed;
}

void PasswordPromptDialog::updateMasking() {
    setPasswordMasked(passwordEdit, !showPasswordCheck->isChecked());
    // Focus goes back to the field after the check box is clicked, so typing can continue.
    passwordEdit->setFocus();
}

void PasswordPromptDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The dialog is placed only on shows the program itself causes, such as exec(), and not on
    // shows the window system sends.
    if (!event->spontaneous()) placeDialog(this);
}

} // namespace tavimo
