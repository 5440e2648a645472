// "パスワードの設定": sets or removes the password of the open book.
#pragma once

#include "ledger/PasswordChecks.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavimo {

class BookSession;

// The rules of a new password applied to the two fields' texts.
PasswordProblem checkNewPassword(const QString& first, const QString& second);

class PasswordSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit PasswordSettingsDialog(BookSession& book, QWidget* parent = nullptr);
    ~PasswordSettingsDialog() override;

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void setPassword();
    void removePassword();
    void updateMasking();

private:
    void showState();

    QLabel* statusLabel = nullptr;
    QLineEdit* passwordEdit = nullptr;
    QLineEdit* repeatPasswordEdit = nullptr;
    QCheckBox* showPasswordCheck = nullptr;
    QPushButton* setPasswordButton = nullptr;
    QPushButton* removePasswordButton = nullptr;
    QPushButton* closeButton = nullptr;

    BookSession& book_;
};

} // namespace tavimo
