/*
 * Routes file and password questions through a replaceable Prompts object. prompts() gives the
 * installed replacement when one is set, else a function-static default whose virtual methods run
 * real dialogs. Both file methods share runFileDialog, which builds a placed QFileDialog from the
 * "text|pattern" filter and returns the first chosen path, or an empty string on cancel.
 * installPrompts swaps the pointer and returns the previous object, so a caller can put it back
 * afterwards.
 */
#include "app/shell/Prompts.h"

#include "app/dialogs/PasswordPromptDialog.h"
#include "app/shell/DialogPlacement.h"

#include <QFileDialog>
#include <QStringList>

namespace tavimo {

namespace {
// Built on first use, so no standard object exists until a prompt is first asked.
Prompts& standardPrompts() {
    static Prompts standard;
    return standard;
}
// Null means the standard prompts are in use; only installPrompts changes it.
Prompts* current = nullptr;

QString runFileDialog(QWidget* parent, QFileDialog::AcceptMode mode, const QString& title,
                      const QString& folder, const QString& name, const QString& filter,
                      bool confirmOverwrite = false) {
    PlacedDialog<QFileDialog> dialog(parent, title, folder, qtFileFilter(filter));
    dialog.setAcceptMode(mode);
    // Opening accepts only files that already exist; saving accepts any name.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // Qt's option is the negation: the dialog asks about overwriting only when confirmOverwrite is
    // true.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !confirmOverwrite);
    // A name typed without extension takes the filter's, before the overwrite question is asked.
    if (mode == QFileDialog::AcceptSave) {
        // Section 1 is the first pattern: "Text (*.txt)|*.txt" gives "*.txt", so the suffix is
        // "txt". A first pattern of "*.*" sets no suffix.
        const QString first = filter.section(u'|', 1, 1);
        if (first.startsWith(QStringLiteral("*.")) && first != QStringLiteral("*.*"))
            dialog.setDefaultSuffix(first.mid(2));
    }
    if (!name.isEmpty()) dialog.selectFile(name);
    // Cancel or closing the dialog gives the empty string that the Prompts contract promises.
    if (dialog.exec() != QDialog::Accepted) return QString();
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}
} // namespace

QString Prompts::openFile(QWidget* parent, const QString& title, const QString& folder,
                          const QString& filter) {
    return runFileDialog(parent, QFileDialog::AcceptOpen, title, folder, QString(), filter);
}

QString Prompts::saveFile(QWidget* parent, const QString& title, const QString& folder, const QString& name,
                          const QString& filter, bool confirmOverwrite) {
    return runFileDialog(parent, QFileDialog::AcceptSave, title, folder, name, filter, confirmOverwrite);
}

std::optional<QString> Prompts::password(QWidget* parent) {
    PasswordPromptDialog form(parent);
    return form.ask();
}

Prompts& prompts() {
    return current ? *current : standardPrompts();
}

Prompts* installPrompts(Prompts* replacement) {
    Prompts* previous = current;
    current = replacement;
    return previous;
}

// Keeps the parts at even positions (the texts) and drops the patterns: "Text (*.txt)|*.txt|All
// (*.*)|*.*" becomes "Text (*.txt);;All (*.*)".
QString qtFileFilter(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList texts;
    for (qsizetype i = 0; i < parts.size(); i += 2)
        texts.append(parts[i]);
    return texts.join(QStringLiteral(";;"));
}

} // namespace tavimo
