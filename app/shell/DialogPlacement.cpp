/*
 * Places dialogs in two ways. placeDialog, called by PlacedDialog on showing, centres a dialog on
 * its shown parent window, else on the shown main window, else on the screen's work area, and then
 * keepInsideScreen pulls it inside that area. DialogKeeper, installed on the application, runs
 * keepInsideScreen for every visible dialog window that is not maximised or full screen, on each
 * show and resize. Dialogs that do not use placeDialog are thus held inside the screen too.
 */
#include "app/shell/DialogPlacement.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace tavimo {

namespace {
bool shown(const QWidget* window) {
    // A minimised window counts as not shown, so nothing is centred on it.
    return window && window->isVisible() && !window->isMinimized();
}

QWidget* shownMainWindow() {
    // The first shown QMainWindow among the top-level windows.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(window) && shown(window)) return window;
    return nullptr;
}
} // namespace

void placeDialog(QWidget* dialog) {
    QWidget* parent = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    // A dialog over another dialog stays over it; anything else goes over the main window.
    QWidget* owner = shown(parent) ? parent : shownMainWindow();
    QScreen* screen = owner ? owner->screen() : nullptr;
    if (!screen && parent) screen = parent->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    // Example: an owner at (100, 50) of 1000 by 800 and a dialog of 400 by 300 give move(400,
    // 300).
    const QRect area = owner ? owner->frameGeometry() : screen->availableGeometry();
    const QSize size = dialog->frameGeometry().size();
    dialog->move(area.left() + (area.width() - size.width()) / 2,
                 area.top() + (area.height() - size.height()) / 2);
    keepInsideScreen(dialog);
    // Not a place the user chose: the next showing places the dialog afresh.
    dialog->setAttribute(Qt::WA_Moved, false);
}

void keepInsideScreen(QWidget* window) {
    // The screen under the frame's centre, then the window's own, then the primary one.
    QScreen* screen = QGuiApplication::screenAt(window->frameGeometry().center());
    if (!screen) screen = window->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect work = screen->availableGeometry();
    QRect frame = window->frameGeometry();
    // The frame's extra size (title bar and edges) is taken off the work area so that the resized
    // frame fits.
    const QSize border = frame.size() - window->geometry().size();
    if (frame.width() > work.width() || frame.height() > work.height()) {
        // Only shrinks, never grows; the minimum size can stop it short.
        window->resize(std::min(window->width(), work.width() - border.width()),
                       std::min(window->height(), work.height() - border.height()));
        frame = window->frameGeometry();
    }
    // Never off the screen, and the title bar always reachable.
    const int left = std::max(work.left(), std::min(frame.left(), work.right() + 1 - frame.width()));
    const int top = std::max(work.top(), std::min(frame.top(), work.bottom() + 1 - frame.height()));
    if (left != frame.left() || top != frame.top()) window->move(left, top);
}

namespace {
class DialogKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show || event->type() == QEvent::Resize) {
            auto* dialog = qobject_cast<QDialog*>(watched);
            if (dialog && dialog->isWindow() && dialog->isVisible() && !dialog->isMaximized() &&
                !dialog->isFullScreen())
                keepInsideScreen(dialog);
        }
        // false lets the event go on to the dialog.
        return false;
    }
};
} // namespace

void installDialogPlacement(QApplication* application) {
    // Parented to the application, so the filter lives as long as the application.
    application->installEventFilter(new DialogKeeper(application));
}

} // namespace tavimo
