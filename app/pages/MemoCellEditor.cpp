/*
 * Puts a QLineEdit over one cell of a table's viewport and hands its text to a Store callback when
 * it closes. open first finishes any field still open, so at most one is open at a time. finish
 * runs on Enter or Escape, on editingFinished when the field loses focus, and from cancel. It
 * stores only when the edit was not cancelled and the text differs from the text open received.
 */
#include "app/pages/MemoCellEditor.h"

#include "app/pages/SheetWidgets.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>

namespace tavimo {

MemoCellEditor::MemoCellEditor(QTableWidget* table) : QObject(table), table_(table) {}

void MemoCellEditor::open(int row, int column, const QString& text, Store store) {
    finish();
    store_ = std::move(store);
    before_ = text;
    cancelled_ = false;
    // The field's parent is the viewport, so the visualRect of the cell gives its place directly.
    field_ = new QLineEdit(table_->viewport());
    field_->setObjectName(QStringLiteral("memoCell"));
    field_->setAccessibleName(QStringLiteral("メモ"));
    // The field takes at most 250 characters.
    field_->setMaxLength(250);
    field_->setText(text);
    field_->setGeometry(table_->visualRect(table_->model()->index(row, column)));
    field_->installEventFilter(this);
    field_->show();
    field_->setFocus();
    connect(field_, &QLineEdit::editingFinished, this, &MemoCellEditor::finish);
}

void MemoCellEditor::finish() {
    if (!field_) return;
    QLineEdit* field = field_;
    // field_ is cleared before the hide, so the editingFinished that hiding a focused field may
    // emit re-enters finish and returns at once.
    field_ = nullptr;
    field->hide();
    // deleteLater keeps the widget alive, so its text can still be read below.
    field->deleteLater();
    // The callback is moved out before it is called, so a store that opens a new field starts with
    // a fresh store_.
    const Store store = std::move(store_);
    store_ = nullptr;
    if (!cancelled_ && field->text() != before_ && store) store(field->text());
}

bool MemoCellEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        // Enter stores and Escape drops the text; neither goes on to the list.
        auto* key = static_cast<QKeyEvent*>(event);
        // Escape marks the edit as cancelled before finish, so nothing is stored.
        if (key->key() == Qt::Key_Escape) cancelled_ = true;
        if (key->key() == Qt::Key_Escape || isEnter(key)) {
            finish();
            table_->setFocus();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tavimo
