// The code-page choice that stands beside every button that opens a statement file:
// "自動判別" (the file's bytes tell), シフトJIS, UTF-8 or UTF-16.
#pragma once

class QComboBox;
class QLabel;
class QWidget;

namespace tavimo {

// The choice and its label "文字コード"; each item's data is the encoding (0 for 自動判別).
QComboBox* makeEncodingChoice(const char* objectName, QWidget* parent, QLabel*& label);

} // namespace tavimo
