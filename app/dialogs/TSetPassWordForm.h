// "パスワードの設定": sets or removes the password of the open book.
#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavimo {

class BookSession;

enum class PasswordProblem { None, Mismatch, BadCharacter, BadLength };

// The checks of a new password typed twice: the two must match, then 4 to 16 UTF-8 bytes,
// then only ASCII letters and digits.
PasswordProblem checkNewPassword(const QString& first, const QString& second);

class TSetPassWordForm : public QDialog {
    Q_OBJECT
public:
    explicit TSetPassWordForm(BookSession& book, QWidget* parent = nullptr);
    ~TSetPassWordForm() override;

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

private:
    void showState();

    BookSession& book_;
};

} // namespace tavimo
