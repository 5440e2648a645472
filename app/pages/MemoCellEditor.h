// The in-place memo field of the input sheets' lists: opened over one cell with the current
// memo; Enter or leaving the field stores the text, Escape drops it.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QLineEdit;
class QTableWidget;

namespace tavimo {

class MemoCellEditor : public QObject {
    Q_OBJECT
public:
    using Store = std::function<void(const QString& text)>;

    explicit MemoCellEditor(QTableWidget* table);

    // Ends an open field first (storing it), then opens one over the cell.
    void open(int row, int column, const QString& text, Store store);
    // Ends the open field: stores the text unless it was cancelled.
    void finish();
    // Ends the open field without storing it (its rows are going).
    void cancel() {
        cancelled_ = true;
        finish();
    }
    bool isOpen() const { return field_ != nullptr; }
    QLineEdit* field() const { return field_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTableWidget* table_;
    QPointer<QLineEdit> field_;
    QString before_;
    Store store_;
    bool cancelled_ = false;
};

} // namespace tavimo
