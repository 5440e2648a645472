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
constexpr char16_t kRemoved[] = u"パスワードを解除しました。";
constexpr char16_t kSetFailed[] = u"パスワードを設定できませんでした。";
constexpr char16_t kRemoveFailed[] = u"パスワードを解除できませんでした。";

QLabel* helpLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}
} // namespace

PasswordProblem checkNewPassword(const QString& first, const QString& second) {
    QByteArray a = first.toUtf8();
    QByteArray b = second.toUtf8();
    const PasswordProblem problem = checkNewPassword(std::string_view(a.constData(), size_t(a.size())),
                                                     std::string_view(b.constData(), size_t(b.size())));
    a.fill('\0');
    b.fill('\0');
    return problem;
}

PasswordSettingsDialog::PasswordSettingsDialog(BookSession& book, QWidget* parent)
    : QDialog(parent), book_(book) {
    setObjectName(QStringLiteral("PasswordSettingsDialog"));
    setWindowTitle(QStringLiteral("パスワードの設定"));
    LblStatus = new QLabel(this);
    LblStatus->setObjectName(QStringLiteral("LblStatus"));
    EditPassWord1 = new QLineEdit(this);
    EditPassWord1->setObjectName(QStringLiteral("EditPassWord1"));
    EditPassWord2 = new QLineEdit(this);
    EditPassWord2->setObjectName(QStringLiteral("EditPassWord2"));
    for (QLineEdit* field : {EditPassWord1, EditPassWord2}) {
        field->setMaxLength(32);
        setPasswordMasked(field, true);
    }
    ChkShowPassWord = new QCheckBox(QStringLiteral("パスワードをマスクしないで入力"), this);
    ChkShowPassWord->setObjectName(QStringLiteral("ChkShowPassWord"));
    BtnSetPassWord = new QPushButton(QStringLiteral("パスワードを設定"), this);
    BtnSetPassWord->setObjectName(QStringLiteral("BtnSetPassWord"));
    BtnRemovePassWord = new QPushButton(QStringLiteral("パスワードを解除"), this);
    BtnRemovePassWord->setObjectName(QStringLiteral("BtnRemovePassWord"));
    BtnClose = new QPushButton(QStringLiteral("Close"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("パスワード(半角英数字で4文字以上16文字以内)"), EditPassWord1);
    fields->addRow(QStringLiteral("上と同じパスワードをもう一度入力"), EditPassWord2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnSetPassWord);
    buttons->addWidget(BtnRemovePassWord);
    buttons->addStretch();
    buttons->addWidget(BtnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LblStatus);
    layout->addWidget(helpLabel(
        QStringLiteral("（注意）  パスワードを忘れると二度とファイルを開くことができなくなります。"
                       "設定したパスワードは、どこか(他人の分からない場所)に控えておくことをお勧めします。"),
        this));
    layout->addLayout(fields);
    layout->addWidget(ChkShowPassWord);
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

    connect(BtnSetPassWord, &QPushButton::clicked, this, &PasswordSettingsDialog::BtnSetPassWordClick);
    connect(BtnRemovePassWord, &QPushButton::clicked, this, &PasswordSettingsDialog::BtnRemovePassWordClick);
    connect(ChkShowPassWord, &QCheckBox::clicked, this, &PasswordSettingsDialog::ChkShowPassWordClick);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::accept);
    showState();
}

PasswordSettingsDialog::~PasswordSettingsDialog() {
    EditPassWord1->clear();
    EditPassWord2->clear();
}

void PasswordSettingsDialog::showState() {
    const bool locked = book_.hasPassword();
    LblStatus->setText(locked ? QStringLiteral("現在、このファイルにはパスワードが設定されています。")
                              : QStringLiteral("現在、このファイルにはパスワードは設定されていません。"));
    BtnSetPassWord->setEnabled(!locked);
    EditPassWord1->setEnabled(!locked);
    EditPassWord2->setEnabled(!locked);
    ChkShowPassWord->setEnabled(!locked);
    BtnRemovePassWord->setEnabled(locked);
}

void PasswordSettingsDialog::BtnSetPassWordClick() {
    QString first = EditPassWord1->text();
    QString second = EditPassWord2->text();
    const PasswordProblem problem = checkNewPassword(first, second);
    wipeText(second);
    if (problem != PasswordProblem::None) {
        wipeText(first);
        MsgBox(passwordProblemText(problem));
        EditPassWord1->setFocus();
        return;
    }
    const bool ok = book_.setPassword(first);
    EditPassWord1->clear();
    EditPassWord2->clear();
    if (!ok) MsgBox(kSetFailed);
    showState();
}

void PasswordSettingsDialog::BtnRemovePassWordClick() {
    for (;;) {
        std::optional<QString> typed = prompts().password(this);
        if (!typed) return;
        if (book_.checkPassword(*typed)) break;
    }
    if (book_.removePassword())
        MsgBox(kRemoved);
    else
        MsgBox(kRemoveFailed);
    showState();
}

void PasswordSettingsDialog::ChkShowPassWordClick() {
    const bool masked = !ChkShowPassWord->isChecked();
    setPasswordMasked(EditPassWord1, masked);
    setPasswordMasked(EditPassWord2, masked);
    EditPassWord1->setFocus();
}

void PasswordSettingsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) placeDialog(this);
}

} // namespace tavimo
