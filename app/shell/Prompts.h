// The questions the shell asks through standard dialogs: file choices and the password entry.
// They go through one replaceable object so that the Qt tests can answer them from a script.
#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace tavimo {

class Prompts {
public:
    virtual ~Prompts() = default;
    // The chosen path, empty on cancel. `filter` is in the "text|pattern|text|pattern" form.
    virtual QString openFile(QWidget* parent, const QString& title, const QString& folder,
                             const QString& filter);
    // The same for a file to write; `name` is the proposed file name. With `confirmOverwrite`
    // choosing an existing file is confirmed in the dialog.
    virtual QString saveFile(QWidget* parent, const QString& title, const QString& folder,
                             const QString& name, const QString& filter, bool confirmOverwrite);
    // The typed password (possibly empty), none on cancel.
    virtual std::optional<QString> password(QWidget* parent);
};

// The prompts in use; the standard dialogs unless replaced.
Prompts& prompts();
// Replaces the prompts (none: the standard dialogs again) and gives the previous object.
Prompts* installPrompts(Prompts* replacement);

// "text|pattern|text|pattern" as Qt's ";;" list; each text already shows its pattern.
QString qtFileFilter(const QString& filter);

} // namespace tavimo
