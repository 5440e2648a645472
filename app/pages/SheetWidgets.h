// The small pieces the two sheets of the input page build their grids and keys from.
#pragma once

#include <Qt>

class QKeyEvent;
class QString;
class QTableWidget;
class QTableWidgetItem;
class QWidget;

namespace tavimo {

// A read-only grid of `columns` columns, one selection at a time, no row headings, Tab leaving it.
QTableWidget* makeSheetTable(QWidget* parent, const char* name, const QString& accessible, int columns);
QTableWidgetItem* sheetCell(const QString& text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
// A digit key without Ctrl (it starts the amount).
bool isDigitKey(const QKeyEvent* key);
bool isEnter(const QKeyEvent* key);

} // namespace tavimo
