// Where the program's dialogs appear: centred on the main window while it is shown, centred on
// the screen before that. At start-up the main window is still hidden and its geometry means
// nothing, so Qt's own centring on the parent put the password prompt in the screen's corner.
#pragma once

#include <QShowEvent>

class QWidget;

namespace tavimo {

// Places a dialog that is about to appear. Called from the dialog's showEvent after the base
// class has settled the dialog's size (a message box sizes itself only then).
void placeDialog(QWidget* dialog);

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
