// Where the program's dialogs appear: centred on the main window while it is shown, centred on
// the screen before that, and always inside the screen. At start-up the main window is still hidden and its
// geometry means nothing, so Qt's own centring on the parent put the password prompt in the screen's corner.
#pragma once

#include <QShowEvent>

class QApplication;
class QWidget;

namespace tavimo {

// Places a dialog that is about to appear. Called from the dialog's showEvent after the base
// class has settled the dialog's size (a message box sizes itself only then).
void placeDialog(QWidget* dialog);

// Moves a window (and shrinks it, as far as its minimum size lets) so that it lies inside the
// available area of its screen, title bar first.
void keepInsideScreen(QWidget* window);

// Keeps every dialog of the application inside its screen when it appears and whenever it grows
// (a dialog that switches to a larger layout would otherwise reach past the edge).
void installDialogPlacement(QApplication* application);

// A standard Qt dialog (message box, file dialog) that places itself by placeDialog.
template <class Dialog>
class PlacedDialog : public Dialog {
public:
    using Dialog::Dialog;

protected:
    void showEvent(QShowEvent* event) override {
        Dialog::showEvent(event);
        if (!event->spontaneous()) placeDialog(this);
    }
};

} // namespace tavimo
