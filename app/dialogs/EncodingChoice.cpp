/*
 * Builds the encoding choice used beside file-opening buttons: a "文字コード" label set as buddy of a
 * combo box with four items, each carrying its encoding value as data.
 */
#include "app/dialogs/EncodingChoice.h"

#include "foundation/WordReader.h"

#include <QComboBox>
#include <QLabel>

namespace tavimo {

// The label is handed back through the reference parameter, and the box's accessible name is
// copied from its text.
QComboBox* makeEncodingChoice(const char* objectName, QWidget* parent, QLabel*& label) {
    label = new QLabel(QStringLiteral("文字コード"), parent);
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(objectName));
    box->setAccessibleName(label->text());
    box->addItem(QStringLiteral("自動判別"), int(EncodingUnknown));
    box->addItem(QStringLiteral("シフトJIS"), int(EncodingAnsi));
    box->addItem(QStringLiteral("UTF-8"), int(EncodingUtf8));
    box->addItem(QStringLiteral("UTF-16"), int(EncodingUtf16LE));
    label->setBuddy(box);
    return box;
}

} // namespace tavimo
