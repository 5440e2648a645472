/*
 * A floating calculator that attaches to one QLineEdit at a time, takes that field's keys through
 * an event filter, and feeds them and its own button clicks to calc_, a Calculator. Callers reach
 * one window through shared(). They place it with open() or openBeside(), both of which first run
 * prepare() to bind the field and load its number. Each change ends in refresh(), which copies
 * calc_'s state into the labels and buttons. Enter writes the result into the field and emits
 * valueReturned. A hide by the program writes any pending result without the signal and unbinds
 * the field.
 */
#include "app/dialogs/CalculatorWindow.h"

#include "app/shell/DialogPlacement.h"
#include "app/shell/HelpOpener.h"
#include "app/shell/QtText.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace tavimo {

namespace {
// QPointer becomes null when the window is destroyed, so shared() builds a fresh one on the next
// call.
QPointer<CalculatorWindow> sharedCalculator;
}

// The help connection is made only when a window is created, so each instance gets exactly one
// connection.
CalculatorWindow* CalculatorWindow::shared() {
    if (!sharedCalculator) {
        sharedCalculator = new CalculatorWindow;
        connect(sharedCalculator, &CalculatorWindow::helpRequested, &HelpOpener::instance(),
                &HelpOpener::open);
    }
    return sharedCalculator;
}

