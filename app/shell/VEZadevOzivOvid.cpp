/*
 * Builds the main window with a centred label as its central widget and a permanent label in the
 * status bar, then sets the caption from the open book's path, which updateTitle reads each time
 * it is called.
 */
#include "app/shell/VEZadevOzivOvid.h"

#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>

namespace tavimo {

VEZadevOzivOvid::VEZadevOzivOvid(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("VEZadevOzivOvid"));
    resize(1024, 700);
    auto* central = new QLabel(this);
    central->setAlignment(Qt::AlignCenter);
    setCentralWidget(central);
    todayLabel_ = new QLabel(this);
    statusBar()->addPermanentWidget(todayLabel_);
    updateTitle();
}

void VEZadevOzivOvid::updateTitle() {
    if (bookPath_.isEmpty())
        setWindowTitle(QStringLiteral("Tavimo - 開いているファイルはありません"));
    else
        setWindowTitle(QStringLiteral("Tavimo - ") + QFileInfo(bookPath_).fileName());
}

} // namespace tavimo
