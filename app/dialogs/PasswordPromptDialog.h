// "パスワードを入力": asks for the password of a locked book (and before a password is removed).
#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace tavimo {

class PasswordPromptDialog : public QDialog {
    Q_OBJECT
public:
    explicit PasswordPromptDialog(QWidget* parent = nullptr);
    ~PasswordPromptDialog() override;

    // Runs the dialog: the typed text on OK (possibly empty), none on cancel. The field is
    // emptied before returning.
    std::optional<QString> ask();

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void updateMasking();

private:
    QLineEdit* passwordEdit = nullptr;
    QCheckBox* showPasswordCheck = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
};

// Masks a password field with "*" (instead of the style's dot) or shows it plainly.
void setPasswordMasked(QLineEdit* field, bool masked);

} // namespace tavimo
