#include "app/shell/DialogPlacement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace tavimo {

namespace {
bool shown(const QWidget* window) {
    return window && window->isVisible() && !window->isMinimized();
}

QWidget* shownMainWindow() {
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
    const QRect work = screen->availableGeometry();
    const QRect area = owner ? owner->frameGeometry() : work;
    const QSize size = dialog->frameGeometry().size();
    int left = area.left() + (area.width() - size.width()) / 2;
    int top = area.top() + (area.height() - size.height()) / 2;
    // Never off the screen, and the title bar always reachable.
    left = std::max(work.left(), std::min(left, work.right() + 1 - size.width()));
    top = std::max(work.top(), std::min(top, work.bottom() + 1 - size.height()));
    dialog->move(left, top);
    // Not a place the user chose: the next showing places the dialog afresh.
    dialog->setAttribute(Qt::WA_Moved, false);
}

} // namespace tavimo
