/*
 * Sets a password when the book has none, or removes the one it has. showState() reads
 * book_.hasPassword() and enables either the two entry fields and the set button, or the remove
 * button. It runs at construction and after every set or remove attempt. Setting checks both
 * fields with checkNewPassword and hands the first to book_.setPassword(). Removing asks for the
 * current password through prompts() until it checks out or is cancelled. Local copies are wiped,
 * and the fields are cleared after use and in the destructor.
 */
#include "app/dialogs/PasswordSettingsDialog.h"

#include "app/dialogs/PasswordPromptDialog.h"
#include "app/shell/BookSession.h"
#include "app/shell/DialogPlacement.h"
#include "app/shell/Prompts.h"
#include "foundation/MsgBox.h"

#include <QByteArray>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavimo {

namespace {
// Messages shown after a removal succeeds, or after setting or removing fails.
constexpr char16_t kRemoved[] = u"パスワードを解除しました。";
constexpr char16_t kSetFailed[] = u"パスワードを設定できませんでした。";
constexpr char16_t kRemoveFailed[] = u"パスワードを解除できませんでした。";

// Help text wraps so the long notes fit the dialog's width.
QLabel* helpLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}
} // namespace

PasswordProblem checkNewPassword(const QString& first, const QString& second) {
    // The rule check works on UTF-8 bytes, so both texts are converted before the string_view
    // overload is called.
    QByteArray a = first.toUtf8();
    QByteArray b = second.toUtf8();
    const PasswordProblem problem = checkNewPassword(std::string_view(a.constData(), size_t(a.size())),
                                                     std::string_view(b.constData(), size_t(b.size())));
    // The byte copies are zeroed once the check is done, so the typed passwords do not stay in
    // those buffers.
    a.fill('\0');
    b.fill('\0');
    return problem;
}

PasswordSettingsDialog::PasswordSettingsDialog(BookSession& book, QWidget* parent)
    : QDialog(parent), book_(book) {
    setObjectName(QStringLiteral("PasswordSettingsDialog"));
    setWindowTitle(QStringLiteral("パスワードの設定"));
    statusLabel = new QLabel(this);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    passwordEdit = new QLineEdit(this);
    passwordEdit->setObjectName(QStringLiteral("passwordEdit"));
    repeatPasswordEdit = new QLineEdit(this);
    repeatPasswordEdit->setObjectName(QStringLiteral("repeatPasswordEdit"));
    // Both fields take at most 32 units and start masked; the length rule the caption states is
    // enforced by checkNewPassword, not by this cap.
    for (QLineEdit* field : {passwordEdit, repeatPasswordEdit}) {
        field->setMaxLength(32);
        setPasswordMasked(field, true);
    }
    showPasswordCheck = new QCheckBox(QStringLiteral("パスワードをマスクしないで入力"), this);
    showPasswordCheck->setObjectName(QStringLiteral("showPasswordCheck"));
    setPasswordButton = new QPushButton(QStringLiteral("パスワードを設定"), this);
    setPasswordButton->setObjectName(QStringLiteral("setPasswordButton"));
    removePasswordButton = new QPushButton(QStringLiteral("パスワードを解除"), this);
    removePasswordButton->setObjectName(QStringLiteral("removePasswordButton"));
    closeButton = new QPushButton(QStringLiteral("Close"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));

    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{showPasswordCheck, setPasswordButton,
                                                                      removePasswordButton, closeButton})
        b->setAccessibleName(b->text());

    auto* fields = new QFormLayout;
    const QString firstCaption = QStringLiteral("パスワード(半角英数字で4文字以上16文字以内)");
    const QString secondCaption = QStringLiteral("上と同じパスワードをもう一度入力");
    fields->addRow(firstCaption, passwordEdit);
    fields->addRow(secondCaption, repeatPasswordEdit);
    passwordEdit->setAccessibleName(firstCaption);
    repeatPasswordEdit->setAccessibleName(secondCaption);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(setPasswordButton);
    buttons->addWidget(removePasswordButton);
    buttons->addStretch();
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(statusLabel);
    layout->addWidget(helpLabel(
        QStringLiteral("（注意）  パスワードを忘れると二度とファイルを開くことができなくなります。"
                       "設定したパスワードは、どこか(他人の分からない場所)に控えておくことをお勧めします。"),
        this));
    layout->addLayout(fields);
    layout->addWidget(showPasswordCheck);
    layout->addWidget(helpLabel(
        QStringLiteral("パスワードを設定するには、上の二つのパスワードボックスに同一のパスワードを入力して、"
                       "［パスワードを設定する］ボタンを押してください。"),
        this));
    layout->addWidget(helpLabel(
        QStringLiteral("パスワードを再設定するには、今設定されているパスワードをいったん解除してください。"
                       "解除すると［パスワードを設定する］ボタンが有効になります。"),
        this));
    layout->addWidget(
        helpLabel(QStringLiteral("パスワードを解除するには、[パスワードを解除する]ボタンを押して、"
                                 "今設定されているパスワードを再度入力してください。"),
                  this));
    // What the password covers, said plainly: the directory stays readable.
    layout->addWidget(helpLabel(
        QStringLiteral(
            "（保護される範囲）  "
            "パスワードで読めなくなるのは、各データの中身（名称・メモ・文章・設定など）です。"
            "金額・数量・日付・データの種類（品名の番号）は、ファイルの形式を知る人には読み取れます。"),
        this));
    layout->addLayout(buttons);

    connect(setPasswordButton, &QPushButton::clicked, this, &PasswordSettingsDialog::setPassword);
    connect(removePasswordButton, &QPushButton::clicked, this, &PasswordSettingsDialog::removePassword);
    connect(showPasswordCheck, &QCheckBox::clicked, this, &PasswordSettingsDialog::updateMasking);
    // Close accepts the dialog; every change has already been made by the other buttons.
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    // The initial state is read from the book, so the dialog opens with either set or remove
    // available, never both.
    showState();
}

