#include "app/shell/QtMessageBox.h"

#include "app/shell/QtText.h"
#include "foundation/MsgBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>

namespace tavimo {

namespace {
int showMessage(const MString& text, const MString& caption, int type) {
    QApplication::beep();
    QWidget* parent = QApplication::activeWindow();
    const QString body = toQString(text);
    const QString title = toQString(caption);
    switch (type) {
    case MsgInformation:
        QMessageBox::information(parent, title, body);
        return 1;
    case MsgQuestionCancel: {
        auto answer = QMessageBox::question(parent, title, body,
                                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        return answer == QMessageBox::Yes ? 1 : (answer == QMessageBox::No ? -1 : 0);
    }
    case MsgQuestion:
        return QMessageBox::question(parent, title, body) == QMessageBox::Yes ? 1 : 0;
    case MsgError:
        return QMessageBox::critical(parent, title, body, QMessageBox::Yes | QMessageBox::No) ==
                       QMessageBox::Yes
                   ? 1
                   : 0;
    default:
        return QMessageBox::warning(parent, title, body, QMessageBox::Yes | QMessageBox::No) ==
                       QMessageBox::Yes
                   ? 1
                   : 0;
    }
}
} // namespace

void installQtMessageBoxHandler() {
    installMsgBoxHandler(showMessage);
}

} // namespace tavimo
