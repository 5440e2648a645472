/*
 * Small helpers the sheet pages share: a factory for a read-only single-selection table, a factory
 * for aligned text cells, and two key tests. A digit without Ctrl counts as the start of an
 * amount, and Enter means either Return or the keypad Enter.
 */
#include "app/pages/SheetWidgets.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>

namespace tavimo {

QTableWidget* makeSheetTable(QWidget* parent, const char* name, const QString& accessible, int columns) {
    auto* table = new QTableWidget(0, columns, parent);
    table->setObjectName(QString::fromLatin1(name));
    table->setAccessibleName(accessible);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    // Each row is the font height plus 6 pixels, so rows follow the widget's font.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    // With Tab navigation off, Tab moves focus out of the table instead of from cell to cell.
    table->setTabKeyNavigation(false);
    table->setWordWrap(false);
    return table;
}

QTableWidgetItem* sheetCell(const QString& text, Qt::Alignment align) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(align);
    return item;
}

bool isDigitKey(const QKeyEvent* key) {
    // Ctrl is excluded so shortcuts such as Ctrl+1 are not taken as typing.
    return key->key() >= Qt::Key_0 && key->key() <= Qt::Key_9 && !(key->modifiers() & Qt::ControlModifier);
}

bool isEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace tavimo