// The tool window stays on top and refuses focus, so the caret stays in the field it serves.
CalculatorWindow::CalculatorWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("CalculatorWindow"));
    setWindowTitle(QStringLiteral(" Calculator"));
    // The field that opened the calculator keeps the focus; its keys come here.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);

    display = new QLabel(this);
    display->setObjectName(QStringLiteral("display"));
    display->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    display->setFrameShape(QFrame::StyledPanel);
    display->setFrameShadow(QFrame::Sunken);
    display->setAutoFillBackground(true);
    display->setMinimumWidth(200);
    QFont big = display->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    display->setFont(big);
    display->setAccessibleName(QStringLiteral("計算結果"));
    resultMark = new QLabel(QStringLiteral(" ="), this);
    resultMark->setObjectName(QStringLiteral("resultMark"));
    resultMark->setFont(big);
    resultMark->setAccessibleName(QStringLiteral("計算結果"));

    // Buttons take no focus and are not auto-default, so clicking one never moves the focus off
    // the field or triggers a default button.
    auto button = [this](const QString& caption, const char* name, const QString& hint = QString()) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        b->setMinimumSize(44, 30);
        b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        b->setAccessibleName(caption);
        if (!hint.isEmpty()) b->setToolTip(hint);
        return b;
    };
    for (int d = 0; d < 10; ++d)
        digitButtons[d] =
            button(QString::number(d), QStringLiteral("digit%1Button").arg(d).toLatin1().constData());
    doubleZeroButton = button(QStringLiteral("00"), "doubleZeroButton");
    tripleZeroButton = button(QStringLiteral("000"), "tripleZeroButton");
    clearButton = button(QStringLiteral("AC"), "clearButton");
    backspaceButton = button(QStringLiteral("▶"), "backspaceButton");
    backspaceButton->setAccessibleName(QStringLiteral("▶ 一文字消去"));
    plusButton = button(QStringLiteral("＋"), "plusButton");
    minusButton = button(QStringLiteral("－"), "minusButton");
    percentButton = button(QStringLiteral("%"), "percentButton",
                           QStringLiteral("最後の数値を割合と見なして計算します。"));
    const QString discount =
        QStringLiteral("最後の数値から指定割合で値引します。\n※＋キーに続けて押すと加算します。");
    threePercentButton = button(QStringLiteral("3%"), "threePercentButton", discount);
    fivePercentButton = button(QStringLiteral("5%"), "fivePercentButton", discount);
    roundingButton = button(QStringLiteral("UP"), "roundingButton",
                            QStringLiteral("割合計算時の丸め方法を切り替えます(UP:切り上げ DN:切り捨て)。"));
    enterButton = button(QStringLiteral("Enter"), "enterButton");
    helpButton = button(QStringLiteral("?"), "helpButton", QStringLiteral("オンラインヘルプを表示します。"));
    helpButton->setAccessibleName(QStringLiteral("? ヘルプ"));

    auto* top = new QHBoxLayout;
    top->setSpacing(2);
    top->addWidget(display, 1);
    top->addWidget(resultMark);
    auto* keys = new QGridLayout;
    keys->setSpacing(2);
    keys->addWidget(clearButton, 0, 0);
    keys->addWidget(backspaceButton, 0, 1);
    keys->addWidget(threePercentButton, 0, 2);
    keys->addWidget(fivePercentButton, 0, 3);
    keys->addWidget(helpButton, 0, 4);
    keys->addWidget(digitButtons[7], 1, 0);
    keys->addWidget(digitButtons[8], 1, 1);
    keys->addWidget(digitButtons[9], 1, 2);
    keys->addWidget(percentButton, 1, 3);
    keys->addWidget(roundingButton, 1, 4);
    keys->addWidget(digitButtons[4], 2, 0);
    keys->addWidget(digitButtons[5], 2, 1);
    keys->addWidget(digitButtons[6], 2, 2);
    keys->addWidget(minusButton, 2, 3);
    // Enter spans rows 2 to 4 of column 4, and plus spans rows 3 and 4 of column 3.
    keys->addWidget(enterButton, 2, 4, 3, 1);
    keys->addWidget(digitButtons[1], 3, 0);
    keys->addWidget(digitButtons[2], 3, 1);
    keys->addWidget(digitButtons[3], 3, 2);
    keys->addWidget(plusButton, 3, 3, 2, 1);
    keys->addWidget(digitButtons[0], 4, 0);
    keys->addWidget(doubleZeroButton, 4, 1);
    keys->addWidget(tripleZeroButton, 4, 2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addLayout(top);
    layout->addLayout(keys);

    // Every click marks the calculator as touched before running its step and then redraws. From
    // then on, Backspace goes to the calculator instead of the field.
    auto act = [this](QPushButton* b, auto&& what) {
        connect(b, &QPushButton::clicked, this, [this, what] {
            touched_ = true;
            what();
            refresh();
        });
    };
    for (int d = 1; d < 10; ++d)
        act(digitButtons[d], [this, d] { calc_.digit(d); });
    // The 0 button goes through zeros(1), the same path as the 00 and 000 buttons.
    act(digitButtons[0], [this] { calc_.zeros(1); });
    act(doubleZeroButton, [this] { calc_.zeros(2); });
    act(tripleZeroButton, [this] { calc_.zeros(3); });
    act(clearButton, [this] { calc_.clearAll(); });
    act(backspaceButton, [this] { calc_.backspace(); });
    act(plusButton, [this] { calc_.add(); });
    act(minusButton, [this] { calc_.subtract(); });
    act(percentButton, [this] { calc_.percent(); });
    act(threePercentButton, [this] { calc_.fixedPercent(3); });
    act(fivePercentButton, [this] { calc_.fixedPercent(5); });
    act(roundingButton, [this] { calc_.toggleRounding(); });
    // Worked out as the button goes down, handed back when it is released over it.
    connect(enterButton, &QPushButton::pressed, this, [this] {
        calc_.evaluate();
        refresh();
    });
    connect(enterButton, &QPushButton::clicked, this, [this] { handBack(true); });
    connect(helpButton, &QPushButton::clicked, this,
            [this] { emit helpRequested(QStringLiteral("help_121")); });
    refresh();
    adjustSize();
}

// Removes the filter and the textEdited connection, so the field keeps no link to a destroyed
// window.
CalculatorWindow::~CalculatorWindow() {
    forgetTarget();
}

void CalculatorWindow::prepare(QLineEdit* field) {
    // Hiding first runs hideEvent while target_ still names the old field, so a pending result
    // reaches that field before the new one is bound.
    if (isVisible()) hide(); // hands back to the previous field as hiding does
    target_ = field;
    loadFromField();
    if (field) {
        field->installEventFilter(this);
        // Typing into the field while the calculator is bound reloads it from the new text.
        connect(field, &QLineEdit::textEdited, this, &CalculatorWindow::loadFromField);
    }
    adjustSize();
}

