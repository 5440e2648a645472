// The small controls the dialogs and pages make, each named for the tests (object name) and for
// assistive technology (accessible name) in the one call that makes it, so that none is left
// without either. Arguments run alike: caption, object name, parent, then the rest.
#pragma once

#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace tavimo {

// Whether a push button in a dialog becomes the default button while it has the focus.
enum class EnterKey {
    Ignored,       // Enter stays with the dialog's own default button
    DialogDefault, // Qt's rule: any button of a dialog becomes the default with the focus
};

// A push button named by its caption.
QPushButton* makeButton(const QString& caption, const QString& name, QWidget* parent,
                        EnterKey enter = EnterKey::Ignored);
// A check box named by its caption.
QCheckBox* makeCheck(const QString& caption, const QString& name, QWidget* parent);
// A list box named by the caption of its label (never by its value), holding `items`.
QComboBox* makeListBox(const QString& caption, const QString& name, QWidget* parent,
                       const QStringList& items = {});
// A one-line field taking at most `maxLength` units; named by the label made for it (makeLabel).
QLineEdit* makeLineEdit(const QString& name, int maxLength, QWidget* parent);
// The label of `field`: its buddy, so that the label's mnemonic moves there; a field that has no
// accessible name yet takes the caption without its mnemonic mark.
QLabel* makeLabel(const QString& caption, QWidget* field, QWidget* parent);

} // namespace tavimo
