// The one-line text prompt: a question, a field, a note on the length allowed and, for new shop
// names, a group choice. The core asks through it (installLineInputDialog).
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavimo {

class LineInputDialog : public QDialog {
    Q_OBJECT
public:
    // `limit` in UTF-16 units: positive any text, negative letters and digits, 0 the caller's
    // `note` with 120 units. With `groups` a "グループ" choice is shown. `inputMethod` lets the
    // field take the input-method editor (off: letters and digits are expected).
    LineInputDialog(const QString& title, const QString& initial, int limit, const QString& note = QString(),
                    const QStringList& groups = {}, bool inputMethod = true, QWidget* parent = nullptr);

    // Runs the dialog: the text cut to the limit (with the message when it had to be cut), or
    // none on cancel.
    std::optional<QString> ask();
    // The group chosen (0 first), -1 without groups.
    int chosenGroup() const;

    // The one-call form.
    static std::optional<QString> getText(QWidget* parent, const QString& title, const QString& initial,
                                          int limit, const QString& note = QString());

    QLabel* promptLabel = nullptr;
    QLineEdit* textEdit = nullptr;
    QLabel* noteLabel = nullptr;
    QLabel* groupLabel = nullptr;
    QComboBox* groupBox = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

private:
    int limit_;
};

// Makes the core's line input ask through this dialog.
void installLineInputDialog();

} // namespace tavimo