// With no target, the calculator is only reset. Clearing touched_ lets Backspace edit the field
// again until a calculator key is used.
void CalculatorWindow::loadFromField() {
    calc_.reset();
    if (target_) calc_.load(Calculator::integerOf(toMString(target_->text()).view()), true);
    touched_ = false;
    refresh();
}

void CalculatorWindow::open(QLineEdit* field, std::optional<QPoint> at, bool above) {
    prepare(field);
    QPoint topLeft;
    // With neither a point nor a field, the window goes to (0,0) before placeAt.
    if (at)
        topLeft = *at;
    else if (field)
        topLeft = field->mapToGlobal(QPoint(0, field->height()));
    // above moves the window up by its own height, so its bottom edge sits on the given point.
    if (above) topLeft.ry() -= height();
    placeAt(topLeft);
}

void CalculatorWindow::openBeside(QLineEdit* field, const QRect& panel) {
    prepare(field);
    // Before its first showing the calculator's frame is unknown: the field's window has the
    // same kind of frame.
    QSize size = frameGeometry().size();
    // When the frame size still equals the client size, no frame is known yet. The field window's
    // frame margins are added instead: a field window of 816x639 framed around 800x600 adds 16x39.
    if (field && size == this->size())
        size += field->window()->frameGeometry().size() - field->window()->size();
    QScreen* screen = QGuiApplication::screenAt(panel.center());
    if (!screen) screen = field ? field->screen() : QGuiApplication::primaryScreen();
    const QRect work = screen ? screen->availableGeometry() : panel;
    // The candidates are tried in order: right of the panel, left, below, above. If none fits, the
    // right-hand place is kept.
    const QPoint candidates[] = {{panel.right() + 1, panel.top()},
                                 {panel.left() - size.width(), panel.top()},
                                 {panel.left(), panel.bottom() + 1},
                                 {panel.left(), panel.top() - size.height()}};
    QPoint topLeft = candidates[0];
    for (const QPoint& at : candidates) {
        const QRect place(at, size);
        // Beside means not over the panel; the height may still be moved into the screen.
        if (place.left() >= work.left() && place.right() <= work.right() &&
            (at.y() == panel.top() || (place.top() >= work.top() && place.bottom() <= work.bottom()))) {
            topLeft = at;
            break;
        }
    }
    placeAt(topLeft);
}

void CalculatorWindow::placeAt(QPoint topLeft) {
    move(topLeft);
    keepInsideScreen(this);
    show();
    raise();
    // Platforms that activate every window shown would take the keys away from the field.
    if (target_ && QGuiApplication::focusWindow() == windowHandle()) target_->window()->activateWindow();
}

// The display, tooltip and accessible names all get the same text. The = mark shows only while
// calc_ reports a result, and Enter is enabled only when canEnter() allows it.
void CalculatorWindow::refresh() {
    const QString text = toQString(std::u16string_view(calc_.display()));
    display->setText(text);
    display->setToolTip(text);
    // Read out as it changes; the field the result goes to says what it will receive.
    display->setAccessibleName(QStringLiteral("計算結果 ") + text);
    if (target_) target_->setAccessibleDescription(QStringLiteral("電卓 ") + text);
    resultMark->setVisible(calc_.resultShown());
    enterButton->setEnabled(calc_.canEnter());
    const QString mode =
        calc_.rounding() == Calculator::Rounding::Up ? QStringLiteral("UP") : QStringLiteral("DN");
    roundingButton->setText(mode);
    roundingButton->setAccessibleName(mode);
}

void CalculatorWindow::handBack(bool notify) {
    QLineEdit* field = target_;
    // Pending state is cleared even when there is no field to write to.
    calc_.clearPending();
    if (!field) return;
    // QLineEdit::setText does not emit textEdited, so writing the result does not reload the
    // calculator through loadFromField.
    field->setText(toQString(std::u16string_view(calc_.resultText())));
    if (notify) emit valueReturned(field);
}

void CalculatorWindow::escape() {
    // With Enter disabled, the hideEvent check fails, so Escape closes without writing anything to
    // the field.
    enterButton->setEnabled(false);
    hide();
}

