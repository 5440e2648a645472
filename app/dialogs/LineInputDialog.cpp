/*
 * Builds the one-line prompt and runs it. The constructor lays out the question, the field, the
 * length note and, only when groups are given, a group choice; ask() runs it modally and applies
 * the limit kept in limit_ to the accepted text. getText() is construction plus ask(), and
 * installLineInputDialog() sends the core's line-input requests to getText(). The field accepts up
 * to kLineInputFieldUnits while it is being typed in; the caller's limit is applied only after OK.
 */
#include "app/dialogs/LineInputDialog.h"

#include "app/shell/QtText.h"
#include "foundation/LineInput.h"
#include "foundation/MsgBox.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavimo {

LineInputDialog::LineInputDialog(const QString& title, const QString& initial, int limit, const QString& note,
                                 const QStringList& groups, bool inputMethod, QWidget* parent)
    : QDialog(parent), limit_(limit) {
    setObjectName(QStringLiteral("LineInputDialog"));
    setWindowTitle(toQString(kProductCaption));
    promptLabel = new QLabel(title, this);
    promptLabel->setObjectName(QStringLiteral("promptLabel"));
    textEdit = new QLineEdit(initial, this);
    textEdit->setObjectName(QStringLiteral("textEdit"));
    // The field is capped at kLineInputFieldUnits rather than limit_, so accepted text can still
    // be longer than the limit; ask() shortens it afterwards.
    textEdit->setMaxLength(kLineInputFieldUnits);
    textEdit->setMinimumWidth(320);
    textEdit->setAccessibleName(title.isEmpty() ? QStringLiteral("入力") : title);
    // Without the input method the field asks for Latin text and no prediction, to match the
    // letters-and-digits limit.
    textEdit->setInputMethodHints(inputMethod ? Qt::ImhNone : Qt::ImhPreferLatin | Qt::ImhNoPredictiveText);
    textEdit->setAttribute(Qt::WA_InputMethodEnabled, inputMethod);
    promptLabel->setBuddy(textEdit);
    // The note is built from the limit and the caller's note, and is also given to the field as
    // its accessible description.
    noteLabel = new QLabel(toQString(lineInputNote(limit, toMString(note).view())), this);
    noteLabel->setObjectName(QStringLiteral("noteLabel"));
    textEdit->setAccessibleDescription(noteLabel->text());
    okButton = new QPushButton(QStringLiteral("Ok"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setAccessibleName(QStringLiteral("Ok"));
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setAccessibleName(QStringLiteral("Cancel"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(promptLabel);
    layout->addWidget(textEdit);
    layout->addWidget(noteLabel);
    // With an empty group list no group row is made and groupBox stays null, which chosenGroup()
    // reports as -1.
    if (!groups.isEmpty()) {
        groupLabel = new QLabel(QStringLiteral("グループ"), this);
        groupLabel->setObjectName(QStringLiteral("groupLabel"));
        groupBox = new QComboBox(this);
        groupBox->setObjectName(QStringLiteral("groupBox"));
        groupBox->addItems(groups);
        groupBox->setAccessibleName(QStringLiteral("グループ"));
        groupLabel->setBuddy(groupBox);
        auto* row = new QHBoxLayout;
        row->addWidget(groupLabel);
        row->addWidget(groupBox, 1);
        layout->addLayout(row);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);

    // The tab order goes through groupBox only when it exists; otherwise it runs from the field
    // straight to Ok.
    if (groupBox) {
        setTabOrder(textEdit, groupBox);
        setTabOrder(groupBox, okButton);
    } else {
        setTabOrder(textEdit, okButton);
    }
    setTabOrder(okButton, cancelButton);

    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // All of the initial text is selected, so typing replaces it.
    textEdit->setFocus();
    textEdit->selectAll();
}

std::optional<QString> LineInputDialog::ask() {
    // Cancel or closing the window returns none, and the text is never cut or reported.
    if (exec() != QDialog::Accepted) return std::nullopt;
    MString text = toMString(textEdit->text());
    // The text is cut only after the dialog has closed, and the message appears only when
    // something was actually removed.
    if (cutToLineInputLimit(text, limit_)) MsgBox(u"文字数を制限内に調整しました。");
    return toQString(text);
}

int LineInputDialog::chosenGroup() const {
    return groupBox ? groupBox->currentIndex() : -1;
}

std::optional<QString> LineInputDialog::getText(QWidget* parent, const QString& title, const QString& initial,
                                                int limit, const QString& note) {
    // The input method stays on for any limit of 0 or more and goes off for negative limits
    // (letters and digits). Here there are never groups.
    LineInputDialog dialog(title, initial, limit, note, {}, limit >= 0, parent);
    return dialog.ask();
}

void installLineInputDialog() {
    installLineInputHandler([](const MString& title, const MString& prompt, const MString& initial,
                               int maxChars) -> std::optional<MString> {
        // The core passes either a question and a limit, or (limit 0) its own note in the
        // prompt, which starts with ";".
        const bool promptIsNote = prompt.view().starts_with(u";");
        // With title "" and prompt "名前", "名前" becomes the question and there is no note. With a
        // prompt starting with ";", the title is the question, the prompt becomes the note and the
        // limit passed is 0.
        const QString question = toQString(title.empty() && !promptIsNote ? prompt : title);
        const QString note = promptIsNote ? toQString(prompt) : QString();
        const std::optional<QString> text = LineInputDialog::getText(
            QApplication::activeWindow(), question, toQString(initial), promptIsNote ? 0 : maxChars, note);
        // A cancel is passed back to the core as none.
        if (!text) return std::nullopt;
        return toMString(*text);
    });
}

} // namespace tavimo
