/*
 * Shows the core's messages as Qt message boxes. installQtMessageBoxHandler registers showMessage
 * with the core's handler hook. showMessage beeps, converts the texts, and picks the icon and
 * buttons from the message type. It then maps the clicked button back to the core's answer codes.
 */
#include "app/shell/QtMessageBox.h"

#include "app/shell/DialogPlacement.h"
#include "app/shell/QtText.h"
#include "foundation/MsgBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>

namespace tavimo {

namespace {
int ask(QMessageBox::Icon icon, const QString& title, const QString& body,
        QMessageBox::StandardButtons buttons) {
    // The box is parented to whichever window is active, and its answer is the standard button
    // that was clicked.
    PlacedDialog<QMessageBox> box(icon, title, body, buttons, QApplication::activeWindow());
    box.exec();
    return box.standardButton(box.clickedButton());
}

int showMessage(const MString& text, const MString& caption, int type) {
    QApplication::beep();
    const QString body = toQString(text);
    const QString title = toQString(caption);
    const auto yesNo = QMessageBox::Yes | QMessageBox::No;
    switch (type) {
    // The box has only OK, so an information message always reports Yes.
    case MsgInformation:
        ask(QMessageBox::Information, title, body, QMessageBox::Ok);
        return MsgAnswerYes;
    // Only this type tells No from Cancel; the Yes/No types below report every answer but Yes as
    // Cancel.
    case MsgQuestionCancel: {
        const int answer = ask(QMessageBox::Question, title, body, yesNo | QMessageBox::Cancel);
        return answer == QMessageBox::Yes  ? MsgAnswerYes
               : answer == QMessageBox::No ? MsgAnswerNo
                                           : MsgAnswerCancel;
    }
    case MsgQuestion:
        return ask(QMessageBox::Question, title, body, yesNo) == QMessageBox::Yes ? MsgAnswerYes
                                                                                  : MsgAnswerCancel;
    case MsgError:
        return ask(QMessageBox::Critical, title, body, yesNo) == QMessageBox::Yes ? MsgAnswerYes
                                                                                  : MsgAnswerCancel;
    // Any other type code gets a warning icon with Yes and No.
    default:
        return ask(QMessageBox::Warning, title, body, yesNo) == QMessageBox::Yes ? MsgAnswerYes
                                                                                 : MsgAnswerCancel;
    }
}
} // namespace

void installQtMessageBoxHandler() {
    installMsgBoxHandler(showMessage);
}

} // namespace tavimo