PasswordSettingsDialog::~PasswordSettingsDialog() {
    passwordEdit->clear();
    repeatPasswordEdit->clear();
}

void PasswordSettingsDialog::showState() {
    const bool locked = book_.hasPassword();
    statusLabel->setText(locked ? QStringLiteral("現在、このファイルにはパスワードが設定されています。")
                                : QStringLiteral("現在、このファイルにはパスワードは設定されていません。"));
    // Set and remove exclude each other: changing a password means removing it first, as the help
    // text says.
    setPasswordButton->setEnabled(!locked);
    passwordEdit->setEnabled(!locked);
    repeatPasswordEdit->setEnabled(!locked);
    showPasswordCheck->setEnabled(!locked);
    removePasswordButton->setEnabled(locked);
}

void PasswordSettingsDialog::setPassword() {
    QString first = passwordEdit->text();
    QString second = repeatPasswordEdit->text();
    const PasswordProblem problem = checkNewPassword(first, second);
    // The repeated copy is wiped right after the check either way; the first is kept only when it
    // passes.
    wipeText(second);
    if (problem != PasswordProblem::None) {
        wipeText(first);
        MsgBox(passwordProblemText(problem));
        passwordEdit->setFocus();
        return;
    }
    // The fields are cleared whether or not the book accepted the password; on failure the message
    // follows and the state is shown again.
    const bool ok = book_.setPassword(first);
    passwordEdit->clear();
    repeatPasswordEdit->clear();
    if (!ok) MsgBox(kSetFailed);
    showState();
}

void PasswordSettingsDialog::removePassword() {
    // A wrong password just asks again without a message; only a cancelled prompt leaves without
    // removing anything.
    for (;;) {
        std::optional<QString> typed = prompts().password(this);
        if (!typed) return;
        if (book_.checkPassword(*typed)) break;
    }
    // Removal runs only after checkPassword has accepted a typed password.
    if (book_.removePassword())
        MsgBox(kRemoved);
    else
        MsgBox(kRemoveFailed);
    showState();
}

void PasswordSettingsDialog::updateMasking() {
    const bool masked = !showPasswordCheck->isChecked();
    setPasswordMasked(passwordEdit, masked);
    setPasswordMasked(repeatPasswordEdit, masked);
    // Focus returns to the first field after the check box is clicked.
    passwordEdit->setFocus();
}

void PasswordSettingsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // As in the password prompt, the dialog is placed only on shows the program causes.
    if (!event->spontaneous()) placeDialog(this);
}

} // namespace tavimo
