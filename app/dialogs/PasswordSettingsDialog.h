// "パスワードの設定": sets or removes the password of the open book.
#pragma once

#include "store/PasswordRules.h"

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

    QLabel* LblStatus = nullptr;
    QLineEdit* EditPassWord1 = nullptr;
    QLineEdit* EditPassWord2 = nullptr;
    QCheckBox* ChkShowPassWord = nullptr;
    QPushButton* BtnSetPassWord = nullptr;
    QPushButton* BtnRemovePassWord = nullptr;
    QPushButton* BtnClose = nullptr;

public slots:
    void BtnSetPassWordClick();
    void BtnRemovePassWordClick();
    void ChkShowPassWordClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showState();

    BookSession& book_;
};

} // namespace tavimo