void CalculatorWindow::forgetTarget() {
    if (target_) {
        target_->removeEventFilter(this);
        target_->setAccessibleDescription(QString());
        disconnect(target_, &QLineEdit::textEdited, this, &CalculatorWindow::loadFromField);
    }
    target_ = nullptr;
}

void CalculatorWindow::hideEvent(QHideEvent* event) {
    // Only hides made by the program hand back and unbind; spontaneous hides from the window
    // system keep the field bound.
    if (!event->spontaneous()) {
        if (enterButton->isEnabled() && target_) {
            calc_.evaluate();
            // The value is written silently here: notify is false, so valueReturned is not
            // emitted.
            if (calc_.valuePending()) handBack(false);
        }
        calc_.clearPending();
        forgetTarget();
        refresh();
    }
    QWidget::hideEvent(event);
}

// A return of false leaves the key to the field, and true consumes it.
bool CalculatorWindow::handleKey(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const int key = event->key();
    // Shift is not in the mask, so shifted keys such as + and % still reach the calculator. Ctrl,
    // Alt and Meta combinations and Tab are left for the field and the window.
    if (mods || key == Qt::Key_Tab || key == Qt::Key_Backtab) return false;
    // The field's own editing: moving in it always, and Backspace until the calculator has
    // something of its own to take back.
    if (key == Qt::Key_Left || key == Qt::Key_Right || (key == Qt::Key_Backspace && !touched_)) return false;
    touched_ = true;
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        // Qt::Key_0 to Key_9 are consecutive codes, so subtracting Key_0 gives the digit: Key_7
        // gives 7.
        calc_.digit(key - Qt::Key_0);
    } else {
        switch (key) {
        case Qt::Key_Plus:
        case Qt::Key_A:
            calc_.add();
            break;
        case Qt::Key_Minus:
        case Qt::Key_S:
            calc_.subtract();
            break;
        case Qt::Key_Percent:
        case Qt::Key_P:
            calc_.percent();
            break;
        case Qt::Key_Home:
            calc_.fixedPercent(3);
            break;
        case Qt::Key_End:
            calc_.fixedPercent(5);
            break;
        case Qt::Key_Insert:
            calc_.toggleRounding();
            break;
        case Qt::Key_Delete:
            calc_.clearAll();
            break;
        case Qt::Key_Backspace:
            calc_.backspace();
            break;
        case Qt::Key_Equal:
            calc_.evaluate();
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            calc_.evaluate();
            refresh();
            // Unlike Escape, Return keeps the window open after writing the result and emitting
            // valueReturned.
            handBack(true);
            return true;
        case Qt::Key_Escape:
            escape();
            return true;
        case Qt::Key_F1:
            emit helpRequested(QStringLiteral("help_121"));
            return true;
        default:
            // Swallowed keys have already set touched_, but they skip refresh.
            return true; // no other control gets the keys while the calculator has them
        }
    }
    refresh();
    return true;
}

void CalculatorWindow::keyPressEvent(QKeyEvent* event) {
    // This path covers keys sent to the calculator window itself; keys it does not take go to
    // QWidget's default handling.
    if (!handleKey(event)) QWidget::keyPressEvent(event);
}

bool CalculatorWindow::eventFilter(QObject* watched, QEvent* event) {
    // The field's events are filtered only while the calculator is shown. Otherwise the installed
    // filter lets everything through.
    if (watched == target_ && isVisible()) {
        switch (event->type()) {
        case QEvent::ShortcutOverride: {
            // Keys the calculator takes are not shortcuts of the window around the field.
            auto* key = static_cast<QKeyEvent*>(event);
            if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
                key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)
                event->accept();
            return false;
        }
        case QEvent::KeyPress:
            return handleKey(static_cast<QKeyEvent*>(event));
        case QEvent::FocusOut: {
            // The owner's field lost the focus: the calculator goes with it.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // Focus lost to a popup, such as a context menu, or through a change of active window
            // keeps the calculator open. Any other reason hides it, which writes back any pending
            // result.
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) hide();
            return false;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tavimo
