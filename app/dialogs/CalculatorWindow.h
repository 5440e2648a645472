// The calculator: one small always-on-top adding machine for the whole program, shown beside the
// amount or quantity field that opened it. While it is shown, the keys typed into that field go
// to the calculator; Enter hands the result back to the field, Esc closes without it. Keys that
// edit the field itself (with Ctrl, the arrows, Backspace before anything is typed here) stay
// with the field, and an edit of the field starts the calculator over from its value.
#pragma once

#include "foundation/Calculator.h"

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;

namespace tavimo {

class CalculatorWindow : public QWidget {
    Q_OBJECT
public:
    explicit CalculatorWindow(QWidget* parent = nullptr);
    ~CalculatorWindow() override;

    // The program's calculator, made on first use.
    static CalculatorWindow* shared();

    // Opens for `field`: cleared, the field's whole number loaded as a result, placed at `at`
    // (moved up by its own height when `above`), or under the field's lower left corner.
    void open(QLineEdit* field, std::optional<QPoint> at = std::nullopt, bool above = false);
    // Opens for `field` beside `panel` (global coordinates): to its right, else to its left,
    // else below or above it, always inside the screen, so that the panel stays in view.
    void openBeside(QLineEdit* field, const QRect& panel);
    QLineEdit* target() const { return target_; }
    const Calculator& calculator() const { return calc_; }

    QLabel* display = nullptr;
    QLabel* resultMark = nullptr; // " =" while a result is shown
    QPushButton* digitButtons[10] = {};
    QPushButton* doubleZeroButton = nullptr;
    QPushButton* tripleZeroButton = nullptr;
    QPushButton* clearButton = nullptr;
    QPushButton* backspaceButton = nullptr;
    QPushButton* plusButton = nullptr;
    QPushButton* minusButton = nullptr;
    QPushButton* percentButton = nullptr;
    QPushButton* threePercentButton = nullptr;
    QPushButton* fivePercentButton = nullptr;
    QPushButton* roundingButton = nullptr;
    QPushButton* enterButton = nullptr;
    QPushButton* helpButton = nullptr;

signals:
    // The result was handed back into `field` by Enter; its owner takes it and moves on.
    void valueReturned(QLineEdit* field);
    // The help page of the calculator ("help_121").
    void helpRequested(const QString& key);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // True when the key was the calculator's.
    bool handleKey(QKeyEvent* event);
    void refresh();
    void handBack(bool notify);
    void escape();
    void forgetTarget();
    void placeAt(QPoint topLeft);
    void prepare(QLineEdit* field);
    void loadFromField();

    Calculator calc_;
    QPointer<QLineEdit> target_;
    // Something was typed or pressed here since the value was taken from the field.
    bool touched_ = false;
};

} // namespace tavimo
