/*
 * Factory functions that create each control under its parent and set its object name and, where a
 * caption is given, its accessible name, so callers get a named widget in one call.
 */
#include "app/widgets/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace tavimo {

QPushButton* makeButton(const QString& caption, const QString& name, QWidget* parent, EnterKey enter) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAccessibleName(caption);
    // With auto-default off, a focused button does not take the Enter key from the dialog's own
    // default button.
    if (enter == EnterKey::Ignored) button->setAutoDefault(false);
    return button;
}

QCheckBox* makeCheck(const QString& caption, const QString& name, QWidget* parent) {
    auto* check = new QCheckBox(caption, parent);
    check->setObjectName(name);
    check->setAccessibleName(caption);
    return check;
}

QComboBox* makeListBox(const QString& caption, const QString& name, QWidget* parent,
                       const QStringList& items) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setAccessibleName(caption);
    box->addItems(items);
    return box;
}

QLineEdit* makeLineEdit(const QString& name, int maxLength, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    return edit;
}

QLabel* makeLabel(const QString& caption, QWidget* field, QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    label->setBuddy(field);
    // A name set before, for example by makeListBox, is kept.
    if (field->accessibleName().isEmpty()) {
        QString name = caption;
        // Strips the mnemonic mark: a bracketed "(&N)" as a whole, or a lone ampersand before any
        // character, so "名前(&N)" gives "名前" and "&Save" gives "Save".
        name.remove(QRegularExpression(QStringLiteral("\\(&.\\)|&(?=.)")));
        field->setAccessibleName(name);
    }
    return label;
}

} // namespace tavimo
